#include "gui/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kvr {

namespace {
// The tables' Portuguese is Brazilian ("Resetar", "Deletar"); Qt's loader falls back to plain
// "pt" where only that is installed.
const QLocale kPortuguese(QLocale::Portuguese, QLocale::Brazil);
}  // namespace

QtTexts::QtTexts(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : std::move(folder)) {}

QtTexts::~QtTexts() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

bool QtTexts::follow(int languageIndex) {
    if (languageIndex != 1) {
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        return true;
    }
    if (translator_) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(kPortuguese, "qtbase", "_", folder_)) return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}

}  // namespace kvr
