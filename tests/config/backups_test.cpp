// The backups folder shared by every program of the user: numbers taken in turns, and what killed
// saves left behind cleared by the next one.
#include "config/backups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

class BackupsTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder as the user's data home, APPDATA on Windows and XDG_DATA_HOME
    // elsewhere, so backups are made under it and TearDown removes them.
    void SetUp() override {
        home = test::makeTempFolder("kvr-backups");
        ASSERT_FALSE(home.empty());
#ifdef _WIN32
        _wputenv_s(L"APPDATA", home.c_str());
#else
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
#endif
    }
    void TearDown() override { fs::remove_all(home); }

    // Changes one byte of factory memory, so saves with different values hold different bytes.
    static MouseMemory memoryWith(std::uint8_t byte) {
        MouseMemory memory = factoryMemory();
        memory[kMemoryMacroAddress] = byte;
        return memory;
    }

    fs::path home;
};

// Ten threads save backups of one mouse at the same time. Each save must get its own file, and the
// list must hold sequence numbers 1 to 10 with no gap or repeat.
TEST_F(BackupsTest, ProgramsSavingAtOnceEachGetANumberOfTheirOwn) {
    constexpr int kPrograms = 10;
    std::vector<std::thread> programs;
    std::vector<BackupSave> saved(kPrograms);
    for (int i = 0; i < kPrograms; ++i) {
        programs.emplace_back([&saved, i] {
            // Each thread writes only its own element, and join comes before any read.
            saved[i] = saveBackup(MouseOrigin::realMouse(), 1, memoryWith(std::uint8_t(i)));
        });
    }
    for (std::thread& t : programs) t.join();

    std::set<fs::path> files;
    for (const BackupSave& s : saved) {
        EXPECT_TRUE(s) << s.error;
        files.insert(s.file);
    }
    EXPECT_EQ(files.size(), std::size_t{kPrograms});
    const std::vector<Backup> listed = listBackups(MouseOrigin::realMouse());
    ASSERT_EQ(listed.size(), std::size_t{kPrograms});
    std::set<std::uint64_t> numbers;
    for (const Backup& b : listed) numbers.insert(b.sequence);
    EXPECT_EQ(numbers, (std::set<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(BackupsTest, EveryBackupClearsWhatKilledSavesLeftEvenWhenItSavesNothing) {
    const MouseOrigin mouse = MouseOrigin::realMouse();
    const BackupSave first = saveBackup(mouse, 1, memoryWith(1));
    ASSERT_TRUE(first) << first.error;
    const fs::path folder = first.file.parent_path();
    // Both names hold ".kvr-save-" and stand for temporaries that killed saves left behind.
    for (const char* name : {".kvr-save-Ab12Cd", ".00000002-v1.bin.kvr-save-Ef34Gh"})
        std::ofstream(folder / name) << "half a backup";

    const BackupSave again = saveBackup(mouse, 1, memoryWith(1));
    ASSERT_TRUE(again) << again.error;
    // The save succeeds with an empty file path because the bytes match the newest backup, and it
    // still removes the leftovers.
    EXPECT_TRUE(again.file.empty()) << "the newest backup holds these bytes already";

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The names are sorted because directory_iterator gives no fixed order.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{".lock", first.file.filename().string()}));
}

}  // namespace
}  // namespace kvr
