/*
 * Draws and handles the skin's own controls: picture labels that size themselves to their picture
 * and can put off making it until first shown, transparent caption labels that break, clip and
 * click like buttons, and a ten-segment scale track driven by pointer, wheel and keys. Caption
 * labels and scale tracks draw the shared paintFocusMark in their own paintEvent while they hold
 * the focus, and repaint on focus in and out so the mark appears and goes. ScaleTrack keeps no
 * level of its own: it reads the current one through its level callback and hands every new choice
 * to its choose callback.
 */
#include "gui/skin_widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kvr {

namespace {
// The skin's accent: the red of the menu borders and the selected rows.
const QColor kFocusRed(0xe8, 0x3a, 0x46);

// Whether a click at the control's centre would reach it: nothing lies over it there.
bool reachableAtCentre(const QWidget* w) {
    // Maps the control's centre into its top-level window and asks which child lies there; a hit
    // on the control itself or on one of its own children counts as reachable, anything else
    // covers it.
    const QWidget* top = w->window();
    const QWidget* under = top->childAt(w->mapTo(top, w->rect().center()));
    return under == nullptr || under == w || w->isAncestorOf(under);
}
}  // namespace

void paintFocusMark(QPainter& painter, const QRect& area) {
    // Saving and restoring leaves the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // A square area is a round button's: the mark follows its ring.
    const bool round = std::abs(area.width() - area.height()) <= std::min(area.width(), area.height()) / 4;
    // By the rule above a 40x36 area (difference 4, within 36/4 = 9) gets ellipses and an 80x24
    // one (56 against 6) gets rounded rectangles; the outer ring sits 1 pixel in, the inner one
    // 2.5.
    const QRectF outer = QRectF(area).adjusted(1, 1, -1, -1);
    const QRectF inner = QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5);
    auto draw = [&](const QRectF& r) {
        if (round)
            painter.drawEllipse(r);
        else
            painter.drawRoundedRect(r, 3, 3);
    };
    // The translucent 3-pixel glow goes on the inner ring first, then the lighter 1.2-pixel
    // outline on the outer ring, so the outline lies on top.
    QColor glow = kFocusRed;
    glow.setAlpha(90);
    painter.setPen(QPen(glow, 3));
    draw(inner);
    painter.setPen(QPen(kFocusRed.lighter(125), 1.2));
    draw(outer);
    painter.restore();
}

