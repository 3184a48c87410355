/*
 * Asks for a macro name in a frameless, always-on-top tool window cut to the shape of its artwork.
 * The constructor calls FormCreate, which lays out the back picture, the title, the name field and
 * three caption buttons over fixed rectangles, and links each hover glow to its button. Confirm,
 * Return and Enter all go through IB_ConfirmClick: it closes the dialog and then emits confirmed
 * with the typed text. Cancel, the close box and Escape only close it. Because it is deleted on
 * close, each dialog serves one request.
 */
#include "gui/pages/macro_name_dialog.h"

#include <QBitmap>
#include <QKeyEvent>

#include "gui/skin.h"
#include "gui/skin_widgets.h"

namespace kvr {

namespace {

// This is also the window's fill colour. The mask cuts away every back-picture pixel of exactly
// this colour, so the shape follows the artwork.
const QColor kMaroon(128, 0, 0);  // see-through around the artwork

// Where the artwork frames the controls.
const QRect kTitle(46, 8, 262, 22);
// The rectangles are in dialog coordinates. Each one must line up with the matching frame drawn in
// the NameDlgBack picture.
const QRect kEdit(30, 66, 294, 22);
const QRect kConfirm(61, 124, 110, 30);
const QRect kCancel(183, 124, 110, 30);
const QRect kClose(318, 8, 24, 22);

// If the resource does not decode, the label is still created and moved, but it keeps an empty
// pixmap and its default size. Callers can detect this with pixmap().isNull().
QLabel* picture(QWidget* parent, const QString& name, const QString& resource, QPoint at) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    if (std::optional<QImage> image = decodeBuiltInPicture(resource)) {
        label->setPixmap(QPixmap::fromImage(*image));
        label->resize(image->size());
    }
    label->move(at);
    return label;
}

// The white WindowText colour makes the caption readable over the dark artwork. Clicks and hovers
// come from CaptionLabel's own signals.
CaptionLabel* button(QWidget* parent, const QString& name, const QString& text, const QRect& r) {
    auto* label = new CaptionLabel(name, parent);
    label->setText(text);
    label->setGeometry(r);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

}  // namespace

MacroNameDialog::MacroNameDialog(const Texts& texts, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TForm3");
    FormCreate(texts, owner);
}

void MacroNameDialog::FormCreate(const Texts& texts, QWidget* owner) {
    // Qt deletes the widget later, from the event loop, whenever it is closed. So a closed dialog
    // is never shown again; the owner creates a new one for each request.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kMaroon);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // The back picture is created first so that the widgets made after it are drawn above it.
    QLabel* back = picture(this, "Img_Assembly", "NameDlgBack", {0, 0});
    if (!back->pixmap().isNull()) {
        const QImage shape = back->pixmap().toImage();
        // MaskInColor marks the maroon pixels as outside the window. If the picture failed to
        // decode, the window stays a full rectangle.
        setMask(QBitmap::fromImage(shape.createMaskFromColor(kMaroon.rgb(), Qt::MaskInColor)));
    }
    // The glows are created before the buttons, so each button's caption is drawn over its glow.
    // They stay hidden until the pointer enters a button.
    QLabel* confirmGlow = picture(this, "Img_Confirm", "DlgBtnHover", kConfirm.topLeft());
    QLabel* cancelGlow = picture(this, "Img_Cancel", "DlgBtnHover", kCancel.topLeft());
    confirmGlow->hide();
    cancelGlow->hide();

    auto* title = new QLabel(texts.title, this);
    title->setObjectName("lbl_MacroName");
    title->setGeometry(kTitle);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    edit_ = new QLineEdit(this);
    edit_->setObjectName("Edt_MacroName");
    // Typing stops at kMaxNameLength characters. Pasted text is cut to that length as well.
    edit_->setMaxLength(kMaxNameLength);
    edit_->setGeometry(kEdit);
    edit_->setFrame(false);
    edit_->setStyleSheet(
        "QLineEdit { background: transparent; color: white; selection-background-color: "
        "#b3202a; }");

    CaptionLabel* confirm = button(this, "IB_Confirm", texts.confirm, kConfirm);
    CaptionLabel* cancel = button(this, "IB_Cancel", texts.cancel, kCancel);
    // The close box has no caption. Only its clickable area over the artwork's close mark is
    // needed.
    CaptionLabel* close = button(this, "IB_Close", QString(), kClose);
    // Tab goes from the name to Confirm and Cancel.
    confirm->setFocusPolicy(Qt::TabFocus);
    cancel->setFocusPolicy(Qt::TabFocus);
    // Screen readers name the field by the dialog's title; the close box cancels.
    edit_->setAccessibleName(texts.title);
    close->setAccessibleName(texts.cancel);
    connect(confirm, &CaptionLabel::clicked, this, &MacroNameDialog::IB_ConfirmClick);
    connect(cancel, &CaptionLabel::clicked, this, &MacroNameDialog::IB_CancelClick);
    connect(close, &CaptionLabel::clicked, this, &MacroNameDialog::IB_CloseClick);
    // IB_ConfirmMouseEnter / Leave and IB_CancelMouseEnter / Leave.
    connect(confirm, &CaptionLabel::entered, confirmGlow, &QWidget::show);
    connect(confirm, &CaptionLabel::left, confirmGlow, &QWidget::hide);
    connect(cancel, &CaptionLabel::entered, cancelGlow, &QWidget::show);
    connect(cancel, &CaptionLabel::left, cancelGlow, &QWidget::hide);

    if (owner) {
        const QRect o = owner->frameGeometry();
        // Centres the dialog on the owner's frame. For example, an owner frame at left 100 and 800
        // wide, with a dialog 350 wide, gives x = 100 + (800 − 350) / 2 = 325.
        move(o.left() + (o.width() - kWidth) / 2, o.top() + (o.height() - kHeight) / 2);
    }
    // The focus is set again in showEvent, because activation is what actually gives the field the
    // keyboard.
    edit_->setFocus();
}

void MacroNameDialog::IB_ConfirmClick() {
    // The text is read before close(). Deletion is deferred to the event loop, so emitting after
    // close still happens on a live object, and the receiver sees the dialog already hidden. An
    // empty name is emitted too; the receiver must ignore it.
    const QString name = edit_->text();
    close();
    emit confirmed(name);
}

// The button reads "Cancel": it closes without applying, as the close box does.
void MacroNameDialog::IB_CancelClick() { close(); }

// The close box does the same as Cancel: no signal is emitted, so nothing is applied.
void MacroNameDialog::IB_CloseClick() { close(); }

// Without a window manager nothing activates a new window: the dialog takes the keyboard itself,
// so the name can be typed at once.
void MacroNameDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // raise() before activateWindow() keeps the stays-on-top dialog above the owner when it takes
    // the keyboard.
    raise();
    activateWindow();
    edit_->setFocus();
}

void MacroNameDialog::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter key confirm, exactly as a click on Confirm
    // does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        IB_ConfirmClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        IB_CloseClick();
        return;
    }
    // Every other key goes to the base class, which passes it on when the focused field did not
    // use it.
    QWidget::keyPressEvent(event);
}

}  // namespace kvr
