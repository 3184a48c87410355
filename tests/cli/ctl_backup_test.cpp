// kvr5507ctl's backups: the memory saved before every change, one list per mouse, listed, and
// restored by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "config/backups.h"
#include "ctl_fixture.h"
#include "device/command_protocol.h"
#include "device/virtual_bus.h"
#include "support/file_bytes.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The file must be exactly one memory image. On a size mismatch the test fails, but what fits is
// still copied and the rest of the image stays zero.
MouseMemory readMemory(const fs::path& file) {
    const test::Bytes bytes = test::readAll(file);
    MouseMemory memory{};
    EXPECT_EQ(bytes.size(), memory.size()) << file;
    std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size()), memory.begin());
    return memory;
}

class CtlBackupTest : public test::CtlTest {
protected:
    fs::path folder() const { return path("data") / "kvr5507" / "backups"; }
    // Every backup file in the folder, of every mouse.
    std::vector<fs::path> backupFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder(), ec)) {
            // Only .bin files count, so any other file in the folder is not taken for a backup.
            if (entry.path().extension() == ".bin") files.push_back(entry.path());
        }
        std::ranges::sort(files);
        return files;
    }
    void removeBackups() {
        for (const fs::path& f : backupFiles()) fs::remove(f);
    }
    // `backup list --json` of the mouse `emulate` names ("--emulate=FILE"), or of the real one.
    Json listed(const std::string& emulate) {
        std::vector<std::string> args{"--json", "backup", "list"};
        if (!emulate.empty()) args.insert(args.begin(), emulate);
        const auto run = runArgs(args);
        EXPECT_EQ(run.code, 0) << run.err;
        // parse throws if the command printed anything but JSON, which fails the test at this
        // point.
        return Json::parse(run.out);
    }
    Json listed() { return listed("--emulate=" + memoryFile.string()); }
    // `kvr5507ctl --emulate=FILE args...` for arguments a table holds.
    test::CtlRun runWith(std::vector<std::string> args) {
        args.insert(args.begin(), "--emulate=" + memoryFile.string());
        return runArgs(args);
    }
};

TEST_F(CtlBackupTest, OnlyAWriteThatChangesTheMouseSavesItsMemoryAsItWasBefore) {
    // What the commands write is taken from a mouse other than the factory one.
    ASSERT_EQ(run({"set", "button", "2", "Volume +", "levels", "2"}).code, 0);
    const MouseMemory changed = memory();
    ASSERT_EQ(run({"dump", path("dump.bin").string()}).code, 0);
    ASSERT_EQ(run({"export", path("settings.toml").string()}).code, 0);
    ASSERT_EQ(run({"profile", "save", path("profile.bin").string()}).code, 0);
    struct Write {
        const char* name;
        MouseMemory start;
        std::vector<std::string> args;
        bool againChangesNothing = true;  // run a second time, it finds the mouse as it leaves it
    };
    // Each write starts from the memory in `start`. Reset starts from the changed memory, since
    // resetting a factory mouse would change nothing.
    const std::vector<Write> writes{
        {"set", factoryMemory(), {"set", "current", "3"}},
        {"reset", changed, {"reset"}},
        {"restore", factoryMemory(), {"restore", path("dump.bin").string()}},
        {"apply", factoryMemory(), {"apply", path("settings.toml").string()}},
        {"profile load", factoryMemory(), {"profile", "load", path("profile.bin").string()}},
        {"macro add", factoryMemory(), {"macro", "add", "Copy"}, false},
        {"macro del", factoryMemory(), {"macro", "del", "Copy"}},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        setMemory(w.start);
        // Deleting needs the macro to exist. It is added before removeBackups, so the backup that
        // add makes is cleared and only the delete's backup is counted.
        if (std::string(w.name) == "macro del") {
            ASSERT_EQ(run({"macro", "add", "Copy"}).code, 0);
        }
        removeBackups();
        const MouseMemory before = memory();

        const auto written = runWith(w.args);
        ASSERT_EQ(written.code, 0) << written.err;
        ASSERT_NE(memory(), before);
        ASSERT_EQ(backupFiles().size(), 1u);
        // Exactly one backup, holding the memory as it was before this write.
        EXPECT_EQ(readMemory(backupFiles()[0]), before);

        if (!w.againChangesNothing) continue;
        const MouseMemory after = memory();
        (void)runWith(w.args);
        EXPECT_EQ(memory(), after);
        EXPECT_EQ(backupFiles().size(), 1u) << "nothing changed, nothing saved";
    }
}

