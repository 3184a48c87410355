/*
 * Runs the macro tab: the PC macro library list (library_), the mouse's macro list and the event
 * list of the macro shown, plus the context panels that act on them. Most work is done in click
 * handlers: naming through MacroNameDialog, import and export of library files, copying an entry
 * to the mouse, deletion with a confirmation, and saving and loading profiles as binary blocks or
 * TOML text. The page's controls may not exist yet, so many methods check made() first;
 * controlsMade connects the handlers, styles the lists and fills them once page 4 is built. The
 * event list is handed to events_ when one is set and filled directly otherwise. decodePCMacro,
 * storePCMacro, mayReplacePCMacro and setMacroDirty give events_ access to the library. A single
 * event filter paints the panels and turns list keys and clicks into the same selection handlers.
 */
#include "gui/pages/macro_page.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <span>

#include "gui/dialogs.h"
#include "gui/keyboard.h"
#include "gui/skin.h"
#include "gui/skin_widgets.h"
#include "gui/window_controls.h"
#include "base/layout_state.h"
#include "base/file_io.h"
#include "base/resources.h"
#include "config/mouse_config.h"
#include "config/setting_words.h"
#include "cycle/device_macros.h"
#include "cycle/profile_file.h"
#include "device/pacer.h"
#include "gui/pages/macro_name_dialog.h"

