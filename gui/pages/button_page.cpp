/*
 * Drives page 1's nine button labels and the function menus they open, the fire-key repeat and
 * delay fields on kFireKeyPage, and the macro list. Clicking a label selects that button in
 * ButtonModel and opens Pnl_Main at the label. Pointing at or focusing a group entry opens its
 * submenu or the macro list beside the main menu. Clicking a choosing entry or a macro row hands
 * the choice to ButtonModel with the cycle's data buffer, then rewrites the captions. One event
 * filter serves the labels, the entries and the list: it records whether a label was opened by
 * key, so focus can enter the menu, and it gives arrow, Enter and Escape navigation. Menu style
 * sheets are applied once, at the first opening.
 */
#include "gui/pages/button_page.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>
#include <utility>

#include "gui/digit_filter.h"
#include "gui/skin_widgets.h"
#include "gui/window_controls.h"
#include "base/layout_state.h"
#include "buttons/function_menu.h"
#include "gui/pages/key_combination_dialog.h"
#include "cycle/data_buf_ui.h"
#include "cycle/device_macros.h"
#include "cycle/read_write_cycle.h"
#include "device/pacer.h"
#include "macros/macro_links.h"

namespace kvr {

namespace {

// Lit entries use the same teal as the macro list's hover rule.
const QColor kHighlight(0, 128, 128);
// The menu panels are dark; an entry that is not pointed at reads in the skin's light grey.
const QColor kEntryText(0xd8, 0xdb, 0xe2);
constexpr int kMacroRowIndent = 4;

// An entry's look, lit or not. The panel's style sheet reaches its entries, so the entries'
// colours go through one too.
QString entrySheet(bool lit) {
    // A lit entry is white on kHighlight, and an unlit one is kEntryText on a transparent
    // background; both are indented 3px.
    return QString("QLabel { color: %1; background: %2; padding-left: 3px; }")
        .arg((lit ? QColor(Qt::white) : kEntryText).name(), lit ? kHighlight.name() : "transparent");
}

// Button numbers stay single-digit, so the names Key1..Key9 are four characters long, which
// eventFilter relies on to recognise the labels.
QString keyLabel(int button) { return QString("Key%1").arg(button); }

// The explicit length is passed because a string_view need not be terminated.
QString qname(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Each group's own control, followed by its submenu entries, in menuGroups order.
QStringList menuEntryControls() {
    QStringList names;
    for (const MenuGroup& g : menuGroups()) {
        names << qname(g.control);
        for (const MenuEntry& e : submenuEntries(g)) names << qname(e.control);
    }
    return names;
}

}  // namespace

ButtonPage::ButtonPage(PageHost& host, ButtonModel& buttons, const CodeNaming& naming)
    : WindowPage(host), buttons_(buttons), naming_(naming) {
    WindowControls& controls = host_.controls();
    // These are wired at construction because page 1 exists with the window. The label filter only
    // records how a menu was opened.
    for (int k = 1; k <= 9; ++k) {
        CaptionLabel* label = controls.caption(keyLabel(k));
        connect(label, &CaptionLabel::clicked, this, [this, k] { ShowPnlMain_OnClick(k); });
        label->installEventFilter(this);
    }
    // Pressing Img_P1 closes every open menu.
    connect(controls.image("Img_P1"), &SkinImage::pressed, this,
            [this](QMouseEvent*) { ClearAP(); });
    connectMenu();
}

void ButtonPage::controlsMade(int page) {
    // Page 1 is made with the window; told of it, the macro list was made, when first used.
    if (page == kMacroListPage) {
        // The list's look, signals and first contents are set when its page is made.
        prepareMacroList();
        return;
    }
    // The fire key's fields lie on the advanced page.
    if (page != kFireKeyPage) return;
    WindowControls& controls = host_.controls();
    // Both fields are right-aligned and take digits only.
    for (const char* field : {"Edt_Repeat1", "Edt_DelayTime1"}) {
        auto* edit = controls.get<QLineEdit>(field);
        edit->setAlignment(Qt::AlignRight);
        installDigitFilter(edit);
    }
    auto* repeat = controls.get<QLineEdit>("Edt_Repeat1");
    auto* delay = controls.get<QLineEdit>("Edt_DelayTime1");
    // textEdited keeps the model's text in step with the field; editingFinished then runs the
    // model's rule and rewrites both fields.
    connect(repeat, &QLineEdit::textEdited, this,
            [this](const QString& t) { buttons_.setRepeatText(t.toStdString()); });
    connect(delay, &QLineEdit::textEdited, this,
            [this](const QString& t) { buttons_.setDelayText(t.toStdString()); });
    connect(repeat, &QLineEdit::editingFinished, this, &ButtonPage::RepeatValue_OnClick);
    connect(delay, &QLineEdit::editingFinished, this, &ButtonPage::DelayTimeValue_OnClick);
    showFireKeyFields();
}

ButtonPage::~ButtonPage() {
    // The dialog is deleted here only if dialog_ still holds one.
    if (dialog_) delete dialog_.data();
}

void ButtonPage::connectMenu() {
    WindowControls& controls = host_.controls();
    QSet<QWidget*> panels;
    // Names without a control are skipped. The parent panels are gathered in a set, so each one is
    // styled once.
    for (const QString& name : menuEntryControls()) {
        CaptionLabel* entry = controls.caption(name);
        if (entry == nullptr) continue;
        panels.insert(entry->parentWidget());
        // The entry paints its own row when lit; the panel shows through otherwise.
        entry->setAttribute(Qt::WA_TranslucentBackground, false);
        entry->setAttribute(Qt::WA_NoSystemBackground, false);
        setHighlight(entry, false);
        // TabFocus lets the keyboard reach entries; focus events then act like hovering, through
        // eventFilter.
        entry->setFocusPolicy(Qt::TabFocus);
        entry->installEventFilter(this);
        connect(entry, &CaptionLabel::entered, this, [this, name] { KeyByTagMouseEnter(name); });
        connect(entry, &CaptionLabel::left, this, [this, name] { KeyByTagMouseLeave(name); });
        // Only entries that choose something get a click; group entries act on hover or on keys.
        if (menuEntryOf(name.toStdString()) != nullptr)
            connect(entry, &CaptionLabel::clicked, this, [this, name] { KeyStatusOnClick(name); });
    }
    menuPanels_ = panels.values();
    connect(controls.caption("Key_Assembly"), &CaptionLabel::clicked, this,
            &ButtonPage::Key_AssemblyClick);
}

void ButtonPage::styleMenus() {
    // Once, when a menu first opens: the window's start shows no menu and pays no style sheet.
    for (QWidget* panel : std::exchange(menuPanels_, {}))
        panel->setStyleSheet(WindowControls::panelStyle(panel) + entrySheet(false));
}

QListWidget* ButtonPage::macroList() { return host_.controls().get<QListWidget>(kMacroChoiceList); }

void ButtonPage::prepareMacroList() {
    QListWidget* list = macroList();
    // The list is as wide as a submenu, and its row height in the sheet matches the height
    // arithmetic in fillMacroList.
    list->setFixedWidth(function_menu::kSubWidth);
    list->setStyleSheet(
        QString("QListWidget { background: #1d1f25; border: 1px solid #b3202a; "
                "color: %1; }"
                "QListWidget::item { height: %2px; padding-left: %3px; }"
                "QListWidget::item:hover { background: rgb(0,128,128); color: white; }")
            .arg(kEntryText.name())
            .arg(function_menu::kRowHeight)
            .arg(kMacroRowIndent));
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { LB_NameClick(list->row(item)); });
    list->setFocusPolicy(Qt::TabFocus);
    list->installEventFilter(this);
    fillMacroList(macroNames());
}

std::string ButtonPage::text(std::string_view key) const {
    // Empty text when no text source was given.
    return naming_.texts ? naming_.texts(key) : std::string();
}

void ButtonPage::render() {
    showFireKeyFields();
    RefreshProfileKeys();
}

void ButtonPage::showFireKeyFields() {
    WindowControls& controls = host_.controls();
    // The fields exist only once kFireKeyPage is made.
    if (!controls.made(kFireKeyPage)) return;
    controls.get<QLineEdit>("Edt_Repeat1")->setText(qText(buttons_.repeatText()));
    controls.get<QLineEdit>("Edt_DelayTime1")->setText(qText(buttons_.delayText()));
}

void ButtonPage::RefreshProfileKeys() {
    // The captions are recomputed in the model, shown, and then the host's pacer is pumped.
    kvr::RefreshProfileKeys(buttons_, naming_);
    showCaptions();
    host_.pacer().pump();
}

void ButtonPage::showCaptions() {
    for (int k = 1; k <= 9; ++k)
        host_.controls().get<QLabel>(keyLabel(k))->setText(qText(buttons_.caption(k)));
}

bool ButtonPage::inMenus(const QWidget* w) {
    WindowControls& controls = host_.controls();
    if (w == nullptr) return false;
    // The menus are the macro list itself and any widget whose parent is a Pnl_ panel inside page
    // 1.
    if (w == controls.findMade(kMacroChoiceList)) return true;
    const QWidget* parent = w->parentWidget();
    return parent != nullptr && parent->objectName().startsWith("Pnl_") &&
           controls.page(1)->isAncestorOf(parent);
}

void ButtonPage::hideMenus() {
    WindowControls& controls = host_.controls();
    // The keyboard goes back to the label whose menu closes, before the entry it is on hides.
    if (menuOwner_ && menuOwner_->isVisible() && inMenus(QApplication::focusWidget()))
        menuOwner_->setFocus(Qt::OtherFocusReason);
    for (const char* menu :
         {"Pnl_Main", "Pnl_MseKey", "Pnl_Special", "Pnl_Media", "Pnl_WWW", "Pnl_MyPC"}) {
        if (QWidget* w = controls.findMade(menu)) w->hide();
    }
    if (QWidget* list = controls.findMade(kMacroChoiceList)) list->hide();
    // A menu opens again with no entry lit.
    for (const QString& name : menuEntryControls())
        if (CaptionLabel* entry = controls.caption(name)) setHighlight(entry, false);
}

void ButtonPage::closeSubmenus() {
    WindowControls& controls = host_.controls();
    // Only group panels are hidden; Pnl_Main stays open, and callers hide the macro list
    // themselves.
    for (const MenuGroup& g : menuGroups())
        if (!g.panel.empty())
            if (QWidget* w = controls.find(qname(g.panel))) w->hide();
}

// The language switch translated the key labels by their shown text; the model keeps what they
// show now.
void ButtonPage::languageChanged() {
    for (int k = 1; k <= 9; ++k)
        buttons_.setCaption(k, host_.controls().get<QLabel>(keyLabel(k))->text().toStdString());
}

void ButtonPage::setHighlight(CaptionLabel* entry, bool on) {
    // An unlit entry takes its panel's rule for entries: a sheet on each of the hundred entries
    // would cost the window's start and every closing of the menus.
    const QString sheet = on ? entrySheet(true) : QString();
    // The sheet is assigned only when it differs, avoiding a restyle on every hover.
    if (entry->styleSheet() != sheet) entry->setStyleSheet(sheet);
    entry->setAutoFillBackground(on);
}

void ButtonPage::ShowPnlMain_OnClick(int button) {
    WindowControls& controls = host_.controls();
    CaptionLabel* label = controls.caption(keyLabel(button));
    setTextColour(label, Qt::white);
    // The button is selected before the menu opens, so a later choice applies to this label.
    buttons_.selectButton(button);
    // The hover of the label ends: its marquee stops, its caption and picture return to normal.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    label->setText(qText(buttons_.caption(button)));
    hideMenus();

    styleMenus();
    QWidget* menu = controls.find("Pnl_Main");
    const QRect l = label->geometry();
    // The menu is placed from the label's centre; a label at x 100 and 60 wide passes x 130.
    const MenuPoint at = mainMenuAt({l.left() + l.width() / 2, l.top() + l.height() / 2});
    menu->move(at.x, at.y);
    menu->show();
    menu->raise();
    // Recorded so that hideMenus can return focus here.
    menuOwner_ = label;
    // The flag is cleared whether it was set or not, so a later pointer opening does not move
    // focus.
    if (std::exchange(openedByKey_, false)) {
        const QList<CaptionLabel*> entries = shownEntries(menu);
        if (!entries.isEmpty()) entries.first()->setFocus(Qt::OtherFocusReason);
    }
}

QList<CaptionLabel*> ButtonPage::shownEntries(QWidget* panel) const {
    QList<CaptionLabel*> entries;
    // isVisibleTo checks visibility relative to the panel, so entries count even before the panel
    // is shown. Sorting by y gives the top-to-bottom order used by arrow keys.
    for (CaptionLabel* e : panel->findChildren<CaptionLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(panel) && e->isEnabled()) entries << e;
    std::sort(entries.begin(), entries.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return entries;
}

CaptionLabel* ButtonPage::groupEntryOf(const QWidget* panel) {
    for (const MenuGroup& g : menuGroups())
        if (!g.panel.empty() && qname(g.panel).compare(panel->objectName(), Qt::CaseInsensitive) == 0)
            return host_.controls().caption(qname(g.control));
    return nullptr;
}

bool ButtonPage::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) return false;
    // Labels are recognised by name alone: four characters starting with Key.
    const bool keyLabel = w->objectName().size() == 4 && w->objectName().startsWith("Key");
    if (keyLabel) {
        // A key that clicks the label opens its menu with the keyboard in it; a pointer's click
        // leaves the keyboard where it is.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            openedByKey_ = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            openedByKey_ = false;
        }
        // Label events are never consumed; the label's own click still opens the menu.
        return false;
    }
    if (w == host_.controls().findMade(kMacroChoiceList)) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* list = static_cast<QListWidget*>(w);
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter picks the current row; with no current row, the row is -1, and
                // LB_NameClick then only closes the menus.
                LB_NameClick(list->currentRow());
                return true;
            case Qt::Key_Left:
            case Qt::Key_Escape:
                // Left and Escape are consumed even when no group entry is found.
                if (CaptionLabel* group = groupEntryOf(list)) group->setFocus(Qt::OtherFocusReason);
                return true;
            default:
                return false;
        }
    }
    auto* entry = qobject_cast<CaptionLabel*>(w);
    if (entry == nullptr) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            // Focus mirrors the pointer, so the keyboard lights entries and opens submenus the
            // same way.
            KeyByTagMouseEnter(entry->objectName());
            return false;
        case QEvent::FocusOut:
            KeyByTagMouseLeave(entry->objectName());
            return false;
        case QEvent::KeyPress:
            return menuKey(entry, static_cast<QKeyEvent*>(event)->key());
        default:
            return false;
    }
}

