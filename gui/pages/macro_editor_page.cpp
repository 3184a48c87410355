/*
 * Shows a macro's events in the LB_macro list, records new macros and edits the shown one, with a
 * delay group for recording and an insert panel for adding delays or recorded keys. Rows are drawn
 * by EventRowDelegate straight from editor_, and renderList brings the list widget's items into
 * step with it. recorder_ fills editor_ and wakes the page through a queued call to
 * takeRecordedInput. Finished edits and recordings go to the library's selected PC macro slot; the
 * insert panel keeps its slot in editSlot_ from opening to OK or Cancel. recordDelay_ and
 * insertDelay_ hold each group's delay mode and fixed milliseconds, and drawDelayChoices shows
 * them as lamps.
 */
#include "gui/pages/macro_editor_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <array>
#include <functional>

#include "gui/dialogs.h"
#include "gui/keyboard.h"
#include "gui/skin.h"
#include "gui/skin_widgets.h"
#include "gui/text_fit.h"
#include "gui/window_controls.h"
#include "base/layout_state.h"

namespace kvr {

namespace {

// Disabled or read-only texts.
const QColor kGrey(114, 113, 113);

QColor colourOf(const Colour& c) { return QColor(c.red(), c.green(), c.blue()); }

// One row of LB_macro: the delay, press or release icon and the event's name or "N ms".
class EventRowDelegate final : public QStyledItemDelegate {
public:
    // The icons are indexed 0 to 2 in the order delay, press, release, and paint looks them up by
    // MacroEditor::rowIcon's value, so that order must match it. A picture that fails to decode
    // leaves a null pixmap, and that icon is then skipped.
    EventRowDelegate(const MacroEditor& editor, const LayoutState& layout, QObject* parent)
        : QStyledItemDelegate(parent), editor_(editor), layout_(layout) {
        const std::array<const char*, 3> names = {"MacroIconDelay", "MacroIconPress",
                                                  "MacroIconRelease"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (auto image = decodeBuiltInPicture(names[i])) icons_[i] = QPixmap::fromImage(*image);
        }
    }