namespace kvr {

namespace {

constexpr const char* kPcList = "LB_PCMacroName";
constexpr const char* kDeviceList = "LB_MacroName";
constexpr const char* kEventList = "LB_macro";
// The order matters: panel i belongs to list i in hideMenus' owners array (PC list, mouse list,
// event list).
constexpr const char* kPanels[] = {"Pnl_PCMacro", "Pnl_DevMacro", "Pnl_DevContent"};

// The lists' scroll bars in the skin's colours.
const char* const kScrollBarStyle =
    "QScrollBar:vertical { background: #0d0e11; width: 10px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #4a1a1f; min-height: 20px; border-radius: 4px; }"
    "QScrollBar::handle:vertical:hover { background: #8c1a22; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// These are the fill and the one-pixel border that eventFilter paints under each context panel's
// entries.
const QColor kPanelBack(29, 31, 37);
const QColor kPanelBorder(179, 32, 42);

// An empty span is returned when the resource is missing. CheckPCMacro receives it either way.
std::span<const std::uint8_t> builtInLibrary() {
    if (auto data = findResource(kDefaultLibraryResource)) return *data;
    return {};
}

// QString::toStdString gives UTF-8, so names outside ASCII reach the filesystem as UTF-8 bytes.
std::filesystem::path chosenPath(const QString& file) { return file.toStdString(); }

// A profile named "*.toml" is the settings as text; any other name is the mouse's blocks.
bool isTextProfile(const std::filesystem::path& file) {
    // The extension is lowercased first, so "profile.TOML" is also read and written as text.
    return lower(file.extension().string()) == ".toml";
}

// The text of an event row: the event's name, or the delay with its unit.
QString eventRowText(const MacroLine& line) {
    // Characters 0 and 1 are never shown. A kind of '0' shows the rest with " ms", so "0 150"
    // becomes "150 ms". Other lines of 12 characters or fewer show everything from index 2. Longer
    // lines lose their last 10 characters: a 20-character line shows the 8 characters at indexes
    // 2–9.
    if (line.size() < 2) return {};
    if (line[0] == '0') return QString::fromStdString(line.substr(2)) + " ms";
    if (line.size() <= 12) return QString::fromStdString(line.substr(2));
    return QString::fromStdString(line.substr(2, line.size() - 12));
}

QIcon eventIcon(char kind) {
    // The icons are decoded once, on the first call, and kept for the life of the program.
    static const QIcon icons[] = {
        QIcon(QPixmap::fromImage(decodeBuiltInPicture("MacroIconDelay").value_or(QImage()))),
        QIcon(QPixmap::fromImage(decodeBuiltInPicture("MacroIconPress").value_or(QImage()))),
        QIcon(QPixmap::fromImage(decodeBuiltInPicture("MacroIconRelease").value_or(QImage()))),
    };
    // Only kinds '0' to '2' have an icon; any other first character gets an empty icon.
    if (kind < '0' || kind > '2') return {};
    return icons[kind - '0'];
}

// Where a context panel of `size` opens for a click at `at` (in `page`): below and to the right
// of the pointer, as a menu does, unless that would run past the window's visible shape; then
// above or to the left of it, and never beyond the shape's bounds.
QPoint menuPosition(QSize size, QPoint at, const QWidget* page) {
    const QWidget* window = page->window();
    // A window without a mask counts as its whole rectangle.
    const QRegion shape = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
    // The shape's bounding box is moved into page coordinates so it can be compared with `at`.
    const QRect bounds(page->mapFrom(window, shape.boundingRect().topLeft()),
                       shape.boundingRect().size());
    auto visible = [&](QPoint topLeft) {
        const QRect r(page->mapTo(window, topLeft), size);
        // A placement counts as visible only when nothing of the panel's rectangle lies outside
        // the shape.
        return QRegion(r).subtracted(shape).isEmpty();
    };
    const QPoint above(0, size.height()), left(size.width(), 0);
    // The candidates are tried in this order. For a 130×90 panel and a click at (500, 400), they
    // are (500, 400), then (500, 310) above, then (370, 400) to the left, then (370, 310).
    const QPoint candidates[] = {at, at - above, at - left, at - above - left};
    for (const QPoint& c : candidates)
        if (visible(c)) return c;
    // Nowhere whole: moved inside the shape's bounds, its top-left corner kept in if it is larger.
    const int x = std::max(bounds.left(), std::min(at.x(), bounds.right() + 1 - size.width()));
    const int y = std::max(bounds.top(), std::min(at.y(), bounds.bottom() + 1 - size.height()));
    return {x, y};
}

// A file type of the file dialogs: the name the owner reads and the files' extension.
struct FileKind {
    const char* nameKey;
    const char* extension;
};
// The mouse's blocks come first; profiles also come as readable text, the form kvr5507ctl
// exports.
constexpr FileKind kProfileKinds[] = {{"Str146", "bin"}, {"Str147", "toml"}};
// Macros are only read and written as the binary format.
constexpr FileKind kMacroKinds[] = {{"Str148", "bin"}};

// The dialogs' filter of these kinds in the window's language: "Perfil(*.bin)|*.bin|...".
QString fileFilter(const PageHost& host, std::span<const FileKind> kinds) {
    // Each kind adds a caption and a bare pattern, joined by '|'. Two kinds give
    // "A(*.bin)|*.bin|B(*.toml)|*.toml".
    QStringList parts;
    for (const FileKind& k : kinds) {
        const QString pattern = QString("*.") + k.extension;
        parts << host.messageText(k.nameKey) + "(" + pattern + ")" << pattern;
    }
    return parts.join('|');
}

}  // namespace

// library_ is built empty and then given the built-in library, so there are entries before any
// file is used.
MacroPage::MacroPage(PageHost& host, ButtonModel& buttons, DeviceMacros& deviceMacros,
                     ProfileFiles& profileFiles)
    : WindowPage(host),
      buttons_(buttons),
      library_({}),
      deviceMacros_(deviceMacros),
      profileFiles_(profileFiles) {
    library_.CheckPCMacro(builtInLibrary());
    WindowControls& c = host_.controls();
    // Save and Load Profile are on every page, made with the window.
    for (int p = 1; p <= 4; ++p) {
        if (CaptionLabel* save = c.caption(QString("Btn_Save_%1").arg(p)))
            connect(save, &CaptionLabel::clicked, this, &MacroPage::Btn_Save_0Click);
        if (CaptionLabel* load = c.caption(QString("Btn_Load_%1").arg(p)))
            connect(load, &CaptionLabel::clicked, this, &MacroPage::Btn_Load_0Click);
    }
}

// This is the test used throughout before touching page 4's widgets.
bool MacroPage::made() const { return host_.controls().made(kPage); }

// events_ is told first, so the event list's own connections exist before the lists below are
// filled.
void MacroPage::controlsMade(int page) {
    if (page != kPage) return;
    if (events_) events_->controlsMade(page);
    WindowControls& c = host_.controls();
    // A caption that is not found is skipped without any error.
    const auto on = [&](const char* name, void (MacroPage::*handler)()) {
        if (CaptionLabel* label = c.caption(name))
            connect(label, &CaptionLabel::clicked, this, handler);
    };
    on("Btn_NewMacro", &MacroPage::Btn_NewMacroClick);
    on("Btn_NewName", &MacroPage::Btn_NewNameClick);
    on("Btn_DelPCMacro", &MacroPage::Btn_DelPCMacroClick);
    on("Btn_ImportOne", &MacroPage::Btn_ImportOneClick);
    on("Btn_Import", &MacroPage::Btn_ImportClick);
    on("Btn_ExportOne", &MacroPage::Btn_ExportOneClick);
    on("Btn_Export", &MacroPage::Btn_ExportClick);
    on("Btn_AddMacro", &MacroPage::Btn_AddMacroClick);
    on("Btn_DelMacro", &MacroPage::Btn_DelMacroClick);
    on("Btn_DevExport", &MacroPage::Btn_DevExportClick);

    // The row height comes from the layout state and is written into the style sheet on top of the
    // field style.
    const int itemHeight = host_.layoutState().values().MacroNameHeight;
    for (const char* name : {kPcList, kDeviceList}) {
        QListWidget* l = list(name);
        l->setUniformItemSizes(true);
        l->setStyleSheet(WindowControls::fieldStyle(l) +
                         QString("QListWidget::item { height: %1px; }").arg(itemHeight));
    }
    for (const char* name : {kPcList, kDeviceList, kEventList}) {
        QListWidget* l = list(name);
        l->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        // The filter goes on the viewport to receive mouse presses, and on the list itself to
        // receive keys.
        l->viewport()->installEventFilter(this);
        l->installEventFilter(this);
    }
    list(kEventList)->setIconSize(QSize(16, 16));
    for (const char* name : kPanels) {
        c.find(name)->installEventFilter(this);
        arrowsMoveAmongEntries(c.find(name));
    }
    // The panels are sized before any of them can open.
    fitPanels();
    // A click on an event row closes any open context panel.
    connect(list(kEventList), &QListWidget::itemClicked, this, [this] { hideMenus(); });
    RefreshPCMacroName();
    fillDeviceList();
    // This applies a showMacroButtons call that arrived before the page was made.
    if (macroButtonsShown_) showMacroButtons();
}

MacroPage::~MacroPage() {
    // nameDialog_ is read through data(). The test skips a dialog that is already gone, for
    // instance one that deleted itself when closed.
    if (nameDialog_) delete nameDialog_.data();
}

QListWidget* MacroPage::list(const char* name) const {
    return host_.controls().get<QListWidget>(name);
}

int MacroPage::selectedRow(const char* name) const {
    const QList<QListWidgetItem*> selected = list(name)->selectedItems();
    // With single selection there is at most one selected row; -1 means none.
    return selected.isEmpty() ? -1 : list(name)->row(selected.first());
}

void MacroPage::selectRow(const char* name, int row) {
    QListWidget* l = list(name);
    // The selection is cleared first. An out-of-range row, such as -1 or count(), therefore leaves
    // nothing selected.
    l->clearSelection();
    if (row < 0 || row >= l->count()) return;
    l->setCurrentRow(row);
    l->item(row)->setSelected(true);
}

void MacroPage::useLibraryFile(const std::filesystem::path& file) {
    // The previous library is replaced before the new file is checked. A file that cannot be read
    // is reported, and the library keeps whatever CheckPCMacro made of it.
    library_ = PCMacroLibrary(file);
    const LibraryResult result = library_.CheckPCMacro(builtInLibrary());
    reportUnreadFile(result, library_.path());
}

std::vector<std::string> MacroPage::deviceMacroNames() { return deviceMacros().table().names(); }

void MacroPage::languageChanged() {
    // An open name dialog is closed, because its captions were read in the old language when it
    // opened.
    if (nameDialog_) nameDialog_->close();
    if (!made()) return;
    if (events_) events_->languageChanged();
    fitPanels();
}

void MacroPage::fitPanels() {
    constexpr int kMinWidth = 130;
    constexpr int kPadding = 10;
    for (const char* name : kPanels) {
        QWidget* panel = host_.controls().find(name);
        const QList<CaptionLabel*> entries =
            panel->findChildren<CaptionLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // Every entry in a panel gets the same width: the larger of 130 and the widest caption
        // plus 10 on each side. A 150-pixel caption gives 170.
        int width = kMinWidth;
        for (CaptionLabel* e : entries)
            width = std::max(width, e->fontMetrics().horizontalAdvance(e->text()) + 2 * kPadding);
        for (CaptionLabel* e : entries) {
            // The layout fills each entry with the list colour, which would hide the plate.
            e->setAutoFillBackground(false);
            e->setIndent(kPadding);
            e->resize(width, e->height());
        }
        panel->resize(width, panel->height());
    }
}

void MacroPage::hideMenus() {
    const char* const owners[] = {kPcList, kDeviceList, kEventList};
    // findMade returns nothing before the page exists, so this does nothing then.
    for (std::size_t i = 0; i < std::size(kPanels); ++i) {
        if (QWidget* w = host_.controls().findMade(kPanels[i])) {
            keyboardBackBeforeClosing(w, host_.controls().findMade(owners[i]));
            w->hide();
        }
    }
}

void MacroPage::deviceLost() { clearEventList(); }

void MacroPage::clearEventList() {
    // The lines of a recording that is still running stay until it stops.
    if (events_ && events_->recorder().recording()) return;
    if (events_)
        events_->clearLines();
    else if (made())
        list(kEventList)->clear();
}

void MacroPage::showMacroButtons() {
    // The flag is kept so that controlsMade can show the buttons if the page is not made yet.
    macroButtonsShown_ = true;
    if (!made()) return;
    for (const char* b : {"Btn_NewName", "Btn_NewMacro", "Btn_DelMacro"})
        host_.controls().find(b)->show();
}

void MacroPage::clearMacroTexts() {
    // lines_ is cleared even when the page is not made, so no decoded lines are left over.
    lines_.clear();
    if (!made()) return;
    for (const char* m : {"mmo_macro", "mmo_wrscript"})
        host_.controls().get<QPlainTextEdit>(m)->clear();
}

QString MacroPage::hexText() const {
    // Nothing was shown on a page never made.
    if (!made()) return {};
    return host_.controls().get<QPlainTextEdit>("mmo_wrscript")->toPlainText();
}

void MacroPage::clearShownMacro() {
    clearEventList();
    clearMacroTexts();
}

void MacroPage::RefreshPCMacroName() {
    // The list is rebuilt from the library and scrolled to the last entry. New is disabled once
    // the library is full.
    if (!made()) return;
    QListWidget* l = list(kPcList);
    l->clear();
    for (const std::string& name : library_.names()) l->addItem(qText(name));
    l->scrollToBottom();
    if (CaptionLabel* add = host_.controls().caption("Btn_NewMacro"))
        add->setEnabled(!library_.full());
}

// Any change to the mouse's macros clears the shown events and tells listeners through
// deviceMacrosChanged.
void MacroPage::RefreshMacroName2() {
    fillDeviceList();
    clearEventList();
    emit deviceMacrosChanged();
}

void MacroPage::fillDeviceList() {
    if (!made()) return;
    QListWidget* devices = list(kDeviceList);
    devices->clear();
    for (const std::string& name : deviceMacroNames()) devices->addItem(qText(name));
}

void MacroPage::showContent(const MacroContent& content, bool fromLibrary) {
    // Only the first macroLength bytes are shown in hex; the rest of the content is left out.
    const std::size_t length = macroLength(content);
    host_.controls()
        .get<QPlainTextEdit>("mmo_wrscript")
        ->setPlainText(QString::fromStdString(hexBytes(std::span(content).first(length))));
    const DecodedMacro decoded = DecodeMacroContent(content, host_.cycle().macroSupport());
    lines_ = decoded.lines;
    delayMode_ = decoded.mode;
    QStringList text;
    for (const MacroLine& line : lines_) text << qText(line);
    host_.controls().get<QPlainTextEdit>("mmo_macro")->setPlainText(text.join('\n'));
    // With an event editor, the lines go to it along with whether they may be edited. Without one,
    // the list is filled here.
    if (events_) {
        events_->showLines(lines_, fromLibrary);
        return;
    }
    QListWidget* events = list(kEventList);
    // Row 0 is skipped as the header line, so the rows are the events. The last row becomes
    // current.
    for (std::size_t i = 1; i < lines_.size(); ++i) {
        auto* row = new QListWidgetItem(eventIcon(lines_[i][0]), eventRowText(lines_[i]));
        events->addItem(row);
    }
    if (events->count() > 0) events->setCurrentRow(events->count() - 1);
}

MacroLines MacroPage::decodePCMacro(int slot) {
    // A slot out of range decodes to a header alone, {"00"}, which callers treat as an empty
    // macro.
    if (slot < 0 || static_cast<std::size_t>(slot) >= library_.count()) return {"00"};
    return DecodeMacroContent(library_.slot(static_cast<std::size_t>(slot)).content,
                              host_.cycle().macroSupport())
        .lines;
}

bool MacroPage::mayReplacePCMacro(int slot) {
    // A header alone is an empty macro: nothing to lose.
    if (decodePCMacro(slot).size() <= 1) return true;
    const QStringList buttons = {host_.messageText("Str117"), host_.messageText("Str118")};
    const std::string name = library_.name(static_cast<std::size_t>(slot));
    // The result is true only when the first button (Str117) is chosen; any other answer keeps the
    // entry.
    return host_.dialogs().ask(host_.titleText(), host_.messageText("Str145").arg(qText(name)),
                               buttons, 1, 1) == 0;
}

bool MacroPage::storePCMacro(int slot, const MacroLines& lines) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= library_.count()) return false;
    // A failed compile gets the Str103 message. A file error gets Str110 with the library's error
    // text. Any other result that is not Done returns false with no message.
    const std::optional<CompiledMacro> compiled = CompileMacroLines(lines);
    if (!compiled) {
        host_.dialogs().message(host_.titleText(), host_.messageText("Str103"));
        return false;
    }
    const LibraryResult result = library_.setContent(static_cast<std::size_t>(slot), compiled->content);
    if (result == LibraryResult::FileError) showFileError("Str110", library_.error());
    if (result != LibraryResult::Done) return false;
    // On success both text boxes show what was stored: the compiled hex and the given lines.
    host_.controls().get<QPlainTextEdit>("mmo_wrscript")->setPlainText(qText(compiled->hexText));
    QStringList text;
    for (const MacroLine& line : lines) text << qText(line);
    host_.controls().get<QPlainTextEdit>("mmo_macro")->setPlainText(text.join('\n'));
    return true;
}

