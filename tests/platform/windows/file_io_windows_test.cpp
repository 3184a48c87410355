// Saving, reading and locking through the wide-character calls: names in any letters, a file
// this program holds locked replaced by its own save, another holder waited for, and what is
// no file refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "macros/library_place.h"
#include "support/temp_folder.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class WindowsFileTest : public testing::Test {
protected:
    void SetUp() override {
        // A user folder with letters outside any one code page: "Zoë Jürgen 山田".
        folder = test::makeTempFolder("kvr-files") /
                 fs::path(u8"Zo\u00eb J\u00fcrgen \u5c71\u7530");
        ASSERT_TRUE(fs::create_directories(folder));
        // Zero patience makes a lock held elsewhere come back busy at once instead of after a
        // wait, which keeps the busy-lock test below quick.
        setLockPatience(std::chrono::milliseconds(0));
    }
    void TearDown() override {
        // Puts the patience back to 5000 ms so that tests run later in the same process wait as
        // usual.
        setLockPatience(std::chrono::milliseconds(5000));
        // Removes the temporary folder made by makeTempFolder, not just the lettered folder inside
        // it.
        fs::remove_all(folder.parent_path());
    }
    // Counts every entry in the folder, dotted temporaries included, so a leftover from a save
    // shows up as a second entry.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
};

TEST_F(WindowsFileTest, SavesReplaceAndReadBackUnderANameInAnyLetters) {
    const fs::path file = folder / fs::path(u8"M\u00e4use.bin");
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("first")));
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("second")));
    // With no limit the whole file is read; the call below with 3 returns only "sec", the first
    // three bytes of "second".
    const FileBytes read = readFileStart(file);
    ASSERT_TRUE(read.result) << read.result.error;
    EXPECT_EQ(read.bytes, bytesOf("second"));
    EXPECT_EQ(readFileStart(file, 3).bytes, bytesOf("sec"));
    EXPECT_EQ(entries(), 1U) << "no temporary is left beside the file";
    EXPECT_FALSE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // Created only where there is no file yet.
    const fs::path fresh = folder / "fresh.bin";
    ASSERT_TRUE(createFileIfMissing(fresh, bytesOf("made")));
    // This call succeeds because the file already exists, yet it leaves "made" untouched; success
    // means the file is there, not that it was written.
    ASSERT_TRUE(createFileIfMissing(fresh, bytesOf("again")));
    EXPECT_EQ(readFileStart(fresh).bytes, bytesOf("made"));
}

TEST_F(WindowsFileTest, AFileThisProgramHoldsLockedIsReplacedByItsOwnSave) {
    const fs::path file = folder / "mouse.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("old")));
    FileLock lock;
    ASSERT_TRUE(lock.lock(file, LockKind::Exclusive));
    // The lock hides no byte from its holder.
    EXPECT_EQ(readFileStart(file).bytes, bytesOf("old"));
    // The save replaces a file that this process holds exclusively, so its own lock does not block
    // it.
    const FileResult saved = writeFileAtomically(file, bytesOf("new"));
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(readFileStart(file).bytes, bytesOf("new"));
    lock.unlock();
}

TEST_F(WindowsFileTest, ALockHeldElsewhereIsWaitedForThenReportedBusy) {
    const fs::path file = folder / "shared.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("x")));
    FileLock reader;
    ASSERT_TRUE(reader.lock(file, LockKind::Shared));
    FileLock secondReader;
    EXPECT_TRUE(secondReader.lock(file, LockKind::Shared)) << "readers share";
    FileLock writer;
    // With zero patience the exclusive request fails at once while the two shared locks are held,
    // and it is flagged busy rather than as an ordinary error.
    const FileResult busy = writer.lock(file, LockKind::Exclusive);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(busy.busy);
    EXPECT_NE(busy.error.find("in use by another program"), std::string::npos) << busy.error;
    reader.unlock();
    secondReader.unlock();
    // Once both readers have unlocked, nothing stands in the way of the exclusive lock.
    EXPECT_TRUE(writer.lock(file, LockKind::Exclusive));
    EXPECT_TRUE(writer.held());

    FileLock none;
    // Locking a file that does not exist counts as success, but nothing is held afterwards.
    EXPECT_TRUE(none.lock(folder / "missing.bin", LockKind::Shared));
    EXPECT_FALSE(none.held());
}