TEST_F(CtlBackupTest, AWriteThatFailsLeavesNoBackup) {
    ASSERT_EQ(run({"show"}).code, 0);
    // The count after a plain read. Refusing from the next request on lets the write's own reads
    // pass and fails it at its first request beyond them, with no end to the refusals.
    const int readRequests = mouse->requestCount();
    const MouseMemory before = memory();
    // A five-byte file: not a whole memory image, so restoring it must fail.
    std::ofstream(path("short.bin")) << "short";
    struct Failure {
        const char* name;
        std::vector<std::string> args;
        std::function<void(EmulatedMouse&)> fault;
    };
    const std::vector<Failure> failures{
        // The backup is saved before the write starts, and goes again when it never did.
        {"a mouse that does not answer the write",
         {"set", "current", "3"},
         [&](EmulatedMouse& m) {
             m.refuseRequests(readRequests + 1, EmulatedMouse::kForever, 0x01);
         }},
        {"a macro the library does not hold", {"macro", "add", "No such macro"}, {}},
        {"a macro the mouse does not hold", {"macro", "del", "Copy"}, {}},
        {"an image that is not the mouse's", {"restore", path("short.bin").string()}, {}},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // The fixture applies prepareMouse to the emulated mouse before the run; cases without a
        // fault pass an empty function.
        prepareMouse = f.fault;
        EXPECT_NE(runWith(f.args).code, 0);
        EXPECT_EQ(memory(), before);
        // No failure may leave a backup: one saved before a write that never took place is removed
        // again.
        EXPECT_EQ(backupFiles(), std::vector<fs::path>{});
    }
}

TEST_F(CtlBackupTest, TwentySixChangesAtOnceKeepTheTwentyNewestStatesInOrder) {
    std::vector<MouseMemory> states;
    // states[i] is the memory before change i+1, so states.back() is the memory just before the
    // 26th change.
    for (char key = 'a'; key <= 'z'; ++key) {
        states.push_back(memory());
        ASSERT_EQ(run({"set", "button", "2", std::string("ctrl+") + key}).code, 0);
    }
    const Json list = listed();
    // Only kBackupsKept survive, numbered from 1 with the newest first. Entry n holds states[25 -
    // n]: entry 0 (number 1) holds states[25], the memory before the 26th change.
    ASSERT_EQ(list["backups"].size(), kBackupsKept);
    for (std::size_t n = 0; n < kBackupsKept; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(list["backups"][n]["number"], n + 1);
        EXPECT_EQ(readMemory(list["backups"][n]["file"].get<std::string>()),
                  states[states.size() - 1 - n]);
    }

    const auto restored = run({"restore", "1"});
    ASSERT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(memory(), states.back()) << "the state before the 26th change";
}

TEST_F(CtlBackupTest, TheNumberOrdersBackupsWhateverTheClockSaid) {
    // Backups saved while the clock stood later (before it was set back, or in another zone).
    ASSERT_EQ(run({"set", "current", "3"}).code, 0);
    ASSERT_EQ(run({"set", "current", "4"}).code, 0);
    // Every numbered backup's file time is moved a year ahead. The list must still order by the
    // number in the name, not by the file time.
    const auto later = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365);
    for (const fs::path& f : backupFiles()) fs::last_write_time(f, later);
    // An older version's backup named by a time to come: older than every numbered one.
    const MouseMemory oldest = memory();
    // A name built from a time carries no mouse or variant, so this file lands in the real mouse's
    // list, while the emulated mouse's list keeps its own numbered backups.
    ASSERT_TRUE(saveMemoryFile(folder() / "2099-12-31T235959.bin", oldest));

    const MouseMemory before = memory();
    ASSERT_EQ(run({"set", "current", "2"}).code, 0);
    const Json list = listed("");
    ASSERT_EQ(list["backups"].size(), 1u) << "an older version's backup is the real mouse's";
    EXPECT_EQ(list["backups"][0]["variant"], nullptr);
    EXPECT_EQ(list["backups"][0]["date"], "2099-12-31 23:59:59");
    const Json own = listed();
    ASSERT_EQ(own["backups"].size(), 3u);
    // Three backups, from setting 3, 4 and 2. Number 1 is the memory before setting 2, even though
    // the other two carry later file times.
    EXPECT_EQ(readMemory(own["backups"][0]["file"].get<std::string>()), before);
    ASSERT_EQ(run({"restore", "1"}).code, 0);
    EXPECT_EQ(memory(), before);
}