void MacroPage::setMacroDirty() { host_.cycle().setMacroDirty(true); }

void MacroPage::LB_PCMacroNameClick() {
    hideMenus();
    // A running recording keeps its lines; it goes to the entry it started with.
    if (events_ && events_->recorder().recording()) return;
    clearShownMacro();
    const int row = selectedRow(kPcList);
    if (row < 0 || static_cast<std::size_t>(row) >= library_.count()) return;
    const MacroContent& content = library_.slot(static_cast<std::size_t>(row)).content;
    // An entry with a length of 1 or less leaves the cleared view empty.
    if (macroLength(content) <= 1) return;
    showContent(content, true);
}

void MacroPage::LB_MacroNameClick() {
    hideMenus();
    clearShownMacro();
    const int row = selectedRow(kDeviceList);
    const DeviceMacroTable& table = deviceMacros().table();
    // A macro is shown only if the mouse supports macros and the row has an address in the table.
    if (row < 0 || !deviceMacros().macroSupport() || !table.address(static_cast<std::size_t>(row)))
        return;
    showContent(table.slot(static_cast<std::size_t>(row)).content, false);
}

void MacroPage::openNameDialog(NameRequest request) {
    // The request is remembered for ApplyMacroName. An open dialog is closed first, so only one is
    // ever live.
    nameRequest_ = request;
    if (nameDialog_) nameDialog_->close();
    QWidget* owner = host_.controls().page(4)->window();
    // Captions of the current language, read when the dialog opens.
    const TextLookup texts = host_.layoutState().languageText();
    // The three texts are the title, the confirm caption and the cancel caption, in
    // MacroNameDialog::Texts order.
    nameDialog_ = new MacroNameDialog(
        {qText(texts("Str510")), qText(texts("Str511")), qText(texts("Str512"))}, owner);
    connect(nameDialog_.data(), &MacroNameDialog::confirmed, this, &MacroPage::ApplyMacroName);
    nameDialog_->show();
}