bool ButtonPage::menuKey(QWidget* entry, int key) {
    WindowControls& controls = host_.controls();
    QWidget* panel = entry->parentWidget();
    const MenuGroup* group = menuGroupOf(entry->objectName().toStdString());
    // A key-combination group counts as choosing, not opening.
    const bool opens = group != nullptr && group->kind != MenuGroupKind::KeyCombination;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const QList<CaptionLabel*> entries = shownEntries(panel);
            const qsizetype at = entries.indexOf(entry);
            if (entries.isEmpty() || at < 0) return true;
            const qsizetype by = key == Qt::Key_Down ? 1 : -1;
            // Moving wraps around: Up at index 0 of 5 entries gives (0 - 1 + 5) % 5, which is 4,
            // the last entry.
            entries[(at + by + entries.size()) % entries.size()]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right: {
            // For a choosing entry, Space and Enter are left unconsumed so the entry's own click
            // handling runs; Right is consumed and does nothing.
            if (!opens) return key == Qt::Key_Right;  // an entry that chooses is clicked
            QWidget* sub = controls.find(qname(group->panel));
            // Focusing the group entry has already opened its submenu, so a hidden one here means
            // the macro list had no names.
            if (sub == nullptr || !sub->isVisible()) return true;  // an empty macro list
            if (auto* list = qobject_cast<QListWidget*>(sub)) {
                // With no current row, the first row is selected so Enter has something to pick.
                if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
                list->setFocus(Qt::OtherFocusReason);
                return true;
            }
            const QList<CaptionLabel*> entries = shownEntries(sub);
            if (!entries.isEmpty()) entries.first()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        case Qt::Key_Left:
        case Qt::Key_Escape:
            // In a submenu, Left and Escape go back to the owning entry. On the main menu, Left is
            // consumed and Escape passes on.
            if (CaptionLabel* owner = groupEntryOf(panel)) {
                owner->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return key == Qt::Key_Left;  // Escape on the main menu closes every menu
        default:
            return false;
    }
}

void ButtonPage::openBeside(QWidget* menu, CaptionLabel* entry) {
    // Styling first means the menu's size includes its sheet before the position is worked out.
    styleMenus();
    const QWidget* main = host_.controls().find("Pnl_Main");
    const QRect m = main->geometry();
    const QRect e = entry->geometry();
    // The position comes from the main menu's and the entry's geometries and the menu's own width
    // and height.
    const MenuPoint at =
        submenuAt({m.left(), m.top(), m.width(), m.height()},
                  {e.left(), e.top(), e.width(), e.height()}, menu->width(), menu->height());
    menu->move(at.x, at.y);
    menu->show();
    menu->raise();
}

void ButtonPage::KeyByTagMouseEnter(const QString& name) {
    WindowControls& controls = host_.controls();
    CaptionLabel* entry = controls.caption(name);
    if (entry == nullptr) return;
    setHighlight(entry, true);
    const MenuGroup* group = menuGroupOf(name.toStdString());
    if (group == nullptr) return;  // a submenu entry only lights up

    // Other submenus and the list are hidden first, so at most one submenu shows.
    closeSubmenus();
    if (QWidget* list = controls.findMade(kMacroChoiceList)) list->hide();
    switch (group->kind) {
        case MenuGroupKind::Submenu:
            openBeside(controls.find(qname(group->panel)), entry);
            break;
        case MenuGroupKind::MacroList: {
            const std::vector<std::string> names = macroNames();
            // With no macro names, nothing opens.
            if (names.empty()) break;
            fillMacroList(names);
            openBeside(macroList(), entry);
            break;
        }
        case MenuGroupKind::KeyCombination:
            break;
    }
}

void ButtonPage::KeyByTagMouseLeave(const QString& name) {
    if (CaptionLabel* entry = host_.controls().caption(name)) setHighlight(entry, false);
}

void ButtonPage::KeyStatusOnClick(const QString& name) {
    const MenuEntry* entry = menuEntryOf(name.toStdString());
    CaptionLabel* label = host_.controls().caption(name);
    if (entry == nullptr || label == nullptr) return;
    hideMenus();
    // Menus close first. The model gets the entry's id, the function name found from the label's
    // shown text, the left key name text and the data buffer.
    buttons_.KeyStatusOnClick(entry->entry, functionNameOf(label->text().toStdString()),
                              text(kLeftKeyNameKey), host_.cycle().dataBuf());
    showCaptions();
}

void ButtonPage::Key_AssemblyClick() {
    hideMenus();
    host_.pacer().pump();
    buttons_.Key_AssemblyClick();
    // The dialog is made once, on first use, and then reopened.
    if (!dialog_) {
        QWidget* window = host_.controls().page(1)->window();
        dialog_ = new KeyCombinationDialog(window, naming_.texts);
        dialog_->confirmed = [this](const KeyCombinationResult& result) {
            // A confirmed result is stored and then applied at once; cleared only stores an empty
            // combination.
            buttons_.setKeyCombination(result);
            ApplyKeyCombination();
        };
        dialog_->cleared = [this] { buttons_.setKeyCombination({}); };
    }
    dialog_->open();
}

void ButtonPage::ApplyKeyCombination() {
    buttons_.ApplyKeyCombination(host_.cycle().dataBuf());
    showCaptions();
}

void ButtonPage::ClearAP() { hideMenus(); }

void ButtonPage::RepeatValue_OnClick() {
    buttons_.RepeatValue_OnClick();
    showFireKeyFields();
}

void ButtonPage::DelayTimeValue_OnClick() {
    buttons_.DelayTimeValue_OnClick();
    showFireKeyFields();
}

// The source is called on each use, so the macro table is always read as it is now.
void ButtonPage::setDeviceMacros(DeviceMacrosSource source) { deviceMacros_ = std::move(source); }

std::vector<std::string> ButtonPage::macroNames() const {
    // Without a source, there are no names and no list opens.
    if (!deviceMacros_) return {};
    const DeviceMacros& macros = deviceMacros_();
    // A table left from a mouse with macro memory names nothing a button could run now.
    return macros.macroSupport() ? macros.table().names() : std::vector<std::string>{};
}

void ButtonPage::fillMacroList(const std::vector<std::string>& names) {
    QListWidget* list = macroList();
    list->clear();
    for (const std::string& n : names) list->addItem(qText(n));
    // The height is one row per name plus 2 pixels for the sheet's 1px border at top and bottom; 5
    // names at a row height of 20 would give 102.
    list->setFixedHeight(int(names.size()) * function_menu::kRowHeight + 2);
}

void ButtonPage::deviceMacrosChanged() {
    // A list not made yet is filled when it first opens.
    if (!host_.controls().findMade(kMacroChoiceList)) return;
    const std::vector<std::string> names = macroNames();
    fillMacroList(names);
    // An emptied list is hidden, as an empty one never opens.
    if (names.empty()) macroList()->hide();
}

void ButtonPage::LB_NameClick(int row) {
    hideMenus();
    // The menus close even when nothing is chosen.
    if (!deviceMacros_ || row < 0) return;
    const DeviceMacros& macros = deviceMacros_();
    kvr::LB_NameClick(buttons_, host_.cycle().dataBuf(), macros.table(), std::size_t(row),
                      macros.macroSupport());
    showCaptions();
}

}  // namespace kvr
