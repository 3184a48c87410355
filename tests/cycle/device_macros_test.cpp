/*
 * Tests how the macro page adds, deletes and saves macros in the emulated mouse's macro area, and
 * how the button page follows those changes, using the pages and the mouse set up by the
 * MacroCycleTest fixture. Expected bytes are built from the default library's entries. A button's
 * code is read straight from the three-byte slots of the profile block at memory offset 64. Most
 * tests call connectAndRead first and then check memory, the recorded requests, the UI calls and
 * the macro dirty flag. The last test seeds memory before the read instead.
 */
#include "cycle/device_macros.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cycle/macro_cycle_fixture.h"
#include "macros/default_library.h"
#include "macros/macro_links.h"
#include "params/checksum.h"

namespace kvr {
namespace {

// Looks the name up in the built-in library. An unknown name records a non-fatal failure and
// returns an empty slot, so the test goes on and fails at its own checks.
PCMacroSlot libraryEntry(const std::string& name) {
    for (const PCMacroSlot& slot : buildDefaultLibrary()) {
        if (macroNameText(slot.name) == name) return slot;
    }
    ADD_FAILURE() << "no built-in macro " << name;
    return {};
}

// The record a library entry becomes in the mouse: name, then content bytes 0..L.
std::vector<std::uint8_t> record(const PCMacroSlot& slot) {
    // The name bytes come first, then the content bytes that macroBytes gives. Tests compare this
    // with the mouse's memory starting at 512.
    std::vector<std::uint8_t> bytes(slot.name.begin(), slot.name.end());
    const auto content = macroBytes(slot.content);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

ButtonCode profileCode(std::span<const std::uint8_t> memory, int button) {
    // Each button has three bytes, starting at offset 64. Button 1 uses 64..66, button 3 uses
    // 70..72 and button 9 uses 88..90.
    const std::size_t at = 64 + static_cast<std::size_t>(button - 1) * 3;
    return {memory[at], memory[at + 1], memory[at + 2]};
}

class DeviceMacrosTest : public test::MacroCycleTest {
protected:
    // Button `button` runs device macro `index`, chosen from the button page's macro list.
    void giveMacroToButton(int button, std::size_t index) {
        // The button is selected first, so that LB_NameClick gives macro `index` to that button.
        buttons.selectButton(button);
        LB_NameClick(buttons, cycle.dataBuf(), macros.table(), index, macros.macroSupport());
    }
    // Holds when byte 27 of the 28-byte block at 64 equals blockChecksum of the 27 bytes before
    // it.
    bool profileChecksumHolds() { return blockChecksum(memory(64, 27)) == memory(64, 28)[27]; }
};

TEST_F(DeviceMacrosTest, AddToMouseWritesTheProfileBlockAndTheMacroArea) {
    connectAndRead();
    const PCMacroSlot copy = libraryEntry("Copy");

    const AddToMouseOutcome outcome = macros.Btn_AddMacroClick(copy);

    EXPECT_EQ(outcome.result, AddMacroResult::Added);
    EXPECT_EQ(outcome.write, WriteResult::Written);
    const auto bytes = record(copy);
    // The record sits at the start of the 512-byte area at 512, and every byte after it must be
    // zero.
    EXPECT_TRUE(std::ranges::equal(memory(512, bytes.size()), bytes));
    EXPECT_TRUE(std::ranges::all_of(memory(512 + bytes.size(), 512 - bytes.size()),
                                    [](std::uint8_t b) { return b == 0; }));
    // Exactly one macro-area write reaches the mouse, and nothing else.
    EXPECT_EQ(requests(), macroWrite());
    // The timer is stopped and the shields and busy sign are shown around the transfer, then
    // undone in this order.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"timerOff", "showShields", "showBusy", "hideBusy",
                                                  "timerOn", "hideShields"}));
    EXPECT_FALSE(cycle.macroDirty());
    EXPECT_EQ(macros.table().names(), std::vector<std::string>{"Copy"});
}