void MacroPage::Btn_NewMacroClick() {
    hideMenus();
    if (library_.full()) return;
    clearShownMacro();
    openNameDialog(NameRequest::NewMacro);
}

void MacroPage::Btn_NewNameClick() {
    if (selectedRow(kPcList) < 0) return;
    hideMenus();
    openNameDialog(NameRequest::Rename);
}

void MacroPage::ApplyMacroName(const QString& name) {
    // An empty name leaves the request pending. Any other name clears it, so a second confirm does
    // nothing, and a None request leaves the result at NoSuchEntry and returns.
    if (name.isEmpty()) return;
    const NameRequest request = nameRequest_;
    nameRequest_ = NameRequest::None;
    const std::string text = name.toStdString();
    LibraryResult result = LibraryResult::NoSuchEntry;
    int select = -1;
    if (request == NameRequest::Rename) {
        select = selectedRow(kPcList);
        if (select < 0) return;
        result = library_.rename(static_cast<std::size_t>(select), text);
    } else if (request == NameRequest::NewMacro) {
        // The new entry's row is the count before adding. With 3 entries, the new one is selected
        // at row 3.
        select = static_cast<int>(library_.count());
        result = library_.addEntry(text);
    }
    // A name already in use gets the Str106 message and changes nothing.
    if (result == LibraryResult::Duplicate) {
        host_.dialogs().message(host_.titleText(), host_.messageText("Str106"));
        return;
    }
    if (result == LibraryResult::FileError) showFileError("Str110", library_.error());
    if (result != LibraryResult::Done) return;
    RefreshPCMacroName();
    selectRow(kPcList, select);
}

