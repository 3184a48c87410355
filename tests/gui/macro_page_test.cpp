/*
 * Tests drive the macro page against an emulated mouse: a test reads the mouse, shows the page,
 * right-clicks a row of the library list (LB_PCMacroName) or the device list (LB_MacroName), then
 * clicks a command on the context panel that opens at the pointer. The fixture points the page at
 * a library file in a fresh temporary folder, so file writes can be compared byte for byte, and
 * removes that folder after the window is gone. Each step is checked in the lists, in the mouse's
 * memory (the macro area read from offset 512, three button bytes at 64 + 6) and in the scripted
 * dialogs. Answers and file names for a dialog are queued before the command that asks for them.
 */
#include <QPointer>
// The macro page against the emulated mouse: the library and device lists, their context
// panels, the name dialog, Add to Mouse and Delete, and the profile and library files.
#include "gui/pages/macro_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "buttons/button_model.h"
#include "cycle/device_macros.h"
#include "macros/default_library.h"
#include "macros/macro_links.h"
#include "window_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace kvr::test {
namespace {

namespace fs = std::filesystem;
// The record a library entry becomes in the mouse: name, then content bytes 0..L.
Bytes deviceRecord(const PCMacroSlot& slot) {
    // The name's bytes come first, with nothing added between them and the content bytes that
    // macroBytes encodes; Add to Mouse is expected to place exactly this sequence at offset 512.
    Bytes bytes(slot.name.begin(), slot.name.end());
    const auto content = macroBytes(slot.content);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

class MacroPageTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The folder is made before useLibraryFile, so every library write in a test lands in it;
        // an empty path means it could not be made, and the assert ends SetUp there.
        folder = test::makeTempFolder("kvr-macro-page");
        ASSERT_FALSE(folder.empty());
        page().useLibraryFile(libraryFile());
    }
    void TearDown() override {
        // The window goes first, so the page that uses the library file is gone before the folder
        // holding that file is removed.
        window.reset();
        fs::remove_all(folder);
    }

    MacroPage& page() { return window->macroPage(); }
    // Tests compare this file's bytes with library().fileBytes() or with the default library's
    // bytes.
    fs::path libraryFile() const { return folder / "Macro.bin"; }
    QListWidget* list(const char* name) { return window->controls().get<QListWidget>(name); }
    QString text(const char* name) {
        return window->controls().get<QPlainTextEdit>(name)->toPlainText();
    }
    // A view into the emulated mouse's memory, not a copy: a test that needs the earlier state
    // copies it into Bytes before the command that changes it.
    std::span<std::uint8_t> memory(std::size_t at, std::size_t n) {
        return mouse->memory().subspan(at, n);
    }