    // Rows are never shorter than 18 pixels, whatever the layout says: a MacroNameHeight of 14
    // still gives 18-pixel rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The layout's row height of the macro lists; the layout may change with the language.
        return {option.rect.width(), std::max(layout_.values().MacroNameHeight, 18)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        // The delegate reads editor_, not the item's text, so an index outside the editor's rows
        // is left unpainted instead of being read out of range.
        if (row < 0 || row >= editor_.rowCount()) return;
        const std::string& line = editor_.rowLine(row);
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        // The icon is a square two pixels smaller than the row, set two pixels in from the left
        // and top. An 18-pixel row gets a 16-pixel icon starting at top+2.
        const int side = r.height() - 2;
        const QPixmap& icon = icons_[static_cast<std::size_t>(MacroEditor::rowIcon(line))];
        if (!icon.isNull()) painter->drawPixmap(QRect(r.left() + 2, r.top() + 2, side, side), icon);
        painter->setPen(selected ? option.palette.highlightedText().color()
                                 : option.palette.text().color());
        // The text starts 45 pixels in, leaving the icon column clear, and takes the rest of the
        // row's width.
        painter->drawText(QRect(r.left() + 45, r.top(), r.width() - 45, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QString::fromStdString(MacroEditor::rowText(line)));
    }

private:
    // A reference to the page's editor, so the delegate always draws the rows as they are now; the
    // editor must outlive the delegate.
    const MacroEditor& editor_;
    const LayoutState& layout_;
    std::array<QPixmap, 3> icons_;
};

// The insert group's pictures, in the group's pixels: the add sign and the clock end at
// kSignsRight, the box behind the insert choice spans kChoiceBox, the rows' strips end at
// kRowsRight.
constexpr int kSignsRight = 48;
constexpr int kChoiceBoxLeft = 66;
constexpr int kChoiceBoxRight = 203;
constexpr int kRowsRight = 199;
// A text keeps this far from the field beside it, and from a button picture's bevelled edge.
constexpr int kGap = 3;

// The room for a caption on a skin button: its picture less the bevel.
int captionRoom(const QWidget* caption) { return caption->contentsRect().width() - 2 * kGap; }

// The font of `label` as the layout set it, in the face of the window's other texts.
QFont layoutFont(const QWidget* label) {
    // Assumes the label has a parent widget: the face comes from the parent and only the point
    // size from the label.
    QFont font = label->parentWidget()->font();
    font.setPointSize(label->font().pointSize());
    return font;
}

// Gives labels that belong together one face in which each of their texts fits; false when
// none does, and then they keep the layout's face. A button's caption that does not fit still
// shows whole as it scrolls under the pointer.
bool fitTogether(const QList<std::pair<QLabel*, QStringList>>& labels,
                 const std::function<int(const QLabel*)>& room) {
    // Every caption is paired with its own label's room, so a label with two captions makes the
    // chosen face fit the wider of the two.
    QList<TextRoom> texts;
    for (const auto& [label, captions] : labels)
        for (const QString& t : captions) texts.append({t, room(label)});
    if (labels.isEmpty()) return true;
    const QFont base = layoutFont(labels.front().first);
    // One result is applied to all the labels: either the fitting face or the unchanged layout
    // face.
    const std::optional<QFont> fitting = fontToFit(base, texts);
    for (const auto& [label, captions] : labels) label->setFont(fitting.value_or(base));
    return fitting.has_value();
}

// Text that is not a whole number keeps `fallback`, the group's previous value. A number is
// clamped into the edit range: "abc" gives back fallback, and an over-large entry becomes
// kMaxEditDelayMs.
int delayValue(QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok) return fallback;
    return std::clamp(value, kMinEditDelayMs, kMaxEditDelayMs);
}

}  // namespace

// The recorder is given the editor to fill and the page itself to call back.
MacroEditorPage::MacroEditorPage(PageHost& host, MacroLibraryAccess& library, InputCapture& capture,
                                 const TickClock& clock)
    : WindowPage(host), library_(library), recorder_(capture, clock, editor_, *this) {
    // The recorder's wake-up only queues takeRecordedInput. The page's work then runs later from
    // its own event loop, not inside the recorder's call.
    recorder_.setWakeUp([this] {
        QMetaObject::invokeMethod(this, &MacroEditorPage::takeRecordedInput, Qt::QueuedConnection);
    });
}

// Whether this page's controls exist yet. Methods that reach for controls at any time check it
// first.
bool MacroEditorPage::made() const { return host_.controls().made(kPage); }

void MacroEditorPage::controlsMade(int page) {
    // Each page's creation is announced; only this page's number wires anything up.
    if (page != kPage) return;
    WindowControls& c = host_.controls();

    QListWidget* list = eventList();
    list->setItemDelegate(new EventRowDelegate(editor_, host_.layoutState(), list));
    list->setUniformItemSizes(true);
    // rendering_ is set while renderList moves the current row itself, so that change is not fed
    // back into the editor as a user's selection.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!rendering_) editor_.select(row);
    });

    // Captures `c` by reference, which is safe only because the lambda is used within this
    // function.
    auto onClick = [&](const char* name, void (MacroEditorPage::*handler)()) {
        connect(c.get<CaptionLabel>(name), &CaptionLabel::clicked, this, handler);
    };
    onClick("Btn_Start", &MacroEditorPage::Btn_StartClick);
    onClick("Btn_InsertStart", &MacroEditorPage::Btn_InsertStartClick);
    onClick("IB_RecDelay", &MacroEditorPage::IB_RecDelayClick);
    onClick("IB_DelayTime", &MacroEditorPage::IB_DelayTimeClick);
    onClick("IB_NoDelay", &MacroEditorPage::IB_NoDelayClick);
    onClick("IB_InsertRecDelay", &MacroEditorPage::IB_InsertRecDelayClick);
    onClick("IB_InsertDelayTime", &MacroEditorPage::IB_InsertDelayTimeClick);
    onClick("IB_InsertNoDelay", &MacroEditorPage::IB_InsertNoDelayClick);
    onClick("Btn_Del", &MacroEditorPage::Btn_DelClick);
    onClick("Btn_Insert", &MacroEditorPage::Btn_InsertClick);
    onClick("Btn_OK", &MacroEditorPage::Btn_OKClick);
    onClick("Btn_Cancel", &MacroEditorPage::Btn_CancelClick);
    // The click that starts or stops a recording is not part of it.
    for (const char* button : {"Btn_Start", "Btn_InsertStart"}) {
        auto* label = c.get<CaptionLabel>(button);
        connect(label, &CaptionLabel::entered, this, [this] {
            recorder_.setIgnoreLeftClicks(true);
            publishRecordButtonAreas();  // the window may have moved since
        });
        connect(label, &CaptionLabel::left, this, [this] { recorder_.setIgnoreLeftClicks(false); });
    }
    connect(c.get<QLineEdit>("Edt_Delay"), &QLineEdit::editingFinished, this,
            &MacroEditorPage::Edt_DelayChange);
    connect(c.get<QLineEdit>("Edt_InsertDelay"), &QLineEdit::editingFinished, this,
            &MacroEditorPage::Edt_InsertDelayChange);
    connect(c.get<QComboBox>("CB_Insert"), &QComboBox::activated, this,
            &MacroEditorPage::CB_InsertChange);

    // Both delay fields take at most five characters, and an empty field starts at 50.
    for (const char* edit : {"Edt_Delay", "Edt_InsertDelay"}) {
        auto* e = c.get<QLineEdit>(edit);
        e->setMaxLength(5);
        if (e->text().isEmpty()) e->setText("50");
    }
    drawDelayChoices(false);
    fitInsertTexts();
    renderList();
}

