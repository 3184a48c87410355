#pragma once
// The window by keyboard alone: the stops Tab visits on each page and their order, the keys that
// switch pages and run Apply, Reset and Exit, and the keyboard's way back to the window a dialog
// or question came from.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

namespace kvr {

class WindowControls;

// A Tab stop over a row of picture controls that take clicks one by one (a sensitivity level's
// check and its eight steps): the pointer goes through it to the pictures, the keyboard stops on
// it. Space or Return runs `activate`; the arrow keys step by `step(+1 / -1)`; Home and End go to
// `step` with the ends (-kToStart / +kToEnd).
class KeyStop final : public QWidget {
public:
    static constexpr int kToStart = -100;
    static constexpr int kToEnd = 100;

    KeyStop(const QString& name, QWidget* parent, std::function<void()> activate,
            std::function<void(int)> step);
    // Spans the area of these controls (in the parent's coordinates), a little beyond.
    void cover(const std::vector<QWidget*>& controls);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> activate_;
    std::function<void(int)> step_;
};

// The controls of page `p` that Tab visits, in their order: the page's own, then the page and
// profile buttons, the language buttons, the web button and Confirm, Apply, Reset and Exit.
// Names the layout does not have on this page are left out by the caller.
QStringList tabOrder(int page);

// Gives every caption on `page` that answers a click a Tab stop, and puts the page's stops in
// their order.
void orderTabs(WindowControls& controls, int page);

// The entries of a menu or context panel are gone through with Up and Down.
void arrowsMoveAmongEntries(QWidget* panel);
// A panel about to close that holds the keyboard gives it to `owner`, the control it opened from:
// hidden, it would pass it on to whatever control comes next.
void keyboardBackBeforeClosing(const QWidget* panel, QWidget* owner);

// The key that switches to page p (1..4), and those of Apply, Reset, Exit, Save and Load Profile.
// Alt with a digit or a letter: the fields take no Alt keys, and the line editor's keys are Ctrl's.
QKeySequence pageKey(int page);
extern const char* const kApplyKey;
extern const char* const kResetKey;
extern const char* const kExitKey;

// Hands the keyboard back when a window closes that had it (a question, a file dialog, the key
// combination or macro name dialog): without a window manager nobody else would, and the keys
// would go nowhere until a click. The window it came from gets it back, and with it its own focus.
void returnKeyboardAfterDialogs();

}  // namespace kvr