bool MacroPage::confirmDelete(const std::string& name) {
    // A deletion has no undo: asked first, No by default, as Reset is.
    const QStringList buttons = {host_.messageText("Str117"), host_.messageText("Str118")};
    // The result is true only for the first button. The default answer, button 1, keeps the entry.
    return host_.dialogs().ask(host_.titleText(), host_.messageText("Str142").arg(qText(name)),
                               buttons, 1, 1) == 0;
}

void MacroPage::Btn_DelPCMacroClick() {
    const int row = selectedRow(kPcList);
    if (row < 0) return;
    hideMenus();
    if (!confirmDelete(library_.name(static_cast<std::size_t>(row)))) return;
    clearShownMacro();
    const LibraryResult result = library_.remove(static_cast<std::size_t>(row));
    if (result == LibraryResult::FileError) showFileError("Str110", library_.error());
    RefreshPCMacroName();
    // The row above the deleted one is selected. Deleting row 0 selects the new row 0, if any
    // entries are left.
    if (library_.count() > 0) selectRow(kPcList, std::max(row - 1, 0));
}

void MacroPage::Btn_ImportOneClick() {
    // Nothing happens once count + 1 reaches kPCMacroSlots.
    if (library_.count() + 1 >= kPCMacroSlots) return;
    const QString file = host_.dialogs().openFileName(fileFilter(host_, kMacroKinds));
    if (file.isEmpty()) return;
    hideMenus();
    clearShownMacro();
    std::size_t index = 0;
    // importOne writes the new entry's row into index, and that row is then selected.
    const LibraryResult result = library_.importOne(chosenPath(file), &index);
    if (result == LibraryResult::Duplicate) {
        host_.dialogs().message(host_.titleText(), host_.messageText("Str106"));
        return;
    }
    // A read error or a refusal is reported, and the list is left as it was.
    if (reportUnreadFile(result, chosenPath(file))) return;
    RefreshPCMacroName();
    selectRow(kPcList, static_cast<int>(index));
}