SkinImage::SkinImage(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SkinImage::setPicture(const QPixmap& picture, const QString& pictureName) {
    // Dropping a deferred maker here keeps a later first show from replacing this picture with the
    // deferred one.
    pending_ = nullptr;
    pictureName_ = pictureName;
    setPixmap(picture);
    resize(picture.size());
}

void SkinImage::setPictureWhenShown(const QString& pictureName, QSize size,
                                    std::function<std::optional<QPixmap>()> make) {
    pictureName_ = pictureName;
    pending_ = std::move(make);
    // Only the size is set now; the label has no pixmap until it is first shown, though hasPicture
    // already counts the pending maker.
    resize(size);
}

void SkinImage::showEvent(QShowEvent* event) {
    if (pending_) {
        // The maker is cleared before it runs, so it runs at most once; a maker that returns
        // nothing leaves the label without a pixmap, at the size given earlier.
        const auto make = std::exchange(pending_, nullptr);
        if (std::optional<QPixmap> picture = make()) {
            setPixmap(*picture);
            resize(picture->size());
        }
    }
    QLabel::showEvent(event);
}

void SkinImage::mousePressEvent(QMouseEvent* event) {
    // The signal goes out before QLabel's own handling of the press.
    emit pressed(event);
    QLabel::mousePressEvent(event);
}

CaptionLabel::CaptionLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

QStringList CaptionLabel::captionLines() const {
    const QString caption = text();
    const QFontMetrics metrics = fontMetrics();
    const QRect area = contentsRect();
    auto fits = [&](const QString& line) {
        return metrics.horizontalAdvance(line) <= area.width();
    };
    if (fits(caption)) return {caption};
    // A hovered enabled caption, or a label too short for two lines of its font, gets no lines,
    // which paintCaption draws as the caption's left-aligned beginning.
    if ((hovered_ && isEnabled()) || 2 * metrics.height() > area.height()) return {};

    // Of the breaks that fit, the one whose longer line is shortest.
    QStringList best;
    // Starting one pixel past the room lets the first break that fits win; a later one replaces it
    // only when strictly narrower, so among equal widths the earliest blank stays. When no break
    // fits, the list stays empty.
    int bestWidth = area.width() + 1;
    for (qsizetype at = caption.indexOf(' '); at >= 0; at = caption.indexOf(' ', at + 1)) {
        const QString first = caption.left(at).trimmed(), second = caption.mid(at + 1).trimmed();
        // Leading, trailing or doubled blanks give empty halves, which are skipped.
        if (first.isEmpty() || second.isEmpty() || !fits(first) || !fits(second)) continue;
        const int width =
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = {first, second};
        }
    }
    return best;
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    paintCaption(event);
    if (hasFocus()) {
        QPainter painter(this);
        QRect area = rect();
        // A caption set to the left of a wide label is marked up to its end, not across the
        // fields beside it.
        if ((alignment() & Qt::AlignLeft) && pixmap().isNull() && !text().isEmpty()) {
            // The caption's right edge inside the label, plus 10 pixels of room for the mark.
            const int end = contentsMargins().left() + std::max(indent(), 0) +
                            fontMetrics().horizontalAdvance(text()) + 10;
            area.setWidth(std::min(area.width(), end));
        }
        // Nor under a field that lies over the label's right part.
        if (const QWidget* parent = parentWidget()) {
            // Field and label geometries are both in the parent's coordinates, so f.left() - x()
            // is the field's left edge inside the label, and the mark stops 3 pixels short of it;
            // only fields that start right of the label's left edge cut it.
            for (const QLineEdit* field : parent->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
                const QRect f = field->geometry();
                if (field->isVisible() && f.intersects(geometry()) && f.left() > x())
                    area.setRight(std::min(area.right(), f.left() - x() - 3));
            }
        }
        paintFocusMark(painter, area);
    }
}

void CaptionLabel::paintCaption(QPaintEvent* event) {
    // A label showing a picture never has its caption measured.
    const QStringList lines = pixmap().isNull() ? captionLines() : QStringList{};
    if (!pixmap().isNull() || lines.size() == 1) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    if (lines.size() == 2) {
        painter.drawText(contentsRect(), int(alignment()), lines.join('\n'));
        return;
    }
    // No lines: the whole text is drawn left-aligned, keeping only the vertical alignment, so its
    // end runs past the edge and its beginning shows.
    painter.drawText(contentsRect(), int((alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft),
                     text());
}

// Checking where the button is released means a press dragged off the label ends without a click.
void CaptionLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and release of the left button inside the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void CaptionLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only labels that take Tab focus act on these keys; masking out the keypad flag lets the
    // keypad's Enter count, while Shift or Ctrl versions go on to QLabel.
    if (focusPolicy() & Qt::TabFocus &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (reachableAtCentre(this)) emit clicked();
        // The key is used up even when something covers the label, so it never reaches QLabel.
        return;
    }
    QLabel::keyPressEvent(event);
}

void CaptionLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    // Repainting lets paintEvent add or drop the focus mark; focusOutEvent does the same.
    update();
}

void CaptionLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

void CaptionLabel::enterEvent(QEnterEvent* event) {
    // captionLines reads hovered_ and keeps a hovered caption on one line.
    hovered_ = true;
    emit entered();
    QLabel::enterEvent(event);
}

void CaptionLabel::leaveEvent(QEvent* event) {
    hovered_ = false;
    emit left();
    QLabel::leaveEvent(event);
}