// The recorder is stopped before the page's members are destroyed.
MacroEditorPage::~MacroEditorPage() { recorder_.finish(); }

void MacroEditorPage::languageChanged() {
    if (!made()) return;
    // The layout placed the lamps where the skin's pictures would stand; the dots that stand for
    // them go back into their captions' indents.
    if (!recorder_.recording()) {
        // While a recording runs the lamps are left untouched. The insert group's lamps are
        // redrawn only while that panel is open.
        drawDelayChoices(false);
        if (editor_.insertPanelOpen()) drawDelayChoices(true);
    }
    // The main button reads "stop" (Str401) only during a main recording, not during an insert
    // recording.
    host_.setLabelCaption(
        "Btn_Start",
        host_.messageText(recorder_.recording() && !insertRecording_ ? "Str401" : "Str400"));
    host_.setLabelCaption("Btn_InsertStart",
                          host_.messageText(insertRecording_ ? "Str401" : "Str400"));
    if (editor_.insertPanelOpen()) {
        host_.controls()
            .get<QComboBox>("CB_Insert")
            ->setCurrentIndex(static_cast<int>(editor_.insertChoice()));
        host_.controls().get<QLabel>("Btn_OK")->setText(
            host_.messageText(insertsKeys(editor_.insertChoice()) ? "Str421" : "Str420"));
    }
    fitInsertTexts();
}

void MacroEditorPage::hideMenus() {
    // Only a panel that has been made is touched; the keyboard is handed back to LB_macro before
    // the panel hides.
    if (QWidget* panel = host_.controls().findMade("Pnl_DevContent")) {
        keyboardBackBeforeClosing(panel, host_.controls().findMade("LB_macro"));
        panel->hide();
    }
}

QListWidget* MacroEditorPage::eventList() const {
    return host_.controls().get<QListWidget>("LB_macro");
}

void MacroEditorPage::renderList() {
    if (!made()) return;
    QListWidget* list = eventList();
    // Items are trimmed or added until the list holds exactly editor_.rowCount() rows, and each
    // item's text is refreshed. A selectedRow of -1 clears the current row and skips the scroll.
    rendering_ = true;
    while (list->count() > editor_.rowCount()) delete list->takeItem(list->count() - 1);
    while (list->count() < editor_.rowCount()) list->addItem(QString());
    // The delegate draws the rows; the texts are what the rows say, for tests and screen readers.
    for (int row = 0; row < editor_.rowCount(); ++row)
        list->item(row)->setText(
            QString::fromStdString(MacroEditor::rowText(editor_.rowLine(row))));
    list->setCurrentRow(editor_.selectedRow());
    if (editor_.selectedRow() >= 0) list->scrollToItem(list->item(editor_.selectedRow()));
    list->viewport()->update();
    rendering_ = false;
}