void MacroPage::Btn_ImportClick() {
    const QString file = host_.dialogs().openFileName(fileFilter(host_, kMacroKinds));
    if (file.isEmpty()) return;
    hideMenus();
    clearShownMacro();
    const LibraryResult result = library_.importAll(chosenPath(file));
    if (reportUnreadFile(result, chosenPath(file))) return;
    RefreshPCMacroName();
}

void MacroPage::Btn_ExportOneClick() {
    const int row = selectedRow(kPcList);
    if (row < 0) return;
    hideMenus();
    const QString file = host_.dialogs().saveFileName(fileFilter(host_, kMacroKinds));
    if (file.isEmpty()) return;
    // withBinExtension makes sure the written file has the binary extension.
    if (library_.exportOne(static_cast<std::size_t>(row), withBinExtension(chosenPath(file))) ==
        LibraryResult::FileError)
        showFileError("Str110", library_.error());
}

void MacroPage::Btn_ExportClick() {
    const QString file = host_.dialogs().saveFileName(fileFilter(host_, kMacroKinds));
    if (file.isEmpty()) return;
    hideMenus();
    if (library_.exportAll(withBinExtension(chosenPath(file))) == LibraryResult::FileError)
        showFileError("Str110", library_.error());
}

void MacroPage::Btn_AddMacroClick() {
    const int row = selectedRow(kPcList);
    if (row < 0 || !deviceMacros().macroSupport()) return;
    clearShownMacro();
    hideMenus();
    const auto index = static_cast<std::size_t>(row);
    // The entry is passed with its row plus one.
    const AddToMouseOutcome outcome = deviceMacros().Btn_AddMacroClick(library_.slot(index), index + 1);
    if (outcome.refusal) {
        showRefusal(library_.path(), *outcome.refusal);
        return;
    }
    // NoFreeSlot returns without any message.
    if (outcome.result == AddMacroResult::NoFreeSlot) return;
    if (outcome.result == AddMacroResult::Duplicate) {
        host_.dialogs().message(host_.titleText(), host_.messageText("Str106"));
        return;
    }
    // AreaFull still refreshes the mouse list before the Str103 message, so whatever was added is
    // shown.
    RefreshMacroName2();
    if (outcome.result == AddMacroResult::AreaFull)
        host_.dialogs().message(host_.titleText(), host_.messageText("Str103"));
    list(kDeviceList)->scrollToBottom();
}

void MacroPage::Btn_DelMacroClick() {
    const int row = selectedRow(kDeviceList);
    if (row < 0) return;
    hideMenus();
    if (!confirmDelete(deviceMacros().table().name(static_cast<std::size_t>(row)))) return;
    clearShownMacro();
    if (!deviceMacros().Btn_DelMacroClick(static_cast<std::size_t>(row))) return;
    RefreshMacroName2();
    selectRow(kDeviceList, std::max(row - 1, 0));
    // The button assignments are re-read after a mouse macro is deleted.
    emit buttonsChanged();
}

void MacroPage::Btn_DevExportClick() {
    const QString file = host_.dialogs().saveFileName(fileFilter(host_, kMacroKinds));
    if (file.isEmpty()) return;
    hideMenus();
    const FileResult saved = profileFiles().exportDeviceMacros(withBinExtension(chosenPath(file)));
    if (!saved) showFileError("Str110", saved.error);
}

bool MacroPage::pressSaveLoad(const char* button) {
    host_.hideAllMenus();
    // Both the Save and Load buttons call this with their own name, and it sets the picture on
    // pages 1 to 4.
    for (int p = 1; p <= 4; ++p)
        host_.setPicture(QString("Img_%1_%2").arg(button).arg(p), "SetS_02");
    // Without an open mouse, Str020 is shown and no file dialog opens.
    if (host_.mouseOpen()) return true;
    host_.dialogs().message(QString(), host_.messageText("Str020"));
    return false;
}