    // A found mouse, read, with the macro page shown.
    void readAndShowMacroPage() {
        plugAndRead();
        window->Btn_Macro_0Click();
        // The assert makes every later command in a test start from the macro page being on
        // screen.
        ASSERT_TRUE(list("LB_PCMacroName")->isVisible());
    }
    QPoint rowCentre(QListWidget* l, int row) { return rowInView(l, row); }
    void rightClick(QListWidget* l, QPoint at) {
        // The press is sent to the list's viewport, where a Qt item view takes its mouse events,
        // so the point is in viewport coordinates.
        clickIn(l->viewport(), at, Qt::RightButton);
    }
    void rightClickRow(const char* name, int row) {
        rightClick(list(name), rowCentre(list(name), row));
    }
    // A right click on a row, then the command of its context panel.
    void command(const char* listName, int row, const char* button) {
        rightClickRow(listName, row);
        click(button);
    }
    // Gives -1 for a name the library lacks; callers assert the index is not negative before using
    // it as a row.
    int indexOf(const std::string& name) {
        const auto names = page().library().names();
        const auto it = std::ranges::find(names, name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    // Types a name into the open name dialog and confirms it.
    void typeName(const QString& name) {
        // The assert only leaves this helper; the calling test goes on and fails on its own
        // checks.
        MacroNameDialog* dialog = page().nameDialog();
        ASSERT_NE(dialog, nullptr);
        // keyClicks adds to what the edit already holds, so typeName("") confirms whatever was
        // typed before.
        QTest::keyClicks(dialog->edit(), name);
        QWidget* ok = dialog->findChild<QWidget*>("IB_Confirm");
        clickOn(ok);
    }

    fs::path folder;
};

TEST_F(MacroPageTest, ARightClickSelectsTheRowShowsItsEventsAndOpensThePanelAtThePointer) {
    readAndShowMacroPage();
    QListWidget* pc = list("LB_PCMacroName");
    ASSERT_EQ(pc->count(), static_cast<int>(page().library().count()));
    EXPECT_EQ(pc->item(0)->text(), "Copy");

    const QPoint at = rowCentre(pc, 1);
    rightClick(pc, at);

    EXPECT_EQ(pc->currentRow(), 1);
    QWidget* panel = find("Pnl_PCMacro");
    EXPECT_TRUE(panel->isVisible());
    // The panel's top-left is the pointer, mapped from the list's viewport into gbPage4, the
    // panel's parent coordinates.
    EXPECT_EQ(panel->pos(), find("gbPage4")->mapFromGlobal(pc->viewport()->mapToGlobal(at)));
    // Paste: Ctrl down, V down, V up, Ctrl up, with three delays between.
    QListWidget* events = list("LB_macro");
    // Four key events and three delays between them make seven rows.
    ASSERT_EQ(events->count(), 7);
    EXPECT_EQ(events->item(0)->text(), "Ctrl");
    EXPECT_EQ(events->item(1)->text(), "24 ms");
    EXPECT_EQ(events->item(2)->text(), "V");
    EXPECT_EQ(
        text("mmo_wrscript"),
        QString::fromStdString(hexBytes(std::span(page().library().slot(1).content).first(15))));
    EXPECT_EQ(page().lines().front(), "10");

    // With the device list: a press below its last row lets go of the selection and closes
    // the panel.
    click("Btn_AddMacro");
    QListWidget* device = list("LB_MacroName");
    ASSERT_EQ(device->count(), 1);
    rightClickRow("LB_MacroName", 0);
    EXPECT_TRUE(pc->selectedItems().isEmpty()) << "one name list selected at a time";
    EXPECT_TRUE(find("Pnl_DevMacro")->isVisible());
    // Two pixels above the viewport's bottom lies below the only row, so the press hits no item.
    rightClick(device, QPoint(10, device->viewport()->height() - 2));
    EXPECT_TRUE(device->selectedItems().isEmpty());
    EXPECT_FALSE(find("Pnl_DevMacro")->isVisible());
}

TEST_F(MacroPageTest, APanelThatWouldRunPastTheWindowsBottomOpensAboveThePointer) {
    readAndShowMacroPage();
    QListWidget* pc = list("LB_PCMacroName");
    const QPoint at = rowCentre(pc, pc->count() - 1);
    const QPoint pointer = pc->viewport()->mapTo(window.get(), at);
    QWidget* panel = find("Pnl_PCMacro");
    const QRegion shape = window->mask();
    ASSERT_FALSE(shape.isEmpty());
    // A precondition, not the behaviour under test: without it the panel would fit below the
    // pointer and no flip would be checked.
    ASSERT_GT(pointer.y() + panel->height(), shape.boundingRect().bottom())
        << "the last name lies near enough to the window's bottom edge";

    rightClick(pc, at);
    ASSERT_TRUE(panel->isVisible());
    // The panel's rectangle in window coordinates, compared with the window's mask so that no part
    // lies off the shaped window.
    const QRect shown(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(QRegion(shown).subtracted(shape).isEmpty())
        << "the panel lies whole on the window: top " << shown.top() << ", bottom "
        << shown.bottom();
    EXPECT_EQ(shown.left(), pointer.x());
    // QRect::bottom is top + height - 1, so bottom + 1 equal to the pointer's y means the panel
    // ends just above the pointer.
    EXPECT_EQ(shown.bottom() + 1, pointer.y());
    click("Btn_AddMacro");
    EXPECT_EQ(list("LB_MacroName")->count(), 1) << "its last entry takes the click";
}

TEST_F(MacroPageTest, AddGiveToAButtonDeleteAndTheMouseFollowsEachStep) {
    readAndShowMacroPage();
    const int find = indexOf("Find");
    ASSERT_GE(find, 0);
    // Copied before the command, so the expected record cannot follow later changes to the
    // library.
    const PCMacroSlot entry = page().library().slot(static_cast<std::size_t>(find));

    command("LB_PCMacroName", find, "Btn_AddMacro");

    const Bytes record = deviceRecord(entry);
    EXPECT_TRUE(std::ranges::equal(memory(512, record.size()), record));
    ASSERT_EQ(list("LB_MacroName")->count(), 1);
    EXPECT_EQ(list("LB_MacroName")->item(0)->text(), "Find");
    EXPECT_EQ(list("LB_Name")->item(0)->text(), "Find") << "the button menu offers it";

    // The button page gives it to button 3, as its macro list does, and Apply writes it.
    ButtonModel& buttons = window->buttonModel();
    buttons.setCaption(3, "Find");
    // Stores the code as the button page would for a macro; Apply then writes the three bytes
    // checked below.
    buttons.storeCode(3, macroCodeText(528), window->cycle().dataBuf());
    click("Btn_Apply_4");
    EXPECT_EQ(memory(64 + 6, 3)[0], 0x06);
    EXPECT_EQ(memory(64 + 6, 3)[1], 0x02);
    EXPECT_EQ(memory(64 + 6, 3)[2], 0x10);

    // Deleting it puts button 3 back on its own function, in the mouse and on its label.
    dialogs.answers << 0;  // Yes
    command("LB_MacroName", 0, "Btn_DelMacro");
    EXPECT_EQ(list("LB_MacroName")->count(), 0);
    // All 512 bytes of the area are zero again, the record's bytes included.
    EXPECT_TRUE(std::ranges::all_of(memory(512, 512), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(memory(64 + 6, 3)[0], 0x01);
    EXPECT_EQ(memory(64 + 6, 3)[1], 0x02);
    EXPECT_EQ(label("Key3")->text().toStdString(), buttons.caption(3));
    EXPECT_EQ(buttons.codeText(3), "010200");
}

// A deletion cannot be undone: both lists ask first, No by default, and No or Escape keep the
// macro, in the mouse and in the library file.
TEST_F(MacroPageTest, DeleteAsksFirstAndNoKeepsTheMacro) {
    readAndShowMacroPage();
    command("LB_PCMacroName", 0, "Btn_AddMacro");
    const Bytes area(memory(512, 512).begin(), memory(512, 512).end());
    const Bytes library = readAll(libraryFile());
    const std::size_t count = page().library().count();

    // No answer is queued for this first question; the test expects the macro kept, just as with
    // the No queued next.
    command("LB_MacroName", 0, "Btn_DelMacro");
    dialogs.answers << 1;  // No
    command("LB_PCMacroName", 1, "Btn_DelPCMacro");

    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[0], QString("Deletar a macro \"Copy\"?"));
    EXPECT_EQ(dialogs.questions[1], QString("Deletar a macro \"Paste\"?"));
    EXPECT_EQ(dialogs.questionButtons[0], QString("Sim|Não"));
    // Both questions have No, index 1 of "Sim|Não", as their default and Escape answer.
    EXPECT_EQ(dialogs.defaultAnswers, (QList<int>{1, 1}));
    EXPECT_EQ(dialogs.escapeAnswers, (QList<int>{1, 1}));
    EXPECT_EQ(list("LB_MacroName")->count(), 1);
    // The area copied before either delete must be unchanged, byte for byte.
    EXPECT_TRUE(std::ranges::equal(memory(512, 512), area));
    EXPECT_EQ(page().library().count(), count);
    EXPECT_EQ(readAll(libraryFile()), library);
}

// Buttons find their macro by name: a second macro of a name the mouse holds is refused with the
// library's own message, and the profile saved as text afterwards loads again.
TEST_F(MacroPageTest, AddToMouseRefusesANameTheMouseHoldsAndTheTextProfileLoads) {
    readAndShowMacroPage();
    command("LB_PCMacroName", 0, "Btn_AddMacro");
    const Bytes area(memory(512, 512).begin(), memory(512, 512).end());

    // The same row again: the mouse already holds a macro of this name.
    command("LB_PCMacroName", 0, "Btn_AddMacro");

    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("Esta macro já existe"));
    EXPECT_EQ(list("LB_MacroName")->count(), 1);
    EXPECT_TRUE(std::ranges::equal(memory(512, 512), area));

    dialogs.fileAnswers << QString::fromStdString((folder / "mine.toml").string());
    click("Btn_Save_4");
    dialogs.fileAnswers << QString::fromStdString((folder / "mine.toml").string());
    click("Btn_Load_4");
    // A second message would mean the text profile failed to load; the last message is printed to
    // show why.
    EXPECT_EQ(dialogs.texts.size(), 1) << dialogs.texts.last().toStdString();
    EXPECT_EQ(list("LB_MacroName")->count(), 1);
}

TEST_F(MacroPageTest, AMacroThatDoesNotFitShowsTheLengthMessage) {
    readAndShowMacroPage();
    // Copies of the longest built-in macro, each under a name of its own, fill most of the area;
    // then one does not fit.
    const int burst = indexOf("Click x5");
    ASSERT_GE(burst, 0);
    PCMacroLibrary& library = page().library();
    const MacroContent content = library.slot(static_cast<std::size_t>(burst)).content;
    const int first = static_cast<int>(library.count());
    // Fifteen entries holding the longest content; each add asserts Done before the next.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(library.addEntry("Burst " + std::to_string(i)), LibraryResult::Done);
        ASSERT_EQ(library.setContent(library.count() - 1, content), LibraryResult::Done);
    }
    // The entries were added to the library directly, so the list is refreshed to show them as
    // rows.
    page().RefreshPCMacroName();
    int added = 0;
    // Stops at the first message or after fifteen adds; for example, a message on the fourth add
    // leaves added at 4.
    while (dialogs.texts.isEmpty() && added < 15) {
        command("LB_PCMacroName", first + added, "Btn_AddMacro");
        ++added;
    }
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("O comprimento da macro está fora de alcance"));
    // The refused add gets no row, so with added at 4 the device list holds 3.
    EXPECT_EQ(list("LB_MacroName")->count(), added - 1);
}

TEST_F(MacroPageTest, TheNameFieldTakesNoMoreThanTheLibraryKeeps) {
    readAndShowMacroPage();
    command("LB_PCMacroName", 0, "Btn_NewMacro");
    MacroNameDialog* dialog = page().nameDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->edit(), "Volume Up Down");
    // Only the first eight characters are kept.
    EXPECT_EQ(dialog->edit()->text(), "Volume U");
    // Confirms the eight characters already in the field.
    typeName("");
    EXPECT_EQ(page().library().names().back(), "Volume U");
}

