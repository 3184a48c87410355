/*
 * Connects and draws page 2's controls: each sensitivity level's caption, check picture, row of
 * step segments and colour field, and the three pointer scales, each with a track and with a
 * keyboard stop per level. Clicks and keys go to SensitivityModel or PointerSettingsModel, and
 * each handler redraws only when the model reports a change. controlsMade wires the controls once
 * for kPage, and drawing returns early until made() holds. A refresh that comes before the page
 * exists only sets desktopReadOwed_; the read happens in controlsMade or at Apply. settledLevels_
 * keeps the scale levels last read or written, which pointerSettingsPending compares against.
 */
#include "gui/pages/advanced_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <vector>

#include "gui/accessibility.h"
#include "gui/dialogs.h"
#include "gui/keyboard.h"
#include "gui/skin_widgets.h"
#include "gui/window_controls.h"
#include "base/layout_state.h"
#include "settings/sensitivity_model.h"

namespace kvr {

namespace {

// Copies only red, green and blue, so the result is always opaque.
QColor toColor(Colour c) { return QColor(c.red(), c.green(), c.blue()); }

// The scales' controls are Img_<name>1..10 with the caption lbl_<name>1..10 over each segment.
struct ScaleControls {
    PointerScale scale;
    const char* name;
    // A member pointer, so one lambda per track can forward a segment click to that scale's own
    // handler.
    void (AdvancedPage::*clicked)(int segment);
};
// The index i of each entry is shared by tracks_[i] and scaleLevels()[i]. Reordering this table
// changes both together, but settledLevels_ must then be compared with levels read in the same
// order.
constexpr ScaleControls kScales[] = {
    {PointerScale::Speed, "Spd", &AdvancedPage::MseSpd_OnClick},
    {PointerScale::DoubleClick, "DbSpd", &AdvancedPage::MseDbSpd_OnClick},
    {PointerScale::ScrollLines, "ScrSpd", &AdvancedPage::MseScrSpd_OnClick}};

// Linear lookup of the name that builds control names such as Img_Spd3.
const char* scaleName(PointerScale scale) {
    for (const ScaleControls& s : kScales) {
        if (s.scale == scale) return s.name;
    }
    return "";
}

}  // namespace

// Holds references only, so the sensitivity model and the pointer store must outlive the page.
AdvancedPage::AdvancedPage(PageHost& host, SensitivityModel& sensitivity,
                           PointerSettingsStore& pointerStore)
    : WindowPage(host), sensitivity_(sensitivity), pointerStore_(pointerStore) {}

bool AdvancedPage::made() const { return host_.controls().made(kPage); }

void AdvancedPage::controlsMade(int page) {
    if (page != kPage) return;
    WindowControls& controls = host_.controls();
    // Colour fields take digits and Backspace only.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (int n = 1; n <= SensitivityModel::kLevels; ++n) {
        const QString level = QString::number(n);
        connect(controls.caption("lbl_DPI" + level), &CaptionLabel::clicked, this,
                [this, n] { DPILevel_OnClick(n); });
        connect(controls.image("Img_DPI" + level), &SkinImage::pressed, this,
                [this, n] { CurrentDPI_OnClick(n); });
        for (int k = 1; k <= SensitivityModel::kSteps; ++k) {
            // Segment names join the level and the step, so level 3, step 5 is Img_DPI3_5.
            connect(controls.image(QString("Img_DPI%1_%2").arg(n).arg(k)), &SkinImage::pressed,
                    this, [this, n, k] { DPIVlaue_OnClick(n, k); });
        }
        QLineEdit* field = colourField(n);
        // The mouse gives the last level colour 7 whatever is stored: its field only shows it.
        field->setReadOnly(n == SensitivityModel::kLevels);
        field->setValidator(digits);
        // textEdited fires only for user edits and not for setText, so writing the model's text
        // into the field never loops back into the model.
        connect(field, &QLineEdit::textEdited, this, [this, n](const QString& text) {
            sensitivity_.setColorText(n, text.toStdString());
        });
        // On leaving the field, the model's rule runs on the text and the field is rewritten with
        // the result.
        connect(field, &QLineEdit::editingFinished, this, [this, n] { RefreshCPIColorValue(n); });
    }
    // The scales answer the pointer over their segments and signs, above the panel and captions.
    for (std::size_t i = 0; i < std::size(kScales); ++i) {
        const ScaleControls& s = kScales[i];
        // Each track is made on the parent of the scale's first segment, so the geometry that
        // placeScaleTracks later passes to it is in the same coordinates.
        QWidget* page = controls.find(QString("Img_") + s.name + "1")->parentWidget();
        // The track reads the level through the getter each time it needs it, and forwards segment
        // k through the member pointer; a track is named like Trk_Spd.
        tracks_[i] = new ScaleTrack(
            QString("Trk_%1").arg(s.name), page, [this, scale = s.scale] { return pointer_.level(scale); },
            [this, clicked = s.clicked](int k) { (this->*clicked)(k); });
        // Under the page's input shield, which covers everything during a transfer.
        tracks_[i]->stackUnder(controls.find("Disable_All_2"));
    }
    for (int n = 1; n <= SensitivityModel::kLevels; ++n) {
        // Keyboard stepping moves the lit count by `by` and clamps it to 1..kSteps. With 3 lit, -1
        // asks for step 2; with 1 lit, -1 asks for step 1 again.
        const auto step = [this, n](int by) {
            const int lit = sensitivity_.litSegments(n);
            DPIVlaue_OnClick(n, std::clamp(lit + by, 1, int(SensitivityModel::kSteps)));
        };
        KeyStop* stop = new KeyStop(QString("Key_DPI%1").arg(n),
                                    controls.find("Img_DPI1")->parentWidget(),
                                    [this, n] { CurrentDPI_OnClick(n); }, step);
        stop->stackUnder(controls.find("Disable_All_2"));
        // Levels are numbered from 1, while the array is indexed from 0.
        levelStops_[std::size_t(n - 1)] = stop;
    }
    // A refresh asked for before the page existed is carried out now.
    if (desktopReadOwed_) readDesktop();
    render();
}