void MacroPage::Btn_Save_0Click() {
    if (!pressSaveLoad("Save")) return;
    const QString file = host_.dialogs().saveFileName(fileFilter(host_, kProfileKinds));
    if (file.isEmpty()) return;
    // A name ending in .toml is saved as settings text; anything else is saved as binary blocks
    // with the extension added.
    if (isTextProfile(chosenPath(file))) {
        saveTextProfile(chosenPath(file));
        return;
    }
    const FileResult saved = profileFiles().save(withBinExtension(chosenPath(file)));
    if (!saved) showFileError("Str110", saved.error);
}

void MacroPage::Btn_Load_0Click() {
    if (!pressSaveLoad("Load")) return;
    const QString file = host_.dialogs().openFileName(fileFilter(host_, kProfileKinds));
    if (file.isEmpty()) return;
    if (isTextProfile(chosenPath(file))) {
        loadTextProfile(chosenPath(file));
        return;
    }
    const ProfileLoad loaded = profileFiles().load(chosenPath(file));
    // A read failure gets Str111. A refusal names the file and its fault. Only a full load emits
    // buttonsChanged.
    if (!loaded.read) {
        showFileError("Str111", loaded.read.error);
        return;
    }
    if (loaded.refusal) {
        showRefusal(chosenPath(file), *loaded.refusal);
        return;
    }
    emit buttonsChanged();
}

void MacroPage::saveTextProfile(const std::filesystem::path& file) {
    // The text comes from the current settings and the mouse's macros, and the file is written
    // atomically.
    const std::string text = configText(mouseConfig({host_.cycle(), deviceMacros()}));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const FileResult saved = writeFileAtomically(file, {bytes, text.size()});
    if (!saved) showFileError("Str110", saved.error);
}

void MacroPage::loadTextProfile(const std::filesystem::path& file) {
    const ConfigFileText read = readConfigFile(file);
    // A file that is too large is not handled as a read error. It goes on to the refusal message
    // below, with read.error as the reason.
    if (!read.error.empty() && !read.tooLarge) {
        showFileError("Str111", read.error);
        return;
    }
    // Refused as a whole, with the place of the first fault: nothing on the pages changes.
    QString place = QString::fromStdString(file.string());
    QString reason = QString::fromStdString(read.error);
    if (!read.tooLarge) {
        const auto applied =
            applyConfigText(read.text, file.string(), {host_.cycle(), deviceMacros()});
        const auto* error = std::get_if<ConfigError>(&applied);
        if (!error) {
            // As a loaded binary profile: the pages show it from the images, and the next Apply
            // writes it, the macro area with it.
            profileFiles().DataBufToMemo_OnClick();
            profileFiles().MemoToDataBuf_OnClick();
            emit buttonsChanged();
            return;
        }
        // The place becomes "file:line:column", for example "macros.toml:12:5".
        place += QString(":%1:%2").arg(error->line).arg(error->column);
        reason = QString::fromStdString(error->message);
    }
    host_.dialogs().message(host_.titleText(), host_.messageText("Str140").arg(place, reason));
}

void MacroPage::showFileError(const char* key, const std::string& error) {
    host_.dialogs().message(host_.titleText(),
                            host_.messageText(key) + "\n" + QString::fromStdString(error));
}

bool MacroPage::reportUnreadFile(LibraryResult result, const std::filesystem::path& file) {
    if (result == LibraryResult::FileError) showFileError("Str111", library_.error());
    if (result == LibraryResult::Refused) showRefusal(file, library_.refusal());
    // Returns true exactly when a message was shown, so callers stop there.
    return result == LibraryResult::FileError || result == LibraryResult::Refused;
}

void MacroPage::showRefusal(const std::filesystem::path& file, const FileRefusal& refusal) {
    const std::string message =
        refusalMessage(file.string(), refusal, [this](std::string_view key) {
            return host_.messageText(std::string(key).c_str()).toStdString();
        });
    host_.dialogs().message(host_.titleText(), QString::fromStdString(message));
}

bool MacroPage::isPanel(QObject* object) const {
    for (const char* name : kPanels)
        if (object == host_.controls().findMade(name)) return true;
    return false;
}