TEST_F(MacroPageTest, TheNameDialogTakesTheKeyboardAndCancelClosesItWithoutANewMacro) {
    readAndShowMacroPage();
    const std::size_t before = page().library().count();
    command("LB_PCMacroName", 0, "Btn_NewMacro");
    // QPointer becomes null if closing deletes the dialog, so the checks below hold whether it is
    // deleted or only hidden.
    QPointer<MacroNameDialog> dialog = page().nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->focusWidget(), dialog->edit()) << "typing goes to the name at once";
    QTest::keyClicks(dialog->edit(), "Vol");
    clickOn(dialog->findChild<QWidget*>("IB_Cancel"));
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(page().library().count(), before);

    // Escape closes it the same way.
    command("LB_PCMacroName", 0, "Btn_NewMacro");
    dialog = page().nameDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->edit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(page().library().count(), before);
}

TEST_F(MacroPageTest, NewAndRenameGoThroughTheNameDialogAndRefuseDuplicates) {
    readAndShowMacroPage();
    const std::size_t before = page().library().count();

    command("LB_PCMacroName", 0, "Btn_NewMacro");
    MacroNameDialog* dialog = page().nameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(354, 179));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->findChild<QLabel*>("lbl_MacroName")->text(), QString("Nome da Macro"));
    typeName("Volume");

    EXPECT_EQ(page().library().count(), before + 1);
    // The new entry is appended at index before and becomes the selected row.
    EXPECT_EQ(list("LB_PCMacroName")->currentRow(), static_cast<int>(before));
    // Each change rewrites the library file at once.
    EXPECT_EQ(readAll(libraryFile()), page().library().fileBytes());

    // Renaming the new entry to a name the library has: refused with the message.
    command("LB_PCMacroName", static_cast<int>(before), "Btn_NewName");
    typeName("Copy");
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("Esta macro já existe"));
    // The refused rename leaves the earlier name.
    EXPECT_EQ(page().library().name(before), "Volume");

    command("LB_PCMacroName", static_cast<int>(before), "Btn_NewName");
    typeName("Loud");
    EXPECT_EQ(list("LB_PCMacroName")->item(static_cast<int>(before))->text(), "Loud");

    dialogs.answers << 0;  // Yes
    command("LB_PCMacroName", static_cast<int>(before), "Btn_DelPCMacro");
    EXPECT_EQ(page().library().count(), before);
    // With the added entry deleted, the file holds the default library again, so the test started
    // from that library.
    EXPECT_EQ(readAll(libraryFile()), libraryBytes(buildDefaultLibrary()));
}