TEST_F(CtlBackupTest, EachMouseHasItsOwnListAndRestoreTakesNoOtherMousesMemory) {
    // The real mouse, as the command line finds it on its bus.
    VirtualBus bus;
    // An emulated mouse on a virtual bus, reached through `real` without --emulate, stands for the
    // real mouse found on the bus.
    auto realMouse = std::make_shared<EmulatedMouse>(1, factoryMemory());
    plugMouse(bus, realMouse, "hid:mouse");
    CtlEnvironment real;
    real.hid = &bus;
    const auto onRealMouse = [&](std::vector<std::string> args) { return runArgs(args, real); };
    const fs::path other = path("other.bin");
    ASSERT_TRUE(saveMemoryFile(other, factoryMemory()));

    ASSERT_EQ(onRealMouse({"set", "current", "3"}).code, 0);
    ASSERT_EQ(run({"set", "current", "4"}).code, 0);
    ASSERT_EQ(run({"set", "current", "1"}).code, 0);
    ASSERT_EQ(runArgs({"--emulate=" + other.string(), "set", "levels", "2"}).code, 0);
    ASSERT_EQ(runArgs({"--emulate", "set", "levels", "3"}).code, 0);
    // Five writes on four mice leave five files in one folder: two for memoryFile and one each for
    // the real mouse, other.bin and bare --emulate. The lists below split them by mouse.
    EXPECT_EQ(backupFiles().size(), 5u);

    const Json mine = listed();
    EXPECT_EQ(mine["mouse"]["emulated"], true);
    EXPECT_EQ(mine["mouse"]["file"], fs::weakly_canonical(memoryFile).string());
    EXPECT_EQ(mine["backups"].size(), 2u);
    EXPECT_EQ(listed("--emulate=" + other.string())["backups"].size(), 1u);
    EXPECT_EQ(listed("--emulate")["backups"].size(), 1u);
    const auto realList = onRealMouse({"backup", "list"});
    // The text heading names the folder. A line for entry 1 is present and none for entry 2, so
    // the real mouse's list holds one backup.
    EXPECT_EQ(realList.out.find("Backups of the mouse in " + folder().string()), 0u)
        << realList.out;
    EXPECT_NE(realList.out.find("\n  1  "), std::string::npos);
    EXPECT_EQ(realList.out.find("\n  2  "), std::string::npos) << realList.out;

    // One file under two names is one mouse.
    const fs::path viaFolder = path("sub") / ".." / "mouse.bin";
    fs::create_directory(path("sub"));
    // The path through sub/.. resolves to the same file as memoryFile, so it shows the same two
    // backups. sub is created first so that the path resolves.
    EXPECT_EQ(listed("--emulate=" + viaFolder.string())["backups"].size(), 2u);

    // A backup of a mouse of the other variant, in the real mouse's list, needs --force.
    const MouseMemory realBefore = std::as_const(*realMouse).memory();
    // Number 99 with a -v2 suffix is the newest entry, so it becomes backup 1 of the real mouse.
    // Restoring it fails with kExitBadFile and a message naming variant 2 and --force, and the
    // memory is left alone; with --force, the factory memory it holds is written.
    ASSERT_TRUE(saveMemoryFile(folder() / "00000099-v2.bin", factoryMemory()));
    const auto refused = onRealMouse({"restore", "1"});
    EXPECT_EQ(refused.code, kExitBadFile);
    EXPECT_NE(refused.err.find("variant 2"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(std::as_const(*realMouse).memory(), realBefore);
    const auto forced = onRealMouse({"restore", "1", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(std::as_const(*realMouse).memory(), factoryMemory());
}

TEST_F(CtlBackupTest, RestoreSaysWhatItWroteAndRefusesANumberThatIsAlsoAFile) {
    ASSERT_EQ(run({"set", "current", "3"}).code, 0);
    const MouseMemory changed = memory();
    ASSERT_EQ(run({"dump", path("1").string()}).code, 0);
    ASSERT_EQ(run({"set", "current", "4"}).code, 0);
    const MouseMemory now = memory();
    const fs::path here = fs::current_path();
    // From the test folder, "1" names both the dumped file and a backup number.
    fs::current_path(path(""));

    const auto both = run({"restore", "1"});
    // An argument that is both a number and an existing file is a usage error. The message offers
    // "./1" and "--backup 1", and nothing is written.
    EXPECT_EQ(both.code, kExitUsage);
    EXPECT_NE(both.err.find("./1"), std::string::npos) << both.err;
    EXPECT_NE(both.err.find("--backup 1"), std::string::npos) << both.err;
    EXPECT_EQ(memory(), now);

    const auto file = run({"restore", "./1"});
    const MouseMemory fromFile = memory();
    const auto backup = run({"restore", "--backup", "1"});
    const auto neither = run({"restore"});
    const auto twice = run({"restore", "--backup", "1", "./1"});
    fs::current_path(here);
    EXPECT_EQ(file.code, 0) << file.err;
    EXPECT_EQ(file.out, "Restored ./1: 4 levels, 0 macros\n");
    EXPECT_EQ(fromFile, changed);
    ASSERT_EQ(backup.code, 0) << backup.err;
    EXPECT_TRUE(backup.out.starts_with("Restored backup 1 of the emulated mouse of "))
        << backup.out;
    // Backup 1 is the newest, made just before the file was restored, so restoring it brings back
    // the memory from before that restore.
    EXPECT_EQ(memory(), now) << "backup 1: the memory before the file was restored";
    EXPECT_EQ(neither.code, kExitUsage);
    EXPECT_EQ(twice.code, kExitUsage);

    // Four backups exist at this point: from set 3, set 4, the file restore and the backup
    // restore. The usage-error runs wrote nothing, so 9 is out of range and the message gives 1 to
    // 4.
    const auto missing = run({"restore", "--backup", "9"});
    EXPECT_EQ(missing.code, kExitUsage);
    EXPECT_NE(missing.err.find("a backup's number from 1 to 4"), std::string::npos) << missing.err;
}

TEST_F(CtlBackupTest, BackupListSaysWhenItWasSavedTheVariantAndWhatItHolds) {
    ASSERT_EQ(run({"set", "current", "3"}).code, 0);
    const auto text = run({"backup", "list"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("Backups of the emulated mouse of "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  1  20"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  variant 1  4 levels, 0 macros\n"), std::string::npos) << text.out;

    const Json list = listed();
    EXPECT_EQ(list["folder"], folder().string());
    ASSERT_EQ(list["backups"].size(), 1u);
    const Json& b = list["backups"][0];
    EXPECT_EQ(b["variant"], 1);
    EXPECT_EQ(b["summary"], "4 levels, 0 macros");
    // Only the length is checked, since the value is the time of the run: 19 characters in the
    // form year-month-day hour:minute:second.
    EXPECT_EQ(b["date"].get<std::string>().size(), std::string("2026-12-11 01:02:03").size());
    EXPECT_EQ(fs::path(b["file"].get<std::string>()).parent_path(), folder());
}

TEST_F(CtlBackupTest, OnlyTheNewestTwentyAreKeptOlderVersionsBackupsFirst) {
    fs::create_directories(folder());
    // 25 files named the way an older version named backups, holding "old" rather than a memory
    // image.
    for (int day = 1; day <= 25; ++day) {
        char name[40];
        std::snprintf(name, sizeof name, "2001-01-%02dT120000.bin", day);
        std::ofstream(folder() / name) << "old";
    }
    // The reset skips its backup, so the emulated mouse's single backup comes from setting 3, and
    // the real mouse's 25 old files stay untouched.
    ASSERT_EQ(run({"reset", "--no-backup"}).code, 0);
    ASSERT_EQ(run({"set", "current", "3"}).code, 0);
    // The real mouse's list, where the older version's backups stay.
    const Json list = listed("");
    EXPECT_EQ(list["backups"].size(), 25u)
        << "an emulated mouse's backups never prune the real one's";

    VirtualBus bus;
    plugMouse(bus, std::make_shared<EmulatedMouse>(1, factoryMemory()), "hid:mouse");
    CtlEnvironment real;
    real.hid = &bus;
    // This write on the real mouse adds its 26th entry and prunes the list to kBackupsKept by
    // dropping the oldest first. Its own backup is number 1, followed by days 25 down to 7; days 1
    // to 6 are gone.
    ASSERT_EQ(runArgs({"set", "current", "3"}, real).code, 0);
    const Json kept = listed("");
    ASSERT_EQ(kept["backups"].size(), kBackupsKept);
    EXPECT_EQ(kept["backups"][0]["summary"], "4 levels, 0 macros");
    EXPECT_EQ(kept["backups"][1]["date"], "2001-01-25 12:00:00");
    EXPECT_EQ(kept["backups"][1]["summary"], "not a whole memory image");
    EXPECT_EQ(kept["backups"][19]["date"], "2001-01-07 12:00:00");
}

TEST_F(CtlBackupTest, ABackupThatCannotBeSavedStopsTheWriteUnlessToldToGoOn) {
    // Where the backups go is taken by a file: no backup can be saved.
    fs::create_directories(path("data") / "kvr5507");
    // A regular file sits where the backups folder belongs, so the folder cannot be made and no
    // backup can be saved.
    std::ofstream(path("data") / "kvr5507" / "backups") << "in the way";
    const MouseMemory before = memory();

    const auto stopped = run({"set", "button", "2", "Volume +"});
    EXPECT_EQ(stopped.code, 1);
    EXPECT_NE(stopped.err.find("no backup of the mouse's memory could be saved"), std::string::npos)
        << stopped.err;
    EXPECT_NE(stopped.err.find("--no-backup"), std::string::npos);
    // No WriteStartCmd reached the mouse: the write stops before it begins.
    EXPECT_EQ(requestsWith(WriteStartCmd), 0);
    EXPECT_EQ(memory(), before);

    // --no-backup lets the write go on without a backup.
    const auto forced = run({"--no-backup", "set", "button", "2", "Volume +"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_NE(memory(), before);
}

#ifndef _WIN32
TEST_F(CtlBackupTest, BackupsAreTheOwnersAlone) {
    const auto mode = [](const fs::path& p) {
        return fs::status(p).permissions() & fs::perms::mask;
    };
    ASSERT_EQ(run({"set", "current", "3"}).code, 0);
    // The data folder, created on the way to the backups folder, is owner-only as well.
    EXPECT_EQ(mode(path("data") / "kvr5507"), fs::perms::owner_all) << "made by the backup";
    EXPECT_EQ(mode(folder()), fs::perms::owner_all);
    ASSERT_EQ(backupFiles().size(), 1u);
    EXPECT_EQ(mode(backupFiles()[0]), fs::perms::owner_read | fs::perms::owner_write);

    // A folder an older version left open to others is closed, with what it holds.
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    // Folder and file are opened to group and others; the next backup must close both, along with
    // every file it finds there.
    fs::permissions(folder(), open);
    fs::permissions(backupFiles()[0], fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(run({"set", "current", "4"}).code, 0);
    EXPECT_EQ(mode(folder()), fs::perms::owner_all);
    for (const fs::path& f : backupFiles())
        EXPECT_EQ(mode(f), fs::perms::owner_read | fs::perms::owner_write) << f;
}
#endif

}  // namespace
}  // namespace kvr
