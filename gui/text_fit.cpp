/*
 * Finds a font in which each of a set of texts fits its pixel width: the given font first, then a
 * condensed face at the same size and one point smaller, then the caption face. Where no font
 * fits, elideToWidth shortens a label's text with an ellipsis and puts the whole text in its
 * tooltip.
 */
#include "gui/text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace kvr {

namespace {

// The narrower faces, nearest in look first; the last is the skin buttons' caption face.
constexpr const char* kCondensedFamily = "DejaVu Sans Condensed";
constexpr const char* kCaptionFamily = "Yanone Kaffeesatz";

bool installed(const QFont& font, const QString& family) {
    // QFontInfo reports the family Qt actually resolved, so a face that falls back to another
    // fails the match; case is ignored.
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

bool allFit(const QFont& font, const QList<TextRoom>& texts) {
    const QFontMetrics metrics(font);
    for (const TextRoom& t : texts)
        if (metrics.horizontalAdvance(t.text) > t.width) return false;
    return true;
}

}  // namespace

std::optional<QFont> fontToFit(const QFont& font, const QList<TextRoom>& texts) {
    // The given font is returned unchanged when every text already fits, an empty list included.
    if (allFit(font, texts)) return font;
    // pointSize is -1 for a font sized in pixels.
    const int points = font.pointSize();
    struct Face {
        const char* family;
        int points;
    };
    const Face faces[] = {
        {kCondensedFamily, points}, {kCondensedFamily, points - 1}, {kCaptionFamily, points}};
    // For a pixel-sized font only the faces at the unchanged size are tried, and the
    // one-point-smaller condensed face is skipped; a 1-point font also skips that face, as 0
    // points is not set.
    for (const Face& face : faces) {
        QFont candidate = font;
        candidate.setFamilies({face.family});
        // A font sized in pixels keeps its size.
        if (points > 0 && face.points > 0) {
            candidate.setPointSize(face.points);
        } else if (face.points != points) {
            continue;
        }
        if (installed(candidate, face.family) && allFit(candidate, texts)) return candidate;
    }
    return std::nullopt;
}

void elideToWidth(QLabel& label, const QString& text, int width) {
    const QFontMetrics metrics(label.font());
    if (metrics.horizontalAdvance(text) <= width) {
        label.setText(text);
        // Clearing the tooltip removes one left behind by an earlier, longer text.
        label.setToolTip({});
        return;
    }
    label.setText(metrics.elidedText(text, Qt::ElideRight, width));
    label.setToolTip(text);
}

}  // namespace kvr