TEST_F(WindowsFileTest, FoldersDevicesAndReadOnlyFilesAreRefusedAndLeftAsTheyAre) {
    const fs::path sub = folder / "sub";
    fs::create_directory(sub);
    const FileBytes fromFolder = readFileStart(sub);
    EXPECT_FALSE(fromFolder.result);
    EXPECT_NE(fromFolder.result.error.find("is a folder, not a file"), std::string::npos);
    EXPECT_FALSE(writeFileAtomically(sub, bytesOf("x")));
    EXPECT_TRUE(fs::is_directory(sub));

    // NUL is the Windows null device, so this read tests the device check rather than the folder
    // check.
    const FileBytes fromDevice = readFileStart("NUL");
    EXPECT_FALSE(fromDevice.result);
    EXPECT_NE(fromDevice.result.error.find("is a device, not a file"), std::string::npos)
        << fromDevice.result.error;

    const fs::path locked = folder / "read-only.bin";
    ASSERT_TRUE(writeFileAtomically(locked, bytesOf("keep")));
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    const FileResult refused = writeFileAtomically(locked, bytesOf("lost"));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("is read-only; it is left as it is"), std::string::npos);
    EXPECT_EQ(saveRefusal(locked), "is read-only; it is left as it is");
    EXPECT_EQ(readFileStart(locked).bytes, bytesOf("keep"));
    // Clears the read-only attribute so that TearDown's remove_all can delete the file.
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);

    // An empty refusal means a save there would be allowed; a missing parent folder yields some
    // reason.
    EXPECT_EQ(saveRefusal(folder / "new.bin"), "");
    EXPECT_NE(saveRefusal(folder / "no-such-folder" / "new.bin"), "");
    const FileBytes missing = readFileStart(folder / "missing.bin");
    EXPECT_FALSE(missing.result);
    EXPECT_NE(missing.result.error.find("missing.bin: "), std::string::npos);
}

TEST_F(WindowsFileTest, AKilledSavesTemporaryGoesButALivingOnesStays) {
    const fs::path file = folder / "Macro.bin";
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("library")));
    // Named as saves name them now, and as older versions did.
    const fs::path killed = folder / ".kvr-save-Ab12Cd";
    std::ofstream(killed) << "half";
    const fs::path killedEarlier = folder / ".Other.bin.kvr-save-Ab12Cd";
    std::ofstream(killedEarlier) << "half";
    const fs::path living = folder / ".kvr-save-Ef34Gh";
    // The handle stays open until the CloseHandle call below, so removeStaleSaves sees this
    // temporary as still in use by a living save and must keep it.
    const HANDLE open = CreateFileW(living.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // Without the leading dot this name is not one of the save temporaries, so it must survive the
    // sweep.
    const fs::path other = folder / "Other.bin.kvr-save-Ab12Cd";
    std::ofstream(other) << "not ours to judge";

    removeStaleSaves(file);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(killedEarlier));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(fs::exists(other));
    CloseHandle(open);
    EXPECT_EQ(readFileStart(file).bytes, bytesOf("library"));
}

TEST(WindowsLibraryPlace, TheDataFolderIsAppDataAndAProgramFolderOfTheUsersOwnKeepsItsLibrary) {
    const fs::path appData = test::makeTempFolder("kvr-appdata") / fs::path(u8"\u00c5sa");
    fs::create_directories(appData);
    // Saves the old APPDATA value, or an empty one if it was unset, so it can be put back right
    // after userDataHome is checked.
    const std::wstring before = _wgetenv(L"APPDATA") ? _wgetenv(L"APPDATA") : L"";
    _wputenv_s(L"APPDATA", appData.c_str());
    EXPECT_EQ(userDataHome(), appData);
    _wputenv_s(L"APPDATA", before.c_str());

    const fs::path own = appData / "portable";
    fs::create_directory(own);
    // A folder the user owns and can write into is not treated as the installed place, so the
    // macro library is kept beside the program.
    EXPECT_FALSE(runsFromInstalledPlace(own));
    EXPECT_EQ(pcMacroLibraryPath(own, appData), own / "Macro.bin");
    // The writability check must not leave a probe file behind in the folder.
    EXPECT_TRUE(fs::is_empty(own)) << "the check leaves nothing behind";
    // A folder the program cannot write into, or none known, sends it to the data folder.
    EXPECT_EQ(pcMacroLibraryPath(appData / "missing", appData), appData / "kvr5507" / "Macro.bin");
    EXPECT_EQ(pcMacroLibraryPath({}, appData), appData / "kvr5507" / "Macro.bin");
    EXPECT_FALSE(runningProgramFolder().empty());
    // Removes the temporary folder created above, together with the lettered folder inside it.
    fs::remove_all(appData.parent_path());
}

}  // namespace
}  // namespace kvr
