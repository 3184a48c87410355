// The window saves the mouse's memory among the backups before every write that changes it, as
// the command line does, and asks before writing when no backup can be saved.
#include <QListWidget>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "config/backups.h"
#include "device/memory_file.h"
#include "support/file_bytes.h"
#include "window_fixture.h"
#include "support/temp_folder.h"

namespace kvr::test {
namespace {

namespace fs = std::filesystem;

class WindowBackupTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = test::makeTempFolder("kvr-window-backup");
        ASSERT_FALSE(folder.empty());
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome = old ? old : "";
        useDataHome(folder / "data");
    }
    void TearDown() override {
        window.reset();
        ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    void useDataHome(const fs::path& home) { ::setenv("XDG_DATA_HOME", home.c_str(), 1); }
    fs::path backups() const { return folder / "data" / "kvr5507" / "backups"; }
    std::vector<fs::path> backupFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(backups(), ec)) {
            if (entry.path().extension() == ".bin") files.push_back(entry.path());
        }
        return files;
    }
    MouseMemory memoryNow() const { return std::as_const(*mouse).memory(); }
    // Level 2's colour changed on the Advanced page, so that Apply has something to change.
    void changeAColour(const char* colour) {
        window->Btn_Adv_0Click();
        type("Edt_CPI2Color", colour);
    }
    // Runs kvr5507ctl on a copy of the emulated mouse's memory, which it then holds.
    int ctl(const fs::path& memoryFile, QStringList args) {
        args.prepend("--emulate=" + QString::fromStdString(memoryFile.string()));
        QProcess process;
        process.start(KVR5507CTL_BINARY, args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.exitCode();
    }

    fs::path folder;
    std::string oldDataHome;
};

TEST_F(WindowBackupTest, EveryWriteThatChangesTheMouseSavesItsMemoryBeforeIt) {
    plugAndRead();
    const MouseMemory asRead = memoryNow();
    changeAColour("3");
    click("Btn_Apply_2");
    ASSERT_NE(memoryNow(), asRead);
    const MouseMemory afterApply = memoryNow();
    ASSERT_EQ(backupFiles().size(), 1u);
    EXPECT_TRUE(std::ranges::equal(readAll(backupFiles()[0]), asRead))
        << "the backup holds the memory before the write";

    // Apply with nothing to change saves nothing; each write that changes the mouse does.
    click("Btn_Apply_2");
    EXPECT_EQ(backupFiles().size(), 1u);
    dialogs.answers << 0;
    click("Btn_Reset_2");
    EXPECT_EQ(dialogs.questions.size(), 1) << "only Reset's own question";
    const std::vector<Backup> backups = listBackups(MouseOrigin::realMouse());
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_TRUE(std::ranges::equal(readAll(backups[0].file), afterApply));
    EXPECT_EQ(backups[0].variant, 1);

    window->Btn_Macro_0Click();
    clickRow(window->controls().get<QListWidget>("LB_PCMacroName"), 0, Qt::RightButton);
    const MouseMemory beforeMacro = memoryNow();
    click("Btn_AddMacro");
    ASSERT_NE(memoryNow(), beforeMacro);
    ASSERT_EQ(listBackups(MouseOrigin::realMouse()).size(), 3u);
    EXPECT_TRUE(
        std::ranges::equal(readAll(listBackups(MouseOrigin::realMouse())[0].file), beforeMacro));
}

TEST_F(WindowBackupTest, DemoModeSharesItsBackupsWithTheCommandLineOnTheSameFile) {
    const fs::path memoryFile = folder / "mouse.bin";
    ASSERT_TRUE(saveMemoryFile(memoryFile, factoryMemory()));
    window.reset();
    createWindow(MouseOrigin::emulatedMouse(memoryFile));
    plugAndRead();
    const MouseMemory asRead = memoryNow();
    changeAColour("3");
    click("Btn_Apply_2");
    EXPECT_TRUE(listBackups(MouseOrigin::realMouse()).empty()) << "never the real mouse's";

    // kvr5507ctl on the same file finds the window's backup in its list and brings it back.
    ASSERT_TRUE(saveMemoryFile(memoryFile, memoryNow()));
    ASSERT_EQ(ctl(memoryFile, {"set", "button", "2", "Volume +"}), 0);
    const std::vector<Backup> backups = listBackups(MouseOrigin::emulatedMouse(memoryFile));
    ASSERT_EQ(backups.size(), 2u);
    ASSERT_EQ(ctl(memoryFile, {"restore", "--backup", "2"}), 0);
    EXPECT_EQ(openMemoryFile(memoryFile).memory, asRead);
}

TEST_F(WindowBackupTest, WithoutRoomForABackupEveryWriteAsksFirstAndNoWritesNothing) {
    // A mouse that differs from the factory one, so that Reset changes it too.
    plugAndRead();
    changeAColour("6");
    click("Btn_Apply_2");
    ASSERT_EQ(backupFiles().size(), 1u);
    // Where the data folder should be, a file lies: no backup can be saved.
    std::ofstream(folder / "in-the-way") << "x";
    useDataHome(folder / "in-the-way");
    const MouseMemory asRead = memoryNow();

    struct Write {
        const char* name;
        std::function<void()> click;
    };
    const Write writes[] = {
        {"Apply",
         [&] {
             changeAColour("3");
             click("Btn_Apply_2");
         }},
        {"Confirm",
         [&] {
             changeAColour("3");
             click("Btn_Confirm_2");
         }},
        {"Reset, after its own Yes",
         [&] {
             dialogs.answers << 0;
             click("Btn_Reset_2");
         }},
        {"Add to Mouse",
         [&] {
             window->Btn_Macro_0Click();
             clickRow(window->controls().get<QListWidget>("LB_PCMacroName"), 0, Qt::RightButton);
             click("Btn_AddMacro");
         }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        dialogs.questions.clear();
        write.click();
        ASSERT_FALSE(dialogs.questions.isEmpty());
        const QString asked = dialogs.questions.last();
        EXPECT_TRUE(asked.startsWith(
            "Não foi possível salvar uma cópia de segurança da memória do mouse ("))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains("in-the-way")) << asked.toStdString();
        EXPECT_EQ(dialogs.questionButtons.last(), "Sim|Não");
        EXPECT_EQ(dialogs.defaultAnswers.last(), 1) << "No unless the owner says Yes";
        EXPECT_EQ(memoryNow(), asRead) << "No writes nothing";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->controls().get<QListWidget>("LB_MacroName")->count(), 0)
            << "the macro that was not written is not shown as the mouse's";
    }

    // Yes writes without a backup.
    changeAColour("5");
    dialogs.answers << 0;
    click("Btn_Apply_2");
    EXPECT_NE(memoryNow(), asRead);
    EXPECT_TRUE(fs::is_regular_file(folder / "in-the-way"));
}

}  // namespace
}  // namespace kvr::test