TEST_F(MacroPageTest, ExportOneAndImportOneThroughTheFileDialogs) {
    readAndShowMacroPage();
    // The answer has no extension; the export adds .bin, read back below.
    dialogs.fileAnswers << QString::fromStdString((folder / "copy").string());
    command("LB_PCMacroName", 0, "Btn_ExportOne");
    EXPECT_EQ(dialogs.fileRequests.last(), "save Macros(*.bin)|*.bin");
    const Bytes exported = readAll(folder / "copy.bin");
    const auto record = recordBytes(page().library().slot(0));
    EXPECT_EQ(exported, Bytes(record.begin(), record.end()));

    // Importing it again is a duplicate; after a rename of the original it is welcome.
    dialogs.fileAnswers << QString::fromStdString((folder / "copy.bin").string());
    command("LB_PCMacroName", 0, "Btn_ImportOne");
    EXPECT_EQ(dialogs.fileRequests.last(), "open Macros(*.bin)|*.bin");
    EXPECT_EQ(dialogs.texts.value(0), QString("Esta macro já existe"));

    // With the original renamed, the imported "Copy" is no longer a duplicate.
    command("LB_PCMacroName", 0, "Btn_NewName");
    typeName("Copy2");
    const std::size_t count = page().library().count();
    dialogs.fileAnswers << QString::fromStdString((folder / "copy.bin").string());
    command("LB_PCMacroName", 0, "Btn_ImportOne");
    ASSERT_EQ(page().library().count(), count + 1);
    // An imported entry is appended after the last one.
    EXPECT_EQ(list("LB_PCMacroName")->item(static_cast<int>(count))->text(), "Copy");

    // A file that cannot be read is reported and changes nothing.
    dialogs.texts.clear();
    dialogs.fileAnswers << QString::fromStdString((folder / "none.bin").string());
    command("LB_PCMacroName", 0, "Btn_Import");
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts[0].startsWith(QString("Não foi possível ler o arquivo.")))
        << dialogs.texts[0].toStdString();
    EXPECT_EQ(page().library().count(), count + 1);
}