bool MacroPage::eventFilter(QObject* watched, QEvent* event) {
    // The panel's paint is consumed after drawing the plate; the entries are child widgets and
    // paint themselves.
    if (event->type() == QEvent::Paint && isPanel(watched)) {
        // The context panels draw their own plate under their buttons.
        auto* panel = static_cast<QWidget*>(watched);
        QPainter painter(panel);
        painter.fillRect(panel->rect(), kPanelBack);
        painter.setPen(kPanelBorder);
        painter.drawRect(panel->rect().adjusted(0, 0, -1, -1));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Only the three lists' key presses are handled. Keys sent to the panels pass through.
        for (const char* name : {kPcList, kDeviceList, kEventList})
            if (watched == list(name)) return listKey(list(name), static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    for (const char* name : {kPcList, kDeviceList, kEventList}) {
        QListWidget* l = list(name);
        l->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
        // Only mouse events on a list's viewport reach listMouseEvent.
        if (watched == l->viewport()) return listMouseEvent(l, static_cast<QMouseEvent*>(event));
    }
    return false;
}

bool MacroPage::listKey(QListWidget* l, QKeyEvent* event) {
    const bool pcList = l == list(kPcList);
    const bool deviceList = l == list(kDeviceList);
    const int key = event->key();
    // The context panel of the list, beside its current row: the menu key, or Shift+F10.
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        hideMenus();
        // The current row is selected first, so contextPanelOf sees a selection.
        if (l->currentItem() != nullptr) l->currentItem()->setSelected(true);
        const char* panel = contextPanelOf(l);
        if (panel == nullptr) return true;
        QWidget* p = host_.controls().find(panel);
        QWidget* page = host_.controls().page(4);
        const QRect row = l->currentItem() ? l->visualItemRect(l->currentItem()) : QRect();
        // With no current row, the panel opens at (8, 8) in the viewport.
        const QPoint at = l->viewport()->mapTo(page, row.isValid() ? row.center() : QPoint(8, 8));
        p->move(at);
        p->show();
        p->raise();
        const QList<CaptionLabel*> entries =
            p->findChildren<CaptionLabel*>(QString(), Qt::FindDirectChildrenOnly);
        CaptionLabel* first = nullptr;
        for (CaptionLabel* e : entries)
            if (e->isVisibleTo(p) && e->isEnabled() && (!first || e->y() < first->y())) first = e;
        if (first) first->setFocus(Qt::OtherFocusReason);
        return true;
    }
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        default:
            return false;
    }
    // The row the arrows move to is chosen as a click on it would choose it, once the list moved.
    if (pcList) list(kDeviceList)->clearSelection();
    if (deviceList) list(kPcList)->clearSelection();
    // The click handler is queued so it runs after Qt has moved the selection. Returning false
    // lets the list move it.
    if (pcList)
        QMetaObject::invokeMethod(this, &MacroPage::LB_PCMacroNameClick, Qt::QueuedConnection);
    if (deviceList)
        QMetaObject::invokeMethod(this, &MacroPage::LB_MacroNameClick, Qt::QueuedConnection);
    return false;
}

const char* MacroPage::contextPanelOf(QListWidget* l) const {
    if (l == list(kPcList)) return "Pnl_PCMacro";
    // The mouse list needs a selected row. The event list needs both a selected PC entry and a
    // selected event.
    if (l == list(kDeviceList) && selectedRow(kDeviceList) >= 0) return "Pnl_DevMacro";
    if (l == list(kEventList) && selectedRow(kPcList) >= 0 && selectedRow(kEventList) >= 0)
        return "Pnl_DevContent";
    return nullptr;
}

bool MacroPage::listMouseEvent(QListWidget* l, QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    QListWidgetItem* under = l->itemAt(at);
    const bool pcList = l == list(kPcList);
    const bool deviceList = l == list(kDeviceList);

    if (event->type() == QEvent::MouseButtonPress) {
        // A press in one name list leaves no name selected in the other.
        if (pcList) list(kDeviceList)->clearSelection();
        if (deviceList) list(kPcList)->clearSelection();
        // A press on empty space clears that list's selection, closes any panel, moves the focus
        // to the event list and is consumed.
        if (!under) {
            l->clearSelection();
            hideMenus();
            list(kEventList)->setFocus();
            return true;
        }
        if (event->button() == Qt::RightButton) {
            // The right button selects the row under the pointer as a left click would.
            l->setCurrentItem(under);
            under->setSelected(true);
            if (pcList) LB_PCMacroNameClick();
            if (deviceList) LB_MacroNameClick();
            return true;
        }
        // A left press is passed on so Qt selects the row; the handler then runs after the
        // release.
        return false;
    }

    // Release.
    if (event->button() == Qt::LeftButton) {
        if (under && pcList)
            QMetaObject::invokeMethod(this, &MacroPage::LB_PCMacroNameClick, Qt::QueuedConnection);
        if (under && deviceList)
            QMetaObject::invokeMethod(this, &MacroPage::LB_MacroNameClick, Qt::QueuedConnection);
        return false;
    }
    if (event->button() != Qt::RightButton) return false;
    const char* panel = contextPanelOf(l);
    // A list with no panel for its state swallows the right-click.
    if (!panel) return true;
    QWidget* p = host_.controls().find(panel);
    QWidget* page = host_.controls().page(4);
    // The pointer's desktop position is converted into page coordinates, and menuPosition keeps
    // the panel inside the window's shape.
    p->move(menuPosition(p->size(), page->mapFromGlobal(event->globalPosition().toPoint()), page));
    p->show();
    p->raise();
    return true;
}

}  // namespace kvr
