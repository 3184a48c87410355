#pragma once
// What screen readers and other assistive tools learn of the skinned window: each control's role,
// name, state and value, and a press that reaches the control as a click of the pointer does.
#include <QObject>
#include <QStringList>

class QWidget;

namespace kvr {

class WindowControls;

// Lets the skinned controls answer assistive tools. Once per program; the window does it.
void installAccessibility();

// Tells assistive tools that the level a scale or a sensitivity level shows has changed.
void announceValue(QWidget* control);

// Names the controls whose caption is not their own text (pictures, choices painted on the panel,
// fields, lists) in the language shown, and tells assistive tools when a choice is made: the
// window keeps its choices in hidden option controls and pictures.
class AccessibleNames final : public QObject {
public:
    AccessibleNames(WindowControls& controls, QObject* parent);

    // Controls just made: named in the current language and watched.
    void controlsMade(const QStringList& names);
    // After the captions of language `language` (1..3) were applied.
    void languageChanged(int language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void name(QWidget* control);
    void nameScales();
    void watch(QWidget* control);
    // The skin controls whose checked state follows `holder`.
    QList<QWidget*> followers(const QString& holder) const;
    void announceChecked(const QString& holder);

    WindowControls& controls_;
    int language_ = 1;
};

}  // namespace kvr
