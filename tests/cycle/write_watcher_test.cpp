// The write watcher hears of every write that will change the mouse's bytes, with its memory
// before and after, before anything is sent; it can stop the write, and hears how it ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cycle/macro_cycle_fixture.h"
#include "macros/default_library.h"
#include "macros/macro_links.h"

namespace kvr {
namespace {

// Records, for each beforeChange, the memory before and after and the variant. Both callbacks are
// logged in order in heard, and beforeChange returns goOn, so a test can stop a write by setting
// it to false.
class RecordingWatcher final : public WriteWatcher {
public:
    bool beforeChange(const MemoryChange& change) override {
        before.push_back(change.before);
        after.push_back(change.after);
        variant = change.variant;
        heard.push_back("before");
        return goOn;
    }
    void afterChange(bool reachedMouse) override {
        heard.push_back(reachedMouse ? "reached" : "not reached");
    }

    bool goOn = true;
    std::vector<MouseMemory> before;
    std::vector<MouseMemory> after;
    int variant = 0;
    std::vector<std::string> heard;
};

// Finds a built-in macro by the text of its name. If no name matches, it adds a test failure and
// returns an empty slot.
PCMacroSlot libraryEntry(const std::string& name) {
    for (const PCMacroSlot& slot : buildDefaultLibrary()) {
        if (macroNameText(slot.name) == name) return slot;
    }
    ADD_FAILURE() << "no built-in macro " << name;
    return {};
}

class WriteWatcherTest : public test::MacroCycleTest {
protected:
    void SetUp() override {
        MacroCycleTest::SetUp();
        // The watcher is set before connectAndRead, so it is in place for every write the tests
        // make.
        cycle.setWriteWatcher(&watcher);
        connectAndRead();
    }
    MouseMemory memoryNow() const { return std::as_const(*mouse).memory(); }

    struct Write {
        const char* name;
        std::function<void()> change;  // what the owner changed first, if anything
        std::function<WriteResult()> write;
    };
    // Four writes, each of which changes the mouse's bytes once its change step has run.
    std::vector<Write> writes() {
        return {
            {"Apply", [&] { light.setTimeText(TimeField::OffTime, "9"); },
             [&] { return cycle.DownloadParameter(); }},
            {"Reset",
             [&] {
                 // Adding "Copy" first makes the mouse differ from the factory, so Reset has
                 // something to change.
                 ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Copy")).write,
                           WriteResult::Written);
             },
             [&] { return cycle.DefaultParameter(); }},
            {"an image as it stands", [&] { cycle.images().profile.bytes[0] ^= 0x01; },
             [&] { return cycle.WriteImagesAsTheyStand(); }},
            {"Add to Mouse",
             {},
             [&] { return *macros.Btn_AddMacroClick(libraryEntry("Paste")).write; }},
        };
    }