// The first line is a header that is read here but still passed to the editor with the rest. "01"
// followed by a number is a fixed delay: "01250" gives Fixed at 250 ms and writes 250 into
// Edt_Delay. "01x" sets Fixed but keeps the old milliseconds and field. "10" is Recorded, and
// anything else, an empty macro included, is None.
void MacroEditorPage::showLines(MacroLines lines, bool fromLibrary) {
    fromLibrary_ = fromLibrary;
    // The header restores the delay mode the macro was recorded with.
    const std::string header = lines.empty() ? "00" : lines.front();
    if (header.starts_with("01")) {
        recordDelay_.mode = RecordDelayMode::Fixed;
        bool ok = false;
        const int value = QString::fromStdString(header.substr(2)).toInt(&ok);
        if (ok) {
            recordDelay_.fixedMs = std::clamp(value, kMinEditDelayMs, kMaxEditDelayMs);
            host_.controls()
                .get<QLineEdit>("Edt_Delay")
                ->setText(QString::number(recordDelay_.fixedMs));
        }
    } else {
        recordDelay_.mode = header == "10" ? RecordDelayMode::Recorded : RecordDelayMode::None;
    }
    if (!recorder_.recording()) drawDelayChoices(false);
    editor_.show(std::move(lines));
    renderList();
}

void MacroEditorPage::clearLines() {
    editor_.clear();
    renderList();
}

// Exactly one of the delay group and the insert panel shows, following whether the editor's insert
// panel is open.
void MacroEditorPage::pageShown() {
    const bool open = editor_.insertPanelOpen();
    host_.controls().find("Gb_Delay")->setVisible(!open);
    host_.controls().find("Gb_Insert")->setVisible(open);
    host_.controls().find("Img_InsertBase")->setVisible(open);
}

// A control that is not found is passed over silently; setColour below does the same.
void MacroEditorPage::setEnabled(const char* name, bool enabled) {
    if (QWidget* w = host_.controls().find(name)) w->setEnabled(enabled);
}