TEST_F(MacroPageTest, SaveAndLoadProfileBringTheMacrosBack) {
    readAndShowMacroPage();
    command("LB_PCMacroName", 0, "Btn_AddMacro");
    const Bytes area(memory(512, 512).begin(), memory(512, 512).end());

    dialogs.fileAnswers << QString::fromStdString((folder / "mine.bin").string());
    click("Btn_Save_4");
    EXPECT_EQ(picture("Img_Save_1"), "SetS_02");
    const Bytes saved = readAll(folder / "mine.bin");
    // 585 bytes: the 512-byte area starts at offset 73, as the next check shows.
    ASSERT_EQ(saved.size(), 585u) << "\"mine.bin\" is not saved as \"mine.bin.bin\"";
    EXPECT_TRUE(std::ranges::equal(std::span(saved).subspan(73), area));

    dialogs.answers << 0;  // Yes
    command("LB_MacroName", 0, "Btn_DelMacro");
    ASSERT_EQ(list("LB_MacroName")->count(), 0);

    dialogs.fileAnswers << QString::fromStdString((folder / "mine.bin").string());
    click("Btn_Load_4");
    EXPECT_EQ(list("LB_MacroName")->count(), 1) << "the loaded macros show at once";
    // Loading fills the device list but leaves the mouse's memory as it was; only Apply writes it.
    EXPECT_TRUE(std::ranges::all_of(memory(512, 512), [](std::uint8_t b) { return b == 0; }))
        << "loading does not write";
    click("Btn_Apply_4");
    EXPECT_TRUE(std::ranges::equal(memory(512, 512), area));

    // Export All of the mouse's macros, back on the macro page that the write's refresh left.
    click("Btn_Macro_1");
    dialogs.fileAnswers << QString::fromStdString((folder / "area").string());
    // The device list's export writes the whole area to area.bin, with .bin added to the given
    // name.
    command("LB_MacroName", 0, "Btn_DevExport");
    EXPECT_EQ(readAll(folder / "area.bin"), area);
}

TEST_F(MacroPageTest, ProfileButtonsNeedAMouse) {
    // No mouse was read in this test, so each button reports the missing device.
    for (const char* button : {"Btn_Save_1", "Btn_Load_3"}) {
        dialogs.texts.clear();
        click(button);
        ASSERT_EQ(dialogs.texts.size(), 1) << button;
        EXPECT_EQ(dialogs.texts[0], QString("Dispositivo específico não encontrado"));
    }
    // Neither button gets as far as asking for a file.
    EXPECT_TRUE(dialogs.fileRequests.isEmpty());
}

}  // namespace
}  // namespace kvr::test
