/*
 * Makes the window usable from the keyboard alone. KeyStop is a focusable layer over picture
 * controls that turns keys into its two callbacks. tabOrder lists each page's control names, and
 * orderTabs resolves those names and chains them into the Tab order. Two event filters handle the
 * rest: one moves Up and Down through a panel's caption entries, and one, installed app-wide,
 * gives the keyboard back to the owner window after a child window hides.
 */
#include "gui/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "gui/skin_widgets.h"
#include "gui/window_controls.h"

namespace kvr {

// Defined outside the anonymous namespace so that the header's extern declarations link to them.
const char* const kApplyKey = "Alt+A";
const char* const kResetKey = "Alt+R";
const char* const kExitKey = "Alt+X";

namespace {
// How far the mark stands off the pictures it surrounds.
constexpr int kStopMargin = 3;

// tabOrder appends each of these as "Btn_<name>_<page>", so page 2 ends with "Btn_Main_2" through
// "Btn_Exit_2".
const QStringList kCommonOrder = {"Main", "Adv",   "Breath", "Macro", "Save", "Load",  "Lang1",
                                  "Lang2", "Lang3", "Web",   "Confirm", "Apply", "Reset", "Exit"};
}  // namespace

KeyStop::KeyStop(const QString& name, QWidget* parent, std::function<void()> activate,
                 std::function<void(int)> step)
    : QWidget(parent), activate_(std::move(activate)), step_(std::move(step)) {
    setObjectName(name);
    // Clicks pass through to the pictures below, and focus arrives only by Tab, never by click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
}

void KeyStop::cover(const std::vector<QWidget*>& controls) {
    QRect area;
    // A null QRect united with a geometry gives that geometry. With no controls, the result after
    // the margin is a 6-by-6 square at (-3,-3).
    for (const QWidget* c : controls) area |= c->geometry();
    setGeometry(area.adjusted(-kStopMargin, -kStopMargin, kStopMargin, kStopMargin));
}

void KeyStop::keyPressEvent(QKeyEvent* event) {
    // Alt, Ctrl or Shift combinations go to the base handler unhandled, so the Alt page and
    // command keys are not swallowed. The keypad flag alone still counts as a plain key.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activate_();
            break;
        // Left and Down both step back, and Right and Up both step forward.
        case Qt::Key_Left:
        case Qt::Key_Down:
            step_(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            step_(+1);
            break;
        // Home and End pass ±100; the step callback decides how to treat these ends.
        case Qt::Key_Home:
            step_(kToStart);
            break;
        case Qt::Key_End:
            step_(kToEnd);
            break;
        // Unknown keys return before accept, so they propagate as usual.
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void KeyStop::paintEvent(QPaintEvent*) {
    // The mark shows only while focused; the focus handlers below call update so it appears and
    // disappears.
    if (!hasFocus()) return;
    QPainter painter(this);
    paintFocusMark(painter, rect());
}

void KeyStop::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void KeyStop::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// On page 2, each n adds three names, for example "lbl_DPI1", "Key_DPI1" and "Edt_CPI1Color".
// Pages other than 1 to 4 get only the common buttons.
QStringList tabOrder(int page) {
    QStringList own;
    switch (page) {
        case 1:
            for (int k = 1; k <= 9; ++k) own << QString("Key%1").arg(k);
            break;
        case 2:
            for (int n = 1; n <= 8; ++n)
                own << QString("lbl_DPI%1").arg(n) << QString("Key_DPI%1").arg(n)
                    << QString("Edt_CPI%1Color").arg(n);
            own << "Trk_Spd" << "Trk_DbSpd" << "Trk_ScrSpd" << "Edt_Repeat1" << "Edt_DelayTime1";
            break;
        case 3:
            for (const QString& c : kLightChoices) own << "lbl_" + c;
            own << "edt_LEDNTMode1Time" << "edt_LEDNTMode2Time" << "edt_LEDNTMode2Hold"
                << "edt_LEDNTMode3Time" << "edt_LEDNTMode3Count" << "edt_OffTime"
                << "edt_RiseTime" << "edt_LightTime" << "edt_FallTime";
            break;
        case 4:
            own << "LB_PCMacroName" << "LB_MacroName" << "LB_macro" << "Btn_Start"
                << "IB_RecDelay" << "IB_DelayTime" << "IB_NoDelay" << "Edt_Delay" << "CB_Insert"
                << "IB_InsertRecDelay" << "IB_InsertDelayTime" << "IB_InsertNoDelay"
                << "Edt_InsertDelay" << "Btn_InsertStart" << "Btn_OK" << "Btn_Cancel";
            break;
        default:
            break;
    }
    for (const QString& b : kCommonOrder) own << QString("Btn_%1_%2").arg(b).arg(page);
    return own;
}

void orderTabs(WindowControls& controls, int page) {
    // Pages not yet built are skipped; the made-callback orders them once their controls exist.
    if (!controls.made(page)) return;
    QWidget* container = controls.page(page);
    // Clickable captions left at NoFocus are raised to TabFocus so that they can join the chain.
    for (CaptionLabel* c : container->findChildren<CaptionLabel*>()) {
        if (c->takesClicks() && c->focusPolicy() == Qt::NoFocus) c->setFocusPolicy(Qt::TabFocus);
    }
    QWidget* previous = nullptr;
    for (const QString& name : tabOrder(page)) {
        // The keyboard's own stops (scales, levels) are the page's, not the layout's controls.
        QWidget* w = controls.findMade(name);
        if (w == nullptr) w = container->findChild<QWidget*>(name);
        // Missing names, and widgets outside this page, are skipped. Each found widget links to
        // the previous found one, so gaps do not break the chain.
        if (w == nullptr || !container->isAncestorOf(w)) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

namespace {
class EntryArrows final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        auto* entry = static_cast<QWidget*>(watched);
        QWidget* panel = entry->parentWidget();
        QList<CaptionLabel*> entries;
        // Only direct, enabled captions visible within the panel count, taken top to bottom by y.
        for (CaptionLabel* e :
             panel->findChildren<CaptionLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (e->isVisibleTo(panel) && e->isEnabled()) entries << e;
        std::sort(entries.begin(), entries.end(),
                  [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        const qsizetype at = entries.indexOf(entry);
        // An entry that is hidden or disabled is not in the list, so its key goes on unhandled.
        if (at < 0) return false;
        // The index wraps around: with three entries, Up from index 0 gives (0 - 1 + 3) % 3 = 2,
        // the last one.
        const qsizetype next = (at + (key == Qt::Key_Down ? 1 : -1) + entries.size()) % entries.size();
        entries[next]->setFocus(Qt::OtherFocusReason);
        return true;
    }
};
}  // namespace

void arrowsMoveAmongEntries(QWidget* panel) {
    // The filter is parented to the panel and dies with it. Only the captions present at this call
    // are watched.
    auto* arrows = new EntryArrows(panel);
    for (CaptionLabel* e : panel->findChildren<CaptionLabel*>(QString(), Qt::FindDirectChildrenOnly))
        e->installEventFilter(arrows);
}

void keyboardBackBeforeClosing(const QWidget* panel, QWidget* owner) {
    const QWidget* focused = QApplication::focusWidget();
    // Nothing moves when the owner is hidden or no widget has focus.
    if (panel == nullptr || owner == nullptr || focused == nullptr || !owner->isVisible()) return;
    if (panel->isAncestorOf(focused)) owner->setFocus(Qt::OtherFocusReason);
}

// For example, page 2 gives Alt+2.
QKeySequence pageKey(int page) { return QKeySequence(QString("Alt+%1").arg(page)); }

namespace {

// Watches every window that closes: one that had the keyboard gives it back to the window it
// belongs to, once the close is over and nothing else has taken it.
class KeyboardReturn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter only observes: every path returns false, so the hide goes on.
        if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
        auto* closing = static_cast<QWidget*>(watched);
        // Only child windows with a parent count; popups and tooltips hide too often to steal
        // focus back.
        if (!closing->isWindow() || closing->parentWidget() == nullptr) return false;
        if (closing->windowType() == Qt::Popup || closing->windowType() == Qt::ToolTip)
            return false;
        // QPointer lets the deferred call see whether either window was deleted meanwhile.
        QPointer<QWidget> owner = closing->parentWidget()->window();
        QPointer<QWidget> gone = closing;
        // The zero delay runs after the hide completes. If another visible window besides the one
        // that closed is already active, it keeps the keyboard.
        QTimer::singleShot(0, this, [owner, gone] {
            if (!owner || !owner->isVisible()) return;
            QWidget* now = QApplication::activeWindow();
            if (now != nullptr && now != gone.data() && now->isVisible()) return;
            // The window's own focus comes back with it; the dialog is kept in its place.
            owner->activateWindow();
            if (QWidget* last = owner->focusWidget(); last != nullptr && last->isVisible())
                last->setFocus(Qt::ActiveWindowFocusReason);
        });
        return false;
    }
};

}  // namespace

void returnKeyboardAfterDialogs() {
    // The static guard installs at most one watcher, owned by the application.
    static KeyboardReturn* watcher = nullptr;
    if (watcher != nullptr) return;
    watcher = new KeyboardReturn(qApp);
    qApp->installEventFilter(watcher);
}

}  // namespace kvr