// Grey wins over the layout colours; otherwise listColour picks the list text colour or the plain
// macro text colour. Both WindowText and Text are set, so labels and edit fields alike change.
void MacroEditorPage::setColour(const char* name, bool grey, bool listColour) {
    QWidget* w = host_.controls().find(name);
    if (!w) return;
    const LayoutValues& v = host_.layoutState().values();
    const QColor colour =
        grey ? kGrey : colourOf(listColour ? v.MacroListTextColor : v.MacroTextColor);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

// Recording.

void MacroEditorPage::Btn_StartClick() {
    // The field is committed first so the recording uses the delay typed there. The library's
    // replace check runs only for a click that would start over a selected slot; a stop click
    // skips it.
    Edt_DelayChange();
    if (!recorder_.recording() && library_.selectedPCMacro() >= 0 &&
        !library_.mayReplacePCMacro(library_.selectedPCMacro()))
        return;
    const MacroRecorder::Click click =
        recorder_.startClick(library_.selectedPCMacro(), recordDelay_);
    if (click == MacroRecorder::Click::Started || click == MacroRecorder::Click::Stopped)
        library_.setMacroDirty();
    followRecordClick(click, &MacroEditorPage::recordingStarted,
                      &MacroEditorPage::recordingStopped);
}

// A refused (Ignored) or full click changes nothing on the page, and an unavailable capture
// explains why.
void MacroEditorPage::followRecordClick(MacroRecorder::Click click,
                                        void (MacroEditorPage::*started)(),
                                        void (MacroEditorPage::*stopped)()) {
    switch (click) {
        case MacroRecorder::Click::Started:
            (this->*started)();
            break;
        case MacroRecorder::Click::Stopped:
            (this->*stopped)();
            break;
        case MacroRecorder::Click::Unavailable:
            showCaptureFailure();
            break;
        case MacroRecorder::Click::Ignored:
        case MacroRecorder::Click::Full:
            break;
    }
}

// Hidden buttons are left out. Each area is scaled to device pixels: at a ratio of 1.5, a button
// at (100, 40) sized 80×24 becomes (150, 60, 120, 36).
void MacroEditorPage::publishRecordButtonAreas() {
    std::vector<ScreenRect> areas;
    for (const char* name : {"Btn_Start", "Btn_InsertStart"}) {
        const QWidget* button = host_.controls().find(name);
        if (!button || !button->isVisible()) continue;
        // The capture counts the desktop's own pixels; Qt's global positions are scaled.
        const qreal scale = button->devicePixelRatioF();
        const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
        areas.push_back({qRound(topLeft.x() * scale), qRound(topLeft.y() * scale),
                         qRound(button->width() * scale), qRound(button->height() * scale)});
    }
    recorder_.setRecordButtonAreas(std::move(areas));
}

void MacroEditorPage::recordingStarted() {
    publishRecordButtonAreas();
    // A fresh recording counts as library content, so Delete and Insert work on it afterwards.
    fromLibrary_ = true;
    host_.setPicture("Img_Start", "MacroS_03");
    host_.setLabelCaption("Btn_Start", host_.messageText("Str401"));
    setEnabled("Gb_Delay", false);
    setColour("Edt_Delay", true, true);
    DisableMacroLists();
    eventList()->setFocus();
    renderList();
}

void MacroEditorPage::recordingStopped() {
    host_.setPicture("Img_Start", "MacroS_03");
    host_.setLabelCaption("Btn_Start", host_.messageText("Str400"));
    setEnabled("Gb_Delay", true);
    drawDelayChoices(false);
    EnableMacroLists();
    renderList();
}

void MacroEditorPage::storeRecording(int slot, const MacroLines& lines) {
    library_.storePCMacro(slot, lines);
}

// The flag is read before processing, so the stop handler that matches the running recording is
// chosen. When processPending reports that the limit ended the recording, the stop path runs;
// otherwise only the list is refreshed to show the new events.
void MacroEditorPage::takeRecordedInput() {
    const bool insert = insertRecording_;
    if (recorder_.processPending()) {
        // The limit ended the recording as a Stop click would.
        library_.setMacroDirty();
        if (insert)
            insertRecordingStopped();
        else
            recordingStopped();
        return;
    }
    renderList();
}

// A desktop that cannot be observed at all gets the advice of the current language; any other
// failure gives the system's own reason on the line after it.
void MacroEditorPage::showCaptureFailure() {
    // Three cases: the fixed "unavailable" text gets the Str113 advice; an empty failure gets
    // Str114 alone; any other text follows Str114 on a new line.
    const std::string failure = recorder_.captureFailure();
    QString text;
    if (failure == kCaptureUnavailableText)
        text = host_.messageText("Str113");
    else if (failure.empty())
        text = host_.messageText("Str114");
    else
        text = host_.messageText("Str114") + "\n" + QString::fromStdString(failure);
    host_.dialogs().message(host_.titleText(), text);
}

void MacroEditorPage::DisableMacroLists() {
    setEnabled("LB_MacroName", false);
    setEnabled("LB_macro", false);
}

void MacroEditorPage::EnableMacroLists() {
    setEnabled("LB_MacroName", true);
    setEnabled("LB_macro", true);
}

// Delay modes: only the chosen lamp lights; the delay edit is editable only for a fixed delay.

void MacroEditorPage::setRecordDelayMode(RecordDelayMode mode) {
    // During a main recording the mode is frozen; during an insert recording the main group can
    // still change.
    if (recorder_.recording() && !insertRecording_) return;
    recordDelay_.mode = mode;
    drawDelayChoices(false);
}

void MacroEditorPage::setInsertDelayMode(RecordDelayMode mode) {
    if (insertRecording_) return;
    insertDelay_.mode = mode;
    drawDelayChoices(true);
}

// Lamp and choice names are made from a prefix and a suffix, such as "LED_Insert" + "RecDelay" →
// "LED_InsertRecDelay" beside "IB_InsertRecDelay". A pair missing either control is skipped.
void MacroEditorPage::drawDelayChoices(bool insert) {
    WindowControls& c = host_.controls();
    const RecordDelay& delay = insert ? insertDelay_ : recordDelay_;
    const char* prefix = insert ? "LED_Insert" : "LED_";
    const std::array<std::pair<const char*, RecordDelayMode>, 3> lamps = {
        {{"RecDelay", RecordDelayMode::Recorded},
         {"DelayTime", RecordDelayMode::Fixed},
         {"NoDelay", RecordDelayMode::None}}};
    for (const auto& [name, mode] : lamps) {
        auto* lamp = qobject_cast<SkinImage*>(c.find(QString(prefix) + name));
        QWidget* choice = c.find(QString(insert ? "IB_Insert" : "IB_") + name);
        if (!lamp || !choice) continue;
        // The skin has no lamp picture: a small red dot in the caption's indent stands for it.
        if (lamp->pictureName().isEmpty()) {
            QPixmap dot(10, 10);
            dot.fill(Qt::transparent);
            QPainter painter(&dot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xE0, 0x24, 0x30));
            painter.drawEllipse(1, 1, 8, 8);
            lamp->setPicture(dot, "Lamp");
        }
        // The lamp sits 8 pixels inside its choice and is centred on it vertically: a
        // 24-pixel-high choice puts it 7 pixels down.
        lamp->setGeometry(choice->x() + 8, choice->y() + (choice->height() - 10) / 2, 10, 10);
        lamp->raise();
        // In the insert group a lamp also needs its choice to be shown within its parent, because
        // key-less insert choices hide those choices.
        lamp->setVisible(delay.mode == mode &&
                         (!insert || choice->isVisibleTo(choice->parentWidget())));
    }
    const bool fixed = delay.mode == RecordDelayMode::Fixed;
    const char* edit = insert ? "Edt_InsertDelay" : "Edt_Delay";
    // The field is editable only for a fixed delay; otherwise it is read-only and greyed. In the
    // insert group its unit label is greyed with it.
    c.get<QLineEdit>(edit)->setReadOnly(!fixed);
    setColour(edit, !fixed, true);
    if (insert) setColour("lbl_s_A", !fixed, false);
}

