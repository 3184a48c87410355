#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of fields) in the language the
// window shows. Portuguese comes from the translations the system installs for Qt; where they are
// missing, Qt's texts stay English and nothing else changes.
#include <QString>
#include <memory>

class QTranslator;

namespace kvr {

class QtTexts {
public:
    // `folder`: where Qt's translation files lie; empty means Qt's own translations folder.
    explicit QtTexts(QString folder = {});
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // Follows a switch to language `languageIndex` (1 Portuguese, 2 and 3 English). Returns
    // whether Qt's texts are now in that language.
    bool follow(int languageIndex);

private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;  // installed while the window shows Portuguese
};

}  // namespace kvr