// Tracks and stops are positioned from the current control geometry, so this reruns after every
// render and every language change.
void AdvancedPage::placeScaleTracks() {
    WindowControls& controls = host_.controls();
    for (std::size_t i = 0; i < std::size(kScales); ++i)
        tracks_[i]->place(controls.find(QString("Img_") + kScales[i].name + "1")->geometry());
    for (int n = 1; n <= SensitivityModel::kLevels; ++n) {
        std::vector<QWidget*> row = {controls.find(QString("Img_DPI%1").arg(n))};
        for (int k = 1; k <= SensitivityModel::kSteps; ++k)
            row.push_back(controls.find(QString("Img_DPI%1_%2").arg(n).arg(k)));
        // Each level's stop covers its check picture followed by all of its segments.
        levelStops_[std::size_t(n - 1)]->cover(row);
    }
}

void AdvancedPage::languageChanged() {
    // Before the page is made, tracks_ and levelStops_ are still null, so placing is skipped.
    if (made()) placeScaleTracks();
}

// Level 3's field is Edt_CPI3Color.
QLineEdit* AdvancedPage::colourField(int n) const {
    return host_.controls().get<QLineEdit>(QString("Edt_CPI%1Color").arg(n));
}

void AdvancedPage::render() {
    if (!made()) return;
    renderLevels();
    showFieldTexts();
    for (const ScaleControls& s : kScales) renderScale(s.scale);
    placeScaleTracks();
}

namespace {
const QColor kDimValue(0x72, 0x71, 0x71);  // as a field that takes no input
}  // namespace

void AdvancedPage::renderLevels() {
    WindowControls& controls = host_.controls();
    // The colours are read from the layout state on every call, so a change there shows at the
    // next redraw.
    const QColor inUse = toColor(host_.layoutState().values().DpiSelectedColor);
    const QColor notInUse = toColor(host_.layoutState().values().DpiNormalColor);
    for (int n = 1; n <= SensitivityModel::kLevels; ++n) {
        const QString level = QString::number(n);
        setTextColour(controls.find("lbl_DPI" + level), sensitivity_.inUse(n) ? inUse : notInUse);
        const bool enabled = sensitivity_.controlsEnabled(n);
        // A value reads like those of the first levels once its level can be set; dim before.
        auto* value = controls.get<QLabel>("lbl_DPI" + level + "Value");
        value->setText(qText(sensitivity_.valueText(n)));
        setTextColour(value, enabled ? notInUse : kDimValue);
        for (int k = 1; k <= SensitivityModel::kSteps; ++k) {
            const QString segment = QString("Img_DPI%1_%2").arg(n).arg(k);
            // Segments up to the lit count show Bar2_E and the rest show Bar2_D; with 3 lit,
            // segments 1 to 3 are lit.
            host_.setPicture(segment, k <= sensitivity_.litSegments(n) ? "Bar2_E" : "Bar2_D");
            controls.find(segment)->setEnabled(enabled);
        }
        // Only the current level gets CbS_E and a checked radio button.
        host_.setPicture("Img_DPI" + level, sensitivity_.currentLevel() == n ? "CbS_E" : "CbS_D");
        controls.find("Img_DPI" + level)->setEnabled(enabled);
        // A level not in use takes no keys, as its pictures take no clicks.
        levelStops_[std::size_t(n - 1)]->setEnabled(enabled);
        controls.get<QRadioButton>("rb_DPI" + level)->setChecked(sensitivity_.currentLevel() == n);
        announceValue(value);
    }
}