void MacroEditorPage::fitInsertTexts() {
    WindowControls& c = host_.controls();
    auto text = [&](const char* key) { return host_.messageText(key); };
    const auto caption = [](const QLabel* l) { return captionRoom(l); };
    // The record buttons take both their captions; OK and Cancel, side by side, share a face.
    fitTogether({{c.get<QLabel>("Btn_Start"), {text("Str400"), text("Str401")}}}, caption);
    fitTogether({{c.get<QLabel>("Btn_InsertStart"), {text("Str400"), text("Str401")}}}, caption);
    fitTogether({{c.get<QLabel>("Btn_OK"), {text("Str420"), text("Str421")}},
                 {c.get<QLabel>("Btn_Cancel"), {text("Str422")}}},
                caption);

    // The delay row: its name between the clock and the field, the unit after the field.
    const QRect field = c.find("Edt_InsertDelay")->geometry();
    auto* name = c.get<QLabel>("lbl_Delay");
    // The name spans from kSignsRight to kGap short of the field: a field starting at x = 120
    // gives x = 48 and a width of 69.
    name->setGeometry(kSignsRight, name->y(), field.left() - kGap - kSignsRight, name->height());
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* unit = c.get<QLabel>("lbl_s_A");
    // QRect::right() is the last pixel inside the field, hence the +1. A field ending at 160 puts
    // the unit at 164, running to kRowsRight.
    unit->setGeometry(field.right() + 1 + kGap, unit->y(), kRowsRight - field.right() - 1 - kGap,
                      unit->height());
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto width = [](const QLabel* l) { return l->contentsRect().width(); };
    for (QLabel* l : {name, unit}) {
        // The caption step has just set the whole text.
        if (fitTogether({{l, {l->text()}}}, width))
            l->setToolTip({});
        else
            elideToWidth(*l, l->text(), width(l));
    }

    // The insert choice fills the box behind it; where no face shows its entries whole, its open
    // list still does.
    auto* choice = c.get<QComboBox>("CB_Insert");
    // The combo spans 66 to 203, a width of 137. Its entries must fit the style's edit-field part
    // of it, not the whole combo.
    choice->setGeometry(kChoiceBoxLeft, choice->y(), kChoiceBoxRight - kChoiceBoxLeft,
                        choice->height());
    QStyleOptionComboBox option;
    option.initFrom(choice);
    const int room =
        choice->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, choice)
            .width();
    QList<TextRoom> entries;
    for (int i = 0; i < choice->count(); ++i) entries.append({choice->itemText(i), room});
    const QFont base = layoutFont(choice);
    choice->setFont(fontToFit(base, entries).value_or(base));
}

