// Saving files whole: names as long as the system allows, what killed saves leave, and files and
// folders kept for their owner.
#include "base/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::makeTempFolder("kvr-file-io");
        // ASSERT in SetUp stops the test before its body when no temporary folder could be made,
        // so no test goes on to write through a path that would then be relative to the working
        // directory.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are given back first so remove_all can enter the folder and delete whatever
        // a test left in it; the error_code overloads keep teardown from throwing when either step
        // fails.
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(folder, ec);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        // Bare file names, sorted, so tests can compare the folder's contents to a sorted list
        // whatever order the directory iterator yields.
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::ranges::sort(found);
        return found;
    }

    fs::path folder;
};

#ifndef _WIN32
// (Windows limits the whole path long before a name reaches this length.)
TEST_F(FileIoTest, ANameOfTheLongestLengthIsSavedAndReplaced) {
    // Each length gets a first write and then a second write over the existing file, so both the
    // new-file and the replace paths run at that name length; 255 is the longest file name many
    // POSIX file systems take.
    for (const std::size_t length : {std::size_t{239}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const fs::path file = folder / std::string(length, 'n');
        ASSERT_TRUE(writeFileAtomically(file, Bytes{1, 2, 3}));
        const FileResult replaced = writeFileAtomically(file, Bytes{4, 5});
        ASSERT_TRUE(replaced) << replaced.error;
        EXPECT_EQ(readFileStart(file).bytes, (Bytes{4, 5}));
        fs::remove(file);
    }
    // Each pass removes its file, so an empty folder here means no write, first or replacing, left
    // a temporary behind.
    EXPECT_TRUE(names().empty()) << "no temporary is left";
}
#endif

TEST_F(FileIoTest, ASaveRemovesOnlyTheTemporariesOfKilledSaves) {
    // Temporaries of saves that died: a dot, optionally a target's name, ".kvr-save-" and a
    // six-character suffix. The one save below is of profile.bin, yet all three go, including
    // those named after other targets.
    const std::vector<std::string> killed = {".kvr-save-Ab12Cd", ".Macro.bin.kvr-save-Ef34Gh",
                                             ".other.toml.kvr-save-Ij56Kl"};
    // Not ours: names that only look alike.
    const std::vector<std::string> others = {"kvr-save-Ab12Cd", "Macro.bin.kvr-save-Ab12Cd",
                                             ".kvr-save-Ab12", ".kvr-save-Ab12Cd.bak",
                                             "..kvr-save-Ab12Cd"};
    // Plain, unlocked files, so they look like what a killed save leaves.
    for (const auto& name : killed) std::ofstream(folder / name) << "half";
    for (const auto& name : others) std::ofstream(folder / name) << "theirs";
#ifndef _WIN32
    // A save still running in another program holds its temporary locked.
    const fs::path living = folder / ".kvr-save-Mn78Op";
    // On POSIX the temporary is held under an exclusive flock through the save below, and the
    // expected list keeps it: a locked temporary is not taken for a dead save's.
    const int fd = ::open(living.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
#endif

    ASSERT_TRUE(writeFileAtomically(folder / "profile.bin", Bytes{7}));

    std::vector<std::string> expected = others;
    expected.push_back("profile.bin");
#ifndef _WIN32
    expected.push_back(".kvr-save-Mn78Op");
    ::close(fd);
#endif
    std::ranges::sort(expected);
    EXPECT_EQ(names(), expected);
}

#ifndef _WIN32
TEST_F(FileIoTest, APrivateFolderAndItsFilesAreTheOwnersAlone) {
    const auto mode = [](const fs::path& p) {
        return fs::status(p).permissions() & fs::perms::mask;
    };
    const fs::perms folderMode = fs::perms::owner_all;
    const fs::perms fileMode = fs::perms::owner_read | fs::perms::owner_write;

    // Every folder it makes on the way, whatever the umask says.
    const mode_t mask = ::umask(0);
    const fs::path made = folder / "data" / "backups";
    const FileResult created = makePrivateFolder(made);
    ::umask(mask);
    ASSERT_TRUE(created) << created.error;
    // The folder made on the way to the leaf gets the same owner-only mode as the leaf.
    EXPECT_EQ(mode(folder / "data"), folderMode);
    EXPECT_EQ(mode(made), folderMode);
    ASSERT_TRUE(writeFileAtomically(made / "new.bin", Bytes{1}, FileAccess::OwnerOnly));
    EXPECT_EQ(mode(made / "new.bin"), fileMode);

    // An existing folder open to others is closed, with its files; a folder above it is left.
    const fs::path open = folder / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(open / "old.bin") << "macros";
    fs::permissions(open / "old.bin", fileMode | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec);
    ASSERT_TRUE(makePrivateFolder(open));
    EXPECT_EQ(mode(open), folderMode);
    EXPECT_EQ(mode(open / "old.bin"), fileMode);
    EXPECT_EQ(mode(folder), fs::perms::owner_all | fs::perms::others_exec);

    const fs::path file = folder / "a-file";
    std::ofstream(file) << "x";
    // A path naming a regular file, or a path below one, fails; the file stays a regular file.
    EXPECT_FALSE(makePrivateFolder(file));
    EXPECT_FALSE(makePrivateFolder(file / "below"));
    EXPECT_TRUE(fs::is_regular_file(file));
}
#endif

}  // namespace
}  // namespace kvr