TEST_F(DeviceMacrosTest, DeletingAMacroMovesTheButtonsThatFollowIt) {
    connectAndRead();
    ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Copy")).write, WriteResult::Written);
    ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Paste")).write, WriteResult::Written);
    const std::uint16_t pasteAt = *macros.table().address(1);
    // Macro 0 has address 528, and Paste follows it directly, so its address is 528 plus the
    // length of Copy's record.
    ASSERT_EQ(pasteAt, 528 + record(libraryEntry("Copy")).size());
    giveMacroToButton(3, 0);
    giveMacroToButton(4, 1);
    ASSERT_EQ(macros.Btn_SaveMacroClick(), WriteResult::Written);
    EXPECT_EQ(profileCode(memory(0, 1024), 3), macroCode(528));
    EXPECT_EQ(profileCode(memory(0, 1024), 4), macroCode(pasteAt));
    // The records are cleared, so the requests check after the delete sees only the delete's
    // transfer.
    clearRecords();

    EXPECT_EQ(macros.Btn_DelMacroClick(0), WriteResult::Written);

    // Button 3 lost its macro and is the right button again; button 4 follows Paste down.
    EXPECT_EQ(buttons.caption(3), "Right Key");
    // Button 3 shows the text of code {1, 2, 0}, the same code that is checked in memory below.
    EXPECT_EQ(buttons.codeText(3), "010200");
    EXPECT_EQ(buttons.codeText(4), "060210");
    EXPECT_EQ(profileCode(memory(0, 1024), 3), (ButtonCode{1, 2, 0}));
    // Paste moved down to the start of the area, so button 4, which pointed at pasteAt, now points
    // at 528.
    EXPECT_EQ(profileCode(memory(0, 1024), 4), macroCode(528));
    EXPECT_TRUE(profileChecksumHolds());
    const auto paste = record(libraryEntry("Paste"));
    EXPECT_TRUE(std::ranges::equal(memory(512, paste.size()), paste));
    EXPECT_EQ(requests(), macroWrite());
    EXPECT_FALSE(macros.Btn_DelMacroClick(1)) << "nothing at index 1 any more";
}

TEST_F(DeviceMacrosTest, EveryButtonFallsBackToItsOwnFunctionWhenItsMacroGoes) {
    connectAndRead();
    ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Undo")).result, AddMacroResult::Added);
    for (int button = 1; button <= 9; ++button) giveMacroToButton(button, 0);
    // The repeat and delay fields are filled before the delete, so the fallback codes are checked
    // with those fields set.
    buttons.setRepeatText("5");
    buttons.setDelayText("40");

    ASSERT_EQ(macros.Btn_DelMacroClick(0), WriteResult::Written);

    // Each button's own caption and code, in button order 1 to 9.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Left Key", "010100"}, {"Middle Key", "010400"}, {"Right Key", "010200"},
        {"Backward", "010800"}, {"Forward", "011000"},    {"DPI", "050000"},
        {"Fire Key", "040A28"}, {"Win+D", "020807"},      {"LED Switch", "090000"}};
    for (int button = 1; button <= 9; ++button) {
        SCOPED_TRACE(button);
        const auto& [caption, code] = expected[static_cast<std::size_t>(button - 1)];
        EXPECT_EQ(buttons.caption(button), caption);
        EXPECT_EQ(buttons.codeText(button), code);
        EXPECT_EQ(codeText(profileCode(memory(0, 1024), button)), code);
    }
    EXPECT_TRUE(profileChecksumHolds());
}