// The field is rewritten with the value it was taken as, so " 075" shows as "75" and bad text
// shows the previous value again.
void MacroEditorPage::Edt_DelayChange() {
    auto* edit = host_.controls().get<QLineEdit>("Edt_Delay");
    recordDelay_.fixedMs = delayValue(edit, recordDelay_.fixedMs);
    edit->setText(QString::number(recordDelay_.fixedMs));
}

void MacroEditorPage::Edt_InsertDelayChange() {
    auto* edit = host_.controls().get<QLineEdit>("Edt_InsertDelay");
    insertDelay_.fixedMs = delayValue(edit, insertDelay_.fixedMs);
    edit->setText(QString::number(insertDelay_.fixedMs));
}

// Editing.

void MacroEditorPage::Btn_DelClick() {
    hideMenus();
    const int slot = library_.selectedPCMacro();
    // Deleting works only on library content in a selected slot when no recording runs. A
    // successful delete is stored to the slot at once.
    if (!fromLibrary_ || slot < 0 || recorder_.recording()) return;
    if (!editor_.deleteSelected()) return;
    library_.setMacroDirty();
    renderList();
    library_.storePCMacro(slot, editor_.lines());
}

void MacroEditorPage::Btn_InsertClick() {
    hideMenus();
    const int slot = library_.selectedPCMacro();
    if (!fromLibrary_ || slot < 0 || recorder_.recording() || editor_.insertPanelOpen()) return;
    // The row at the list's top-left corner is remembered so Cancel can scroll back to it; an
    // empty list gives -1, which becomes 0.
    editor_.setTopRow(std::max(eventList()->indexAt(QPoint(1, 1)).row(), 0));
    if (!editor_.openInsertPanel()) return;
    // The slot is fixed for the panel's whole life, so OK and Cancel write or reload this slot
    // even if the selection changes meanwhile.
    editSlot_ = slot;
    library_.setMacroDirty();
    setEnabled("LB_MacroName", false);
    setEnabled("Btn_Start", false);
    setColour("lbl_s_A", true, false);
    host_.controls().find("Gb_Delay")->hide();
    host_.controls().find("Img_InsertBase")->show();
    host_.controls().find("Gb_Insert")->show();
    host_.controls().get<QComboBox>("CB_Insert")->setCurrentIndex(0);
    // setCurrentIndex does not emit QComboBox::activated, so the choice's effects are applied by a
    // direct call.
    CB_InsertChange(0);
    // The keyboard goes on into the panel, at its first choice.
    if (eventList()->hasFocus()) host_.controls().find("CB_Insert")->setFocus(Qt::OtherFocusReason);
}

void MacroEditorPage::CB_InsertChange(int index) {
    // Only the four insert choices 0 to 3 are accepted; any other index leaves the panel as it is.
    if (index < 0 || index > 3) return;
    editor_.setInsertChoice(static_cast<InsertChoice>(index));
    WindowControls& c = host_.controls();
    const bool keys = insertsKeys(editor_.insertChoice());
    host_.setPicture("Img_InsertBase", keys ? "InsertKeyBase" : "InsertDelayBase");
    c.find("lbl_Delay")->setVisible(!keys);
    c.get<QLabel>("Btn_OK")->setText(host_.messageText(keys ? "Str421" : "Str420"));
    for (const char* option : {"InsertRecDelay", "InsertDelayTime", "InsertNoDelay"}) {
        c.find(QString("IB_") + option)->setVisible(keys);
        // All three insert lamps are hidden first; for key choices drawDelayChoices lights the
        // Recorded one again after the mode reset. A delay choice leaves them hidden and the field
        // editable.
        c.find(QString("LED_") + option)->setVisible(false);
    }
    c.find("Btn_InsertStart")->setVisible(keys);
    c.find("Img_InsertStart")->setVisible(keys);
    auto* edit = c.get<QLineEdit>("Edt_InsertDelay");
    if (keys) {
        insertDelay_.mode = RecordDelayMode::Recorded;
        drawDelayChoices(true);
    } else {
        edit->setReadOnly(false);
        setColour("Edt_InsertDelay", false, true);
        setColour("lbl_s_A", false, false);
    }
}

void MacroEditorPage::Btn_InsertStartClick() {
    // The insert field is committed before the click, like the main record button. The library was
    // already marked dirty when the panel opened.
    Edt_InsertDelayChange();
    followRecordClick(recorder_.insertStartClick(editSlot_, editor_.insertChoice(), insertDelay_),
                      &MacroEditorPage::insertRecordingStarted,
                      &MacroEditorPage::insertRecordingStopped);
}