    RecordingWatcher watcher;
};

TEST_F(WriteWatcherTest, AWriteThatChangesTheMouseIsToldWithItsMemoryBeforeAndAfter) {
    for (const Write& w : writes()) {
        SCOPED_TRACE(w.name);
        if (w.change) {
            // The watcher is removed while the change step runs, so the write it makes is not
            // recorded; it is put back before the write under test.
            cycle.setWriteWatcher(nullptr);
            w.change();
            cycle.setWriteWatcher(&watcher);
        }
        const MouseMemory before = memoryNow();
        // Resetting the watcher clears the records and sets goOn back to true for each write.
        watcher = {};
        clearRecords();

        EXPECT_EQ(w.write(), WriteResult::Written);

        // Exactly one beforeChange, then one afterChange that reports the bytes reached the mouse.
        ASSERT_EQ(watcher.heard, (std::vector<std::string>{"before", "reached"}));
        // The emulated mouse holds 0xFF between its blocks, as the cycle takes it to.
        EXPECT_EQ(watcher.before[0], before);
        EXPECT_EQ(watcher.after[0], memoryNow()) << "what the write was said to do is what it did";
        EXPECT_EQ(watcher.variant, 1);
        // After a write that reached the mouse, the cycle's known memory is the mouse's actual
        // memory.
        EXPECT_EQ(cycle.knownMemory(), memoryNow());
    }
}

TEST_F(WriteWatcherTest, AWriteThatLeavesTheBytesAsTheyAreGoesByUnheard) {
    EXPECT_EQ(cycle.DownloadParameter(), WriteResult::Written);
    // On a factory mouse Reset writes the same bytes the mouse already holds.
    EXPECT_EQ(cycle.DefaultParameter(), WriteResult::Written) << "a factory mouse";
    EXPECT_EQ(cycle.WriteImagesAsTheyStand(), WriteResult::Written);
    EXPECT_TRUE(watcher.heard.empty());
    EXPECT_GT(requests().size(), 0u) << "the writes themselves still go to the mouse";
}

TEST_F(WriteWatcherTest, AStoppedWriteSendsNothingAndLeavesEverythingAsItWas) {
    cycle.setWriteWatcher(nullptr);
    ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Copy")).write, WriteResult::Written);
    buttons.selectButton(3);
    // Links button 3 to macro 0, "Copy", so the stopped delete below also has a button caption to
    // leave unchanged.
    LB_NameClick(buttons, cycle.dataBuf(), macros.table(), 0, macros.macroSupport());
    ASSERT_EQ(macros.Btn_SaveMacroClick(), WriteResult::Written);
    cycle.setWriteWatcher(&watcher);
    watcher.goOn = false;
    const MouseMemory before = memoryNow();
    const auto area = cycle.images().macroArea.bytes;
    const DataBuf data = cycle.dataBuf();
    clearRecords();

    EXPECT_EQ(cycle.DefaultParameter(), WriteResult::Stopped);
    EXPECT_EQ(macros.Btn_AddMacroClick(libraryEntry("Paste")).write, WriteResult::Stopped);
    EXPECT_EQ(macros.Btn_DelMacroClick(0), WriteResult::Stopped);
    light.setTimeText(TimeField::OffTime, "9");
    EXPECT_EQ(cycle.DownloadParameter(), WriteResult::Stopped);

    // Each of the four stopped writes was heard once before the change and never after it.
    EXPECT_EQ(watcher.heard, std::vector<std::string>(4, "before"));
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(ui.calls.empty()) << "no busy window for a write that never starts";
    EXPECT_EQ(memoryNow(), before);
    EXPECT_EQ(macros.table().names(), std::vector<std::string>{"Copy"});
    EXPECT_EQ(cycle.images().macroArea.bytes, area);
    EXPECT_EQ(cycle.dataBuf(), data);
    EXPECT_EQ(buttons.caption(3), "Copy") << "the button keeps the macro that was not deleted";
    EXPECT_FALSE(cycle.macroDirty()) << "nothing is left to write with the next Apply";
}

TEST_F(WriteWatcherTest, AWriteTheMouseNeverTookIsToldSoAndLeavesWhatIsKnown) {
    const MouseMemory before = memoryNow();
    light.setTimeText(TimeField::OffTime, "9");
    // The mouse refuses every handshake try of the next write, so the write never opens.
    mouse->refuseNext(kHandshakeTries, 0x01);

    EXPECT_EQ(cycle.DownloadParameter(), WriteResult::NotOpened);

    EXPECT_EQ(watcher.heard, (std::vector<std::string>{"before", "not reached"}));
    // A write that never reached the mouse leaves the known memory as it was before.
    EXPECT_EQ(cycle.knownMemory(), before);
    EXPECT_EQ(cycle.DownloadParameter(), WriteResult::Written);
    EXPECT_EQ(watcher.before.back(), before) << "the next try is told of the same change";
}

}  // namespace
}  // namespace kvr
