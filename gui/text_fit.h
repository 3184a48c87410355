#pragma once
// Texts in the room the layout gives them: a text shows whole in its widget's font where it fits,
// else in a narrower face; only where none is narrow enough is it cut short, with the whole text
// as the tooltip.
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

class QLabel;

namespace kvr {

// A text and the pixels it may take.
struct TextRoom {
    QString text;
    int width = 0;
};

// The first of `font` and its narrower faces (a condensed face of the same size, of one point
// less, then the buttons' caption face) in which every text fits its room; none when no face
// makes them all fit. A face that is not installed is skipped.
std::optional<QFont> fontToFit(const QFont& font, const QList<TextRoom>& texts);

// Shows `label`'s text cut short to `width` with an ellipsis, the whole text as its tooltip;
// a text that fits is shown as it is, without tooltip.
void elideToWidth(QLabel& label, const QString& text, int width);

}  // namespace kvr