TEST_F(DeviceMacrosTest, AMacroThatDoesNotFitIsRefusedWithoutATransfer) {
    connectAndRead();
    PCMacroSlot big = libraryEntry("Copy");
    MacroLines lines{"00"};
    for (int i = 0; i < 127; ++i) lines.push_back(i % 2 ? "2 A CODE:0204" : "1 A CODE:8204");
    // A second copy of this record under another name would need 272 + 272 = 544 bytes. The area
    // holds only 512.
    big.content = CompileMacroLines(lines)->content;  // a record of 272 bytes
    ASSERT_EQ(macros.Btn_AddMacroClick(big).result, AddMacroResult::Added);
    const std::vector<std::uint8_t> before(memory(512, 512).begin(), memory(512, 512).end());
    clearRecords();

    big.name = MacroNameStrToUnicode("Big");
    const AddToMouseOutcome outcome = macros.Btn_AddMacroClick(big);

    // The refusal comes before any transfer. The mouse's memory and the cycle's image of the macro
    // area both keep their earlier bytes.
    EXPECT_EQ(outcome.result, AddMacroResult::AreaFull);
    EXPECT_FALSE(outcome.write);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(std::ranges::equal(memory(512, 512), before));
    EXPECT_TRUE(std::ranges::equal(cycle.images().macroArea.bytes, before));
}

TEST_F(DeviceMacrosTest, AMouseWithoutMacroMemoryIsLeftAlone) {
    // setChecksum is called after the edit, as it is for the profile block further down, so the
    // edited block keeps a matching checksum.
    mouse->memory()[42] = 2;  // the capability byte: no macros
    setChecksum(mouse->memory().first(64), 37);
    connectAndRead();
    ASSERT_FALSE(cycle.macroSupport());

    EXPECT_EQ(macros.Btn_AddMacroClick(libraryEntry("Copy")).result, AddMacroResult::NoFreeSlot);
    EXPECT_FALSE(macros.Btn_DelMacroClick(0));
    EXPECT_TRUE(requests().empty());
}

TEST_F(DeviceMacrosTest, AMacroWriteTheMouseDidNotTakeStaysPending) {
    connectAndRead();
    // With the mouse not ready, the transfer goes no further than Begin, Status and End.
    mouse->setReady(false);

    const AddToMouseOutcome outcome = macros.Btn_AddMacroClick(libraryEntry("Copy"));

    EXPECT_EQ(outcome.write, WriteResult::NotReady);
    EXPECT_TRUE(cycle.macroDirty()) << "the next Apply writes the macro area";
    test::Requests expected;
    test::addCommand(expected, BeginCmd);
    test::addCommand(expected, StatusCmd);
    test::addCommand(expected, EndCmd);
    EXPECT_EQ(requests(), expected);
}

TEST_F(DeviceMacrosTest, AMouseThatWasNotReadIsNotWritten) {
    connectAndRead();
    ASSERT_EQ(macros.Btn_AddMacroClick(libraryEntry("Copy")).write, WriteResult::Written);
    clearRecords();
    // Once the cycle forgets the mouse, saving is refused with no request sent, and the macro area
    // stays dirty.
    cycle.forgetMouse();

    EXPECT_EQ(macros.Btn_SaveMacroClick(), WriteResult::Refused);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(cycle.macroDirty());
    EXPECT_EQ(macros.Btn_AddMacroClick(libraryEntry("Paste")).result, AddMacroResult::NoFreeSlot)
        << "nothing is added while the mouse's macro memory is unknown";
}

TEST_F(DeviceMacrosTest, AReadShowsButtonsThatRunAMacroByTheMacrosName) {
    const auto bytes = record(libraryEntry("Find"));
    std::ranges::copy(bytes, memory(512, 512).begin());
    // The bytes 06 02 10 at profile offsets 6..8 are button 3's code. They are the same code the
    // delete test showed for the macro at 528, where Find's record is copied.
    memory(64, 28)[6] = 0x06;
    memory(64, 28)[7] = 0x02;
    memory(64, 28)[8] = 0x10;
    setChecksum(memory(64, 28), 27);

    connectAndRead();

    EXPECT_EQ(macros.table().names(), std::vector<std::string>{"Find"});
    EXPECT_EQ(buttons.caption(3), "Find");
    EXPECT_EQ(buttons.codeText(3), "060210");
}

}  // namespace
}  // namespace kvr