void MacroEditorPage::insertRecordingStarted() {
    publishRecordButtonAreas();
    insertRecording_ = true;
    host_.setPicture("Img_InsertStart", "MacroS_03");
    host_.setLabelCaption("Btn_InsertStart", host_.messageText("Str401"));
    setEnabled("CB_Insert", false);
    // While an insert recording runs, the panel's choices, field and OK/Cancel are greyed and
    // OK/Cancel cannot be clicked.
    host_.controls().find("GB_Dis")->show();
    for (const char* name : {"IB_InsertRecDelay", "IB_InsertDelayTime", "IB_InsertNoDelay",
                             "Edt_InsertDelay", "lbl_s_A", "Btn_OK", "Btn_Cancel"})
        setColour(name, true, false);
    setEnabled("Btn_OK", false);
    setEnabled("Btn_Cancel", false);
    renderList();
}

void MacroEditorPage::insertRecordingStopped() {
    insertRecording_ = false;
    host_.setPicture("Img_InsertStart", "MacroS_03");
    host_.setLabelCaption("Btn_InsertStart", host_.messageText("Str400"));
    setEnabled("CB_Insert", true);
    host_.controls().find("GB_Dis")->hide();
    for (const char* name :
         {"IB_InsertRecDelay", "IB_InsertDelayTime", "IB_InsertNoDelay", "lbl_s_A"})
        setColour(name, false, false);
    setColour("Edt_InsertDelay", false, true);
    // OK and Cancel are given white text back directly, not the layout colours that setColour
    // gives the other controls.
    for (const char* name : {"Btn_OK", "Btn_Cancel"}) {
        setEnabled(name, true);
        QWidget* w = host_.controls().find(name);
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(pal);
    }
    renderList();
}

void MacroEditorPage::Btn_OKClick() {
    host_.setPicture("Img_OK", "MacroBtnS_03");
    if (!editor_.insertPanelOpen() || insertRecording_) return;
    // For a key choice, the keys the recorder put into the editor are simply stored. For a delay,
    // the field is committed and inserted; Str103 reports a macro too long and leaves the panel
    // open, and NoRow does nothing.
    if (insertsKeys(editor_.insertChoice())) {
        library_.storePCMacro(editSlot_, editor_.lines());
        closeInsertPanel();
        return;
    }
    Edt_InsertDelayChange();
    switch (editor_.insertDelay(insertDelay_.fixedMs)) {
        case MacroEditor::InsertResult::Inserted:
            renderList();
            library_.storePCMacro(editSlot_, editor_.lines());
            closeInsertPanel();
            break;
        case MacroEditor::InsertResult::TooLong:
            host_.dialogs().message(host_.titleText(), host_.messageText("Str103"));
            break;
        case MacroEditor::InsertResult::NoRow:
            break;
    }
}

void MacroEditorPage::Btn_CancelClick() {
    host_.setPicture("Img_Cancel", "MacroBtnS_03");
    if (!editor_.insertPanelOpen() || insertRecording_) return;
    // The editor is reloaded from the slot as stored, which drops every insertion made while the
    // panel was open. The list is then scrolled back to the top row saved when the panel opened.
    closeInsertPanel();
    // Every uncompiled insertion goes; the stored content is what the list showed at opening.
    editor_.cancelInsert(library_.decodePCMacro(editSlot_));
    renderList();
    if (QListWidgetItem* top = eventList()->item(editor_.topRow()))
        eventList()->scrollToItem(top, QAbstractItemView::PositionAtTop);
}

void MacroEditorPage::closeInsertPanel() {
    // The keyboard is handed back to the event list while the insert group is still shown, before
    // the group and its base picture hide.
    keyboardBackBeforeClosing(host_.controls().find("Gb_Insert"), eventList());
    host_.controls().find("Gb_Insert")->hide();
    host_.controls().find("Img_InsertBase")->hide();
    editor_.closeInsertPanel();
    setEnabled("LB_MacroName", true);
    setEnabled("Btn_Start", true);
    host_.controls().find("Gb_Delay")->show();
}

}  // namespace kvr