namespace {
// The signs are painted this far beyond each end of the segments; the area reaches a little above
// them and down over the segments' captions.
constexpr int kSignWidth = 26;
constexpr int kTrackAbove = 8;
constexpr int kTrackBelow = 16;
}  // namespace

ScaleTrack::ScaleTrack(const QString& name, QWidget* parent, std::function<int()> level,
                       std::function<void(int)> choose)
    : QWidget(parent), level_(std::move(level)), choose_(std::move(choose)) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ScaleTrack::place(const QRect& firstSegment) {
    // Clamping the width to 1 keeps segmentAt from dividing by zero. A first segment at 100,50 of
    // 12x20 gives 74,42 and 172x44: ten 12-pixel segments, a 26-pixel sign at each end, 8 pixels
    // above and 16 below.
    segmentWidth_ = std::max(1, firstSegment.width());
    setGeometry(firstSegment.left() - kSignWidth, firstSegment.top() - kTrackAbove,
                kSegments * segmentWidth_ + 2 * kSignWidth,
                kTrackAbove + firstSegment.height() + kTrackBelow);
}

int ScaleTrack::segmentAt(int x) const {
    if (x < kSignWidth) return 0;
    // With 12-pixel segments, x 26..37 is segment 1 and x 134..145 segment 10; x 146 gives 11, the
    // "+" sign, and the min holds any wider x there too.
    const int segment = (x - kSignWidth) / segmentWidth_ + 1;
    return std::min(segment, kSegments + 1);
}

void ScaleTrack::step(int by) {
    // The new level always stays within 1..10; from level 0 (none) both directions land on 1.
    choose_(std::clamp(level_() + by, 1, kSegments));
}

void ScaleTrack::mousePressEvent(QMouseEvent* event) {
    // A press on a sign steps once and starts no drag.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int segment = segmentAt(event->position().toPoint().x());
    if (segment == 0) {
        step(-1);
    } else if (segment > kSegments) {
        step(+1);
    } else {
        // Only a press on a segment starts a drag, which mouseMoveEvent follows until the left
        // button is released.
        dragging_ = true;
        choose_(segment);
    }
}

void ScaleTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const int x = event->position().toPoint().x();
    // Dragging over a sign picks the end segment instead of stepping.
    choose_(std::clamp(segmentAt(x), 1, kSegments));
}

void ScaleTrack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ScaleTrack::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels send parts of a notch; a whole notch moves one level.
    wheelTurn_ += event->angleDelta().y();
    // The remainder is kept: three 40-unit events make one step, and a 200-unit event steps once
    // and keeps 80 toward the next.
    while (wheelTurn_ >= 120) {
        step(+1);
        wheelTurn_ -= 120;
    }
    while (wheelTurn_ <= -120) {
        step(-1);
        wheelTurn_ += 120;
    }
    // Accepted even when less than a notch came in, so the wheel never reaches the parent.
    event->accept();
}

}  // namespace kvr

namespace kvr {

// Every handled key accepts the event; any other key goes on to QWidget unchanged.
void ScaleTrack::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
        case Qt::Key_Minus:
            step(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Plus:
            step(+1);
            break;
        case Qt::Key_Home:
            choose_(1);
            break;
        case Qt::Key_End:
            choose_(kSegments);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void ScaleTrack::paintEvent(QPaintEvent*) {
    // An unfocused track paints nothing, so the panel's own segments show through it; with the
    // focus the mark's bottom is raised 12 of the 16 caption pixels.
    if (!hasFocus()) return;
    QPainter painter(this);
    // Around the segments and signs, not the captions below them.
    paintFocusMark(painter, rect().adjusted(0, 0, 0, -kTrackBelow + 4));
}

void ScaleTrack::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repainting lets paintEvent add or drop the focus mark; focusOutEvent does the same.
    update();
}

void ScaleTrack::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace kvr
