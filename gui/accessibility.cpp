#include "gui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "gui/skin_widgets.h"
#include "gui/window_controls.h"

namespace kvr {

namespace {

// What a control is, read from its name

enum class Kind {
    Button,      // a caption that does something when clicked
    MenuButton,  // a mouse button's caption: opens the function menu
    Choice,      // one of a group, checked while chosen: page, language, light mode, level
    Toggle,      // a level's caption: switches the level in or out of use
    MenuItem,    // an entry of a menu or context panel
    Step,        // a level's step, shown on its eight segments
    Scale,       // a pointer setting's ten segments
    Text,        // a caption nothing answers
};

constexpr int kStepSegments = 8;

// The digit ending `name` after `prefix`, and what follows it: "Img_DPI3" of "Img_DPI" is 3.
int numberAfter(const QString& name, const QString& prefix, const QString& suffix = {}) {
    if (name.size() != prefix.size() + 1 + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return 0;
    const QChar digit = name[prefix.size()];
    return digit >= '1' && digit <= '9' ? digit.digitValue() : 0;
}

// "Main" of "Btn_Main_3"; empty for a name that is no page copy.
QString commonButton(const QString& name) {
    if (!name.startsWith("Btn_") || name.size() < 7 || name[name.size() - 2] != '_') return {};
    return name.mid(4, name.size() - 6);
}

const QStringList kPageButtons = {"Main", "Adv", "Breath", "Macro"};
const QStringList kPageHolders = {"rb_1", "rb_4", "rb_5", "rb_6"};
const QStringList kDelayChoices = {"RecDelay", "DelayTime", "NoDelay"};

bool isDelayChoice(const QString& name) {
    QString option = name.mid(3);
    if (option.startsWith("Insert")) option = option.mid(6);
    return name.startsWith("IB_") && kDelayChoices.contains(option);
}

// The hidden control, picture or lamp whose state tells whether `name` is checked; empty when
// `name` is no choice.
QString holderOf(const QString& name) {
    const QString common = commonButton(name);
    if (const qsizetype page = kPageButtons.indexOf(common); page >= 0) return kPageHolders[page];
    if (common.startsWith("Lang")) return "rb_" + common;
    if (name.startsWith("lbl_") && kLightChoices.contains(name.mid(4))) return "rb_" + name.mid(4);
    if (const int n = numberAfter(name, "Img_DPI")) return QString("rb_DPI%1").arg(n);
    if (const int n = numberAfter(name, "lbl_DPI")) return QString("Img_DPI%1").arg(n);
    if (isDelayChoice(name)) return "LED_" + name.mid(3);
    return {};
}

Kind kindOf(const QWidget* w) {
    const QString name = w->objectName();
    if (qobject_cast<const ScaleTrack*>(w)) return Kind::Scale;
    if (numberAfter(name, "lbl_DPI", "Value")) return Kind::Step;
    if (numberAfter(name, "lbl_DPI")) return Kind::Toggle;
    if (!holderOf(name).isEmpty()) return Kind::Choice;
    const QWidget* parent = w->parentWidget();
    if (parent && parent->objectName().startsWith("Pnl_")) return Kind::MenuItem;
    if (numberAfter(name, "Key")) return Kind::MenuButton;
    const auto* caption = qobject_cast<const CaptionLabel*>(w);
    return caption && !caption->takesClicks() ? Kind::Text : Kind::Button;
}

// Whether `w` is checked, read from what holds its state; nothing for a control that is no choice.
std::optional<bool> checkedState(const QWidget* w) {
    const QString holderName = holderOf(w->objectName());
    if (holderName.isEmpty()) return std::nullopt;
    // The option controls are the window's own; lamps and level pictures lie beside the choice.
    const QWidget* holder = holderName.startsWith("rb_")
                                ? w->window()->findChild<QWidget*>(holderName)
                                : w->parentWidget()->findChild<QWidget*>(holderName);
    if (holder == nullptr) return false;
    if (const auto* rb = qobject_cast<const QRadioButton*>(holder)) return rb->isChecked();
    if (holderName.startsWith("LED_")) return holder->isVisibleTo(holder->parentWidget());
    return holder->isEnabled();  // a level is in use while its picture takes clicks
}

// Levels shown on segments

// The segments of a scale or step, 1..count, and the picture a lit one shows.
struct Segments {
    QString prefix;  // "Img_Spd" + k, "Img_DPI3_" + k
    int count = 0;
    QString lit;
};

Segments segmentsOf(const QWidget* w) {
    const QString name = w->objectName();
    if (kindOf(w) == Kind::Scale) return {"Img_" + name.mid(4), ScaleTrack::kSegments, "Bar1_E"};
    const int level = numberAfter(name, "lbl_DPI", "Value");
    return {QString("Img_DPI%1_").arg(level), kStepSegments, "Bar2_E"};
}

SkinImage* segment(const QWidget* w, int k) {
    return w->parentWidget()->findChild<SkinImage*>(segmentsOf(w).prefix + QString::number(k),
                                                    Qt::FindDirectChildrenOnly);
}

int levelShown(const QWidget* w) {
    const Segments s = segmentsOf(w);
    int lit = 0;
    for (int k = 1; k <= s.count; ++k) {
        if (const SkinImage* image = segment(w, k); image && image->pictureName() == s.lit) ++lit;
    }
    return lit;
}

// Pressing as the pointer does

void deliverClick(QWidget* target, QPoint at) {
    const QPointer<QWidget> guard(target);
    const QPointF local(at), global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (!guard) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void pressWhenReachable(QWidget* target, QPoint at);

// Holds a press that came while a transfer's shield lay over the control, until it comes down:
// the press then counts as a click the pointer gave meanwhile.
class PressAfterShield final : public QObject {
public:
    PressAfterShield(QWidget* shield, QWidget* target, QPoint at)
        : QObject(shield), target_(target), at_(at) {
        shield->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            if (target_) pressWhenReachable(target_, at_);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> target_;
    QPoint at_;
};

// Clicks `target` at `at` once the event loop turns, so that a long transfer the click starts
// does not hold the assistive tool's call. What lies over the control decides, as for the
// pointer: the transfer's shield holds the click back until the transfer ends, the catcher shown
// without a mouse takes it, anything else (an open menu) lets it fall, as does a control the
// layout put beyond the window's edge.
void pressWhenReachable(QWidget* target, QPoint at) {
    QMetaObject::invokeMethod(
        target,
        [target = QPointer<QWidget>(target), at] {
            if (!target || !target->isVisible() || !target->isEnabled()) return;
            QWidget* window = target->window();
            QWidget* top = window->childAt(target->mapTo(window, at));
            if (top == nullptr) return;
            if (top == target || target->isAncestorOf(top)) {
                deliverClick(target, at);
            } else if (top->objectName().startsWith("Disable_All")) {
                new PressAfterShield(top, target, at);
            } else if (top->objectName() == "Disable") {
                deliverClick(top, top->mapFrom(target, at));
            }
        },
        Qt::QueuedConnection);
}

// The interface

QString withoutMenuMark(QString caption) {
    caption = caption.trimmed();
    if (caption.startsWith('*')) caption = caption.mid(1).trimmed();
    return caption;
}

class SkinControl final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // A picture's kind is given; a caption's is read afresh, as it takes clicks only once its
    // page connects to it.
    SkinControl(QWidget* w, std::optional<Kind> kind) : QAccessibleWidget(w), kind_(kind) {}

    QAccessible::Role role() const override { return roleFor(widget(), kind()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && isValued())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A name set for the control wins; it also holds a caption still while the hover
            // marquee scrolls it.
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return withoutMenuMark(label->text());
        }
        if (t == QAccessible::Value && isValued()) {
            if (kind() == Kind::Step) {
                // The level's value, as its caption beside the segments shows it ("1600").
                const QString shown = static_cast<const QLabel*>(widget())->text();
                if (!shown.isEmpty()) return shown;
            }
            return QString::number(levelShown(widget()));
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The layout puts the controls a mouse lacks beyond the window's edge.
        const QWidget* window = widget()->window();
        if (!QRect(widget()->mapTo(window, QPoint(0, 0)), widget()->size())
                 .intersects(window->rect())) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (const std::optional<bool> checked = checkedState(widget())) {
            s.checkable = true;
            s.checked = *checked;
        }
        if (kind() == Kind::MenuButton) s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (isValued())
            names << increaseAction() << decreaseAction();
        else if (kind() != Kind::Text)
            names.prepend(kind() == Kind::Toggle ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (isValued() && (action == increaseAction() || action == decreaseAction())) {
            setCurrentValue(levelShown(widget()) + (action == increaseAction() ? 1 : -1));
        } else if (action == pressAction() || action == toggleAction()) {
            press();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QVariant currentValue() const override { return levelShown(widget()); }
    QVariant minimumValue() const override { return 1; }
    QVariant maximumValue() const override { return segmentsOf(widget()).count; }
    QVariant minimumStepSize() const override { return 1; }

    void setCurrentValue(const QVariant& value) override {
        const int k = std::clamp(int(std::lround(value.toDouble())), 1, segmentsOf(widget()).count);
        const SkinImage* image = segment(widget(), k);
        if (image == nullptr) return;
        // The level's own segment is clicked; a scale takes the click on its track over them.
        const QPoint centre = image->geometry().center();
        if (kind() == Kind::Scale)
            pressWhenReachable(widget(), widget()->mapFromParent(centre));
        else
            pressWhenReachable(const_cast<SkinImage*>(image), image->mapFromParent(centre));
    }

private:
    static QAccessible::Role roleFor(const QWidget* w, Kind kind) {
        switch (kind) {
            case Kind::Choice:
                return QAccessible::RadioButton;
            case Kind::Toggle:
                return QAccessible::CheckBox;
            case Kind::MenuItem:
                return QAccessible::MenuItem;
            case Kind::Step:
            case Kind::Scale:
                return QAccessible::Slider;
            case Kind::Text:
                return qobject_cast<const QLabel*>(w) ? QAccessible::StaticText
                                                      : QAccessible::Client;
            case Kind::Button:
            case Kind::MenuButton:
                return QAccessible::Button;
        }
        return QAccessible::Button;
    }

    bool isValued() const { return kind() == Kind::Step || kind() == Kind::Scale; }

    void press() {
        QWidget* w = widget();
        // A menu's group entry opens its submenu when the pointer comes over it.
        if (kind() == Kind::MenuItem) {
            const auto* caption = qobject_cast<const CaptionLabel*>(w);
            if (caption && !caption->takesClicks()) {
                QEnterEvent enter(QPointF(w->rect().center()), QPointF(w->rect().center()),
                                  QPointF(w->mapToGlobal(w->rect().center())));
                QCoreApplication::sendEvent(w, &enter);
                return;
            }
        }
        pressWhenReachable(w, w->rect().center());
    }

    Kind kind() const { return kind_ ? *kind_ : kindOf(widget()); }

    std::optional<Kind> kind_;
};

QAccessibleInterface* skinFactory(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w == nullptr) return nullptr;
    if (className == QLatin1String(CaptionLabel::staticMetaObject.className()) ||
        className == QLatin1String(ScaleTrack::staticMetaObject.className()))
        return new SkinControl(w, std::nullopt);
    // A level's picture is the only picture that takes a click of its own.
    if (className == QLatin1String(SkinImage::staticMetaObject.className()) &&
        numberAfter(w->objectName(), "Img_DPI"))
        return new SkinControl(w, Kind::Choice);
    if (w->isWindow() && className == "kvr::MainWindow")
        return new QAccessibleWidget(w, QAccessible::Window);
    if (className == "QFrame" && w->objectName().startsWith("Pnl_"))
        return new QAccessibleWidget(w, QAccessible::PopupMenu);
    return nullptr;
}

// Names of the controls that show no text of their own

struct OwnName {
    const char* control;  // "%1" stands for a digit 1..9
    const char* portuguese;
    const char* english;
    // The name is that control's caption ("%1" as in `control`) when it has one.
    const char* captionOf = nullptr;
};

// Language 1 is Portuguese; the others are English.
constexpr OwnName kOwnNames[] = {
    {"Btn_Web_%1", "Abrir o site", "Open the website"},
    {"Img_DPI%1", "Nível atual DPI%1", "Current level DPI%1"},
    {"lbl_DPI%1Value", "Resolução DPI%1", "DPI%1 resolution"},
    {"Edt_CPI%1Color", "Cor DPI%1", "DPI%1 colour"},
    {"Trk_Spd", "Velocidade do Mouse", "Mouse Speed"},
    {"Trk_DbSpd", "Velocidade do Clique Duplo", "Double Click Speed"},
    {"Trk_ScrSpd", "Velocidade de Rolagem", "Scroll Speed"},
    {"Edt_Repeat1", "Repetições do Botão Disparo", "Fire Key Repeat"},
    {"Edt_DelayTime1", "Tempo de Disparo", "Fire Time"},
    {"lbl_MCPIOn", "M+CPI Ligado", "M+CPI On"},
    {"lbl_MCPIOff", "M+CPI Desligado", "M+CPI Off"},
    {"lbl_LEDKeyOn", "Efeito dos Botões Ligado", "Button Effect On"},
    {"lbl_LEDKeyOff", "Efeito dos Botões Desligado", "Button Effect Off"},
    {"lbl_LEDNTMode1", "7 Cores", "7 Colors"},
    {"lbl_LEDNTMode2", "Cor do DPI", "DPI Color"},
    {"lbl_LEDNTMode3", "Pulso", "Pulse"},
    {"lbl_LEDNTMode4", "Piscar", "Flash"},
    {"lbl_LEDNTMode5", "Apagado", "Off"},
    {"lbl_LEDColorMode1", "Respiração", "Breathing"},
    {"lbl_LEDColorMode2", "Luz", "Light"},
    {"lbl_LEDColorBre1", "Respiração", "Breathing"},
    {"lbl_LEDColorBre2", "Luz", "Light"},
    {"lbl_LEDColorBre%1", "Respiração %1", "Breathing %1"},
    {"edt_LEDNTMode1Time", "Tempo da Cor", "Color Time"},
    {"edt_LEDNTMode2Time", "Tempo do Pulso", "Pulse Time"},
    {"edt_LEDNTMode2Hold", "Pausa do Pulso", "Pulse Hold"},
    {"edt_LEDNTMode3Time", "Tempo do Piscar", "Flash Time"},
    {"edt_LEDNTMode3Count", "Vezes a Piscar", "Flash Count"},
    {"edt_OffTime", "Tempo Apagado", "Off Time"},
    {"edt_RiseTime", "Tempo de Subida", "Rise Time"},
    {"edt_LightTime", "Tempo Aceso", "Light Time"},
    {"edt_FallTime", "Tempo de Descida", "Fall Time"},
    {"LB_Name", "Macros do mouse", "Mouse macros"},
    {"LB_MacroName", "Macros do mouse", "Mouse macros"},
    {"LB_PCMacroName", "Macros do PC", "PC macros"},
    {"LB_macro", "Eventos da macro", "Macro events"},
    {"IB_RecDelay", "Gravar Atraso", "Record Delay", "IB_InsertRecDelay"},
    {"IB_DelayTime", "Atraso Padrão", "Default Delay", "IB_InsertDelayTime"},
    {"IB_NoDelay", "Sem Atraso", "No Delay", "IB_InsertNoDelay"},
    {"Edt_Delay", "Tempo de Atraso", "Delay Time", "lbl_Delay"},
    {"Edt_InsertDelay", "Tempo de Atraso", "Delay Time", "lbl_Delay"},
    {"CB_Insert", "Inserir", "Insert", "Btn_Insert"},
    {"gbPage%1", "", "", "Btn_%2_1"},
};

// What a mouse button's caption is: the function it runs is its name.
constexpr OwnName kKeyDescription = {"Key%1", "Botão %1 do mouse", "Mouse button %1"};

// The digit `name` has where `pattern` has "%1" (0 without "%1"); -1 when they do not match.
int matchPattern(const QString& name, const char* pattern) {
    const QString p = QString::fromLatin1(pattern);
    const qsizetype at = p.indexOf("%1");
    if (at < 0) return name == p ? 0 : -1;
    const int n = numberAfter(name, p.left(at), p.mid(at + 2));
    return n > 0 ? n : -1;
}

}  // namespace

void installAccessibility() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    QAccessible::installFactory(skinFactory);
}

void announceValue(QWidget* control) {
    if (!QAccessible::isActive() || control == nullptr) return;
    QAccessibleValueChangeEvent event(control, levelShown(control));
    QAccessible::updateAccessibility(&event);
}

AccessibleNames::AccessibleNames(WindowControls& controls, QObject* parent)
    : QObject(parent), controls_(controls) {}

void AccessibleNames::controlsMade(const QStringList& names) {
    for (const QString& n : names) {
        if (QWidget* w = controls_.findMade(n)) {
            name(w);
            watch(w);
        }
    }
    nameScales();
}

void AccessibleNames::languageChanged(int language) {
    language_ = language;
    for (const QString& n : controls_.names()) name(controls_.findMade(n));
    nameScales();
}

void AccessibleNames::nameScales() {
    // The scales are the advanced page's own, beside the window's controls.
    if (!controls_.made(2)) return;
    for (auto* track : controls_.page(2)->findChildren<ScaleTrack*>()) name(track);
}

void AccessibleNames::name(QWidget* control) {
    if (control == nullptr) return;
    const QString objectName = control->objectName();
    if (const int n = matchPattern(objectName, kKeyDescription.control); n > 0) {
        control->setAccessibleDescription(
            QString::fromUtf8(language_ == 1 ? kKeyDescription.portuguese : kKeyDescription.english)
                .arg(n));
        return;
    }
    for (const OwnName& own : kOwnNames) {
        const int n = matchPattern(objectName, own.control);
        if (n < 0) continue;
        QString text;
        if (own.captionOf != nullptr) {
            QString source = QString::fromLatin1(own.captionOf);
            if (source.contains("%2")) source = source.arg(kPageButtons.value(n - 1));
            if (const auto* caption = qobject_cast<const QLabel*>(controls_.findMade(source)))
                text = withoutMenuMark(caption->text());
        }
        if (text.isEmpty()) text = QString::fromUtf8(language_ == 1 ? own.portuguese : own.english);
        if (text.contains("%1")) text = text.arg(n);
        control->setAccessibleName(text);
        return;
    }
}

QList<QWidget*> AccessibleNames::followers(const QString& holder) const {
    QStringList names;
    if (const qsizetype page = kPageHolders.indexOf(holder); page >= 0) {
        for (int p = 1; p <= 4; ++p) names << QString("Btn_%1_%2").arg(kPageButtons[page]).arg(p);
    } else if (holder.startsWith("rb_Lang")) {
        for (int p = 1; p <= 4; ++p) names << QString("Btn_%1_%2").arg(holder.mid(3)).arg(p);
    } else if (const int n = numberAfter(holder, "rb_DPI")) {
        names << QString("Img_DPI%1").arg(n);
    } else if (holder.startsWith("rb_")) {
        names << "lbl_" + holder.mid(3);
    } else if (holder.startsWith("LED_")) {
        names << "IB_" + holder.mid(4);
    } else if (const int level = numberAfter(holder, "Img_DPI")) {
        names << QString("lbl_DPI%1").arg(level);
    }
    QList<QWidget*> found;
    for (const QString& n : names) {
        if (QWidget* w = controls_.findMade(n)) found << w;
    }
    return found;
}

void AccessibleNames::watch(QWidget* control) {
    const QString n = control->objectName();
    if (auto* rb = qobject_cast<QRadioButton*>(control)) {
        connect(rb, &QRadioButton::toggled, this, [this, n] { announceChecked(n); });
    } else if (n.startsWith("LED_") || numberAfter(n, "Img_DPI")) {
        control->installEventFilter(this);
    }
}

bool AccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent ||
        type == QEvent::EnabledChange)
        announceChecked(watched->objectName());
    return false;
}

void AccessibleNames::announceChecked(const QString& holder) {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    for (QWidget* w : followers(holder)) {
        QAccessibleStateChangeEvent event(w, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace kvr