void AdvancedPage::renderScale(PointerScale scale) {
    // The same rule as for the levels: at level 4, Img_Spd1 to Img_Spd4 show Bar1_E and the rest
    // show Bar1_D.
    const int level = pointer_.level(scale);
    for (int k = 1; k <= PointerSettingsModel::kLevels; ++k) {
        host_.setPicture(QString("Img_%1%2").arg(scaleName(scale)).arg(k),
                         k <= level ? "Bar1_E" : "Bar1_D");
    }
    for (std::size_t i = 0; i < std::size(kScales); ++i)
        if (kScales[i].scale == scale) announceValue(tracks_[i]);
}

// These handlers redraw only when the model returns true for a change.
void AdvancedPage::DPILevel_OnClick(int n) {
    if (sensitivity_.DPILevel_OnClick(n)) renderLevels();
}

void AdvancedPage::CurrentDPI_OnClick(int n) {
    if (sensitivity_.CurrentDPI_OnClick(n)) renderLevels();
}

void AdvancedPage::DPIVlaue_OnClick(int n, int k) {
    if (sensitivity_.stepClicked(n, k)) renderLevels();
}

void AdvancedPage::RefreshCPIColorValue(int n) {
    // The field's final text is pushed first, then the model's rule runs, and then the field shows
    // what the rule left, so an adjusted value appears at once.
    sensitivity_.setColorText(n, colourField(n)->text().toStdString());
    sensitivity_.RefreshCPIColorValue(n);
    colourField(n)->setText(qText(sensitivity_.colorText(n)));
}

// Each scale redraws only itself, and only when the model reports a change.
void AdvancedPage::MseSpd_OnClick(int k) {
    if (pointer_.MseSpd_OnClick(k)) renderScale(PointerScale::Speed);
}

void AdvancedPage::MseDbSpd_OnClick(int k) {
    if (pointer_.MseDbSpd_OnClick(k)) renderScale(PointerScale::DoubleClick);
}

void AdvancedPage::MseScrSpd_OnClick(int k) {
    if (pointer_.MseScrSpd_OnClick(k)) renderScale(PointerScale::ScrollLines);
}

void AdvancedPage::refreshPointerSettings() {
    if (!made()) {
        // Nothing shows a scale yet, so the desktop is read later, in controlsMade or
        // applyPointerSettings.
        desktopReadOwed_ = true;
        return;
    }
    readDesktop();
    for (const ScaleControls& s : kScales) renderScale(s.scale);
}

void AdvancedPage::readDesktop() {
    pointer_.refresh(pointerStore_);
    // The snapshot makes pointerSettingsPending false until a scale is set again.
    settledLevels_ = scaleLevels();
    desktopReadOwed_ = false;
}

void AdvancedPage::applyPointerSettings() {
    // The desktop's own values, as it holds them now, go back unchanged.
    if (desktopReadOwed_) readDesktop();
    // This must be taken before settledLevels_ is updated below, which would otherwise always make
    // it false.
    const bool changed = pointerSettingsPending();
    pointer_.apply(pointerStore_);
    settledLevels_ = scaleLevels();
    // Only the owner's own changes are worth a word: the desktop's values were there already.
    const std::string failure = changed ? pointerStore_.saveFailure() : std::string();
    if (!failure.empty()) {
        // The message joins the window title, the host's Str144 text and the store's failure text
        // on a new line.
        host_.dialogs().message(host_.titleText(),
                                host_.messageText("Str144") + "\n" + qText(failure));
    }
}

bool AdvancedPage::pointerSettingsPending() const { return scaleLevels() != settledLevels_; }

std::array<int, 3> AdvancedPage::scaleLevels() const {
    // The levels are kept in kScales order, matching tracks_ and settledLevels_.
    std::array<int, 3> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = pointer_.level(kScales[i].scale);
    return levels;
}

void AdvancedPage::showFieldTexts() {
    if (!made()) return;
    for (int n = 1; n <= SensitivityModel::kLevels; ++n)
        colourField(n)->setText(qText(sensitivity_.colorText(n)));
}

}  // namespace kvr
