/*
 * Runs the command-line tool through the CtlTest fixture against an emulated mouse or an emulate
 * file, then checks the exit code, the message on stderr and the whole memory afterwards. Exit 0
 * means success, 1 a device or file that cannot be used, and 2 a bad argument or a bad image.
 * Expected memories start from factoryMemory() with some bytes changed, then pass through
 * withChecksums, because a write leaves both block checksums recomputed. Device behaviour is
 * altered through prepareMouse before the run it should affect, and requestsWith counts the
 * requests of a given command to show whether a write was started.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "base/bits.h"
#include "base/language_table.h"
#include "ctl_fixture.h"
#include "device/virtual_bus.h"
#include "params/checksum.h"
#include "params/param_layout.h"

namespace kvr {
namespace {

using test::CtlTest;
using Json = nlohmann::json;
// Short aliases for the layout offsets; param_tail offsets are added to kTail, and button offsets
// to kProfile.
constexpr const ParamLayout& kV1 = kParamLayoutV1;
constexpr std::size_t kProfile = kMemoryProfileAddress;
constexpr std::size_t kTail = kV1.tail;

// Gives the text that show is compared against for a key, using language table 2; the DPI check
// turns a stored step into its displayed number this way.
std::string english(std::string_view key) { return LanguageText(2, key); }

// The memory with both block checksums set again, as a write leaves it.
MouseMemory withChecksums(MouseMemory m) {
    // The parameter checksum covers every byte before its own position; the profile checksum
    // covers the profile_block::kChecksum bytes that start at kProfile.
    m[kV1.checksum] = blockChecksum(std::span(m).first(kV1.checksum));
    m[kProfile + profile_block::kChecksum] =
        blockChecksum(std::span(m).subspan(kProfile, profile_block::kChecksum));
    return m;
}

// Every expected value is derived from the factory memory, so the test does not hardcode factory
// contents; the light mode is the only value spelled out.
TEST_F(CtlTest, ShowJsonGivesTheFactoryMemoryFieldByField) {
    const MouseMemory m = factoryMemory();
    const auto run = this->run({"--json", "show"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json doc = Json::parse(run.out);

    EXPECT_EQ(doc["mouse"]["variant"], 1);
    // Macros are reported true exactly when the capability byte holds 10.
    EXPECT_EQ(doc["mouse"]["macros"], m[kTail + param_tail::kMacroCapability] == 10);

    const int inUse = m[kV1.dpiLevelCount];
    EXPECT_EQ(doc["sensitivity"]["levelsInUse"], inUse);
    // The current level is stored from zero and shown from one: a stored 1 is shown as 2.
    EXPECT_EQ(doc["sensitivity"]["current"], m[kTail + param_tail::kCurrentDpiLevel] + 1);
    for (int n = 1; n <= kDpiLevelCount; ++n) {
        SCOPED_TRACE(n);
        const Json& level = doc["sensitivity"]["levels"][n - 1];
        // Levels past the count in use are reported as not in use, and their dpi is not checked.
        EXPECT_EQ(level["inUse"], n <= inUse);
        if (n <= inUse) {
            // A stored step s is looked up as "Str" followed by 300+s, so step 2 reads the key
            // "Str302"; that text is parsed as the dpi number.
            EXPECT_EQ(level["dpi"],
                      std::stoi(english("Str" + std::to_string(300 + m[kV1.dpiLevelValue + n - 1]))));
        }
        // Level 8 is always reported with colour 7, whatever memory holds; levels 1 to 7 come from
        // the cpiColor bytes.
        EXPECT_EQ(level["color"], n == 8 ? 7 : m[kV1.cpiColor + n - 1]);
    }

    const std::uint8_t flags = m[kV1.configFlags];
    const std::uint8_t ledMode = m[kTail + param_tail::kLedMode];
    const Json& light = doc["light"];
    // A set kMcpiOff bit means off, so the flag is inverted relative to its displayed value.
    EXPECT_EQ(light["type"], bitTest(flags, config_flag::kColorType) ? "colour" : "NT");
    EXPECT_EQ(light["modes"],
              (Json{"breathing-1", "breathing-2", "breathing-3", "breathing-4"}));
    EXPECT_EQ(light["mcpi"], bitTest(flags, config_flag::kMcpiOff) ? "off" : "on");
    EXPECT_EQ(light["effect"], bitTest(ledMode, led_mode::kButtonEffect) ? "on" : "off");
    // The factory light is a synchronised breathing colour light.
    EXPECT_EQ(light["mode"], "breathing-3");
    EXPECT_EQ(light["times"], (Json{{"off-time", m[kV1.offTime]},
                                    {"rise-time", m[kV1.riseTime]},
                                    {"light-time", m[kV1.lightTime]},
                                    {"fall-time", m[kV1.fallTime]}}));

    const std::vector<std::string> names = {"Left Key", "Middle Key", "Right Key",
                                            "Backward", "Forward",    "DPI",
                                            "Fire Key", "Win+D",      "Home"};
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const Json& button = doc["buttons"][n - 1];
        char code[8];
        // Each button takes three bytes from kProfile on. The code is six uppercase hex digits, so
        // bytes 03 00 E9 give "0300E9", and the 8-byte buffer holds those six digits and the
        // terminator.
        const std::size_t at = kProfile + 3 * static_cast<std::size_t>(n - 1);
        std::snprintf(code, sizeof code, "%02X%02X%02X", m[at], m[at + 1], m[at + 2]);
        EXPECT_EQ(button["code"], code);
        EXPECT_EQ(button["function"], names[static_cast<std::size_t>(n - 1)]);
    }
    // Button 7's fire key carries the shared repeat count (doubled) and delay.
    EXPECT_EQ(doc["fireKey"]["repeat"], m[kProfile + 19] / 2);
    EXPECT_EQ(doc["fireKey"]["delay"], m[kProfile + 20]);
}

// One form of set: its arguments, and only the bytes that differ from the factory memory after the
// write.
struct SetCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::size_t, std::uint8_t> bytes;  // memory address → value after the write

    // Makes gtest print just the case name rather than the whole struct.
    friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class CtlSetForms : public CtlTest, public ::testing::WithParamInterface<SetCase> {};

// The whole memory is compared, so a byte written outside the expected ones fails the case as
// well.
TEST_P(CtlSetForms, WriteTheBytesApplyWrites) {
    const SetCase& c = GetParam();
    std::vector<std::string> args{"--emulate=" + memoryFile.string(), "set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runArgs(args);
    ASSERT_EQ(run.code, 0) << run.err;

    MouseMemory expected = factoryMemory();
    for (const auto& [address, value] : c.bytes) expected[address] = value;
    EXPECT_EQ(memory(), withChecksums(expected));
}

// Address of the first of the three bytes of button n; button(1) is kProfile itself.
constexpr std::size_t button(int n) { return kProfile + 3 * static_cast<std::size_t>(n - 1); }
// Factory values that the expected bytes are built from by setting or clearing bits.
constexpr std::uint8_t kFactoryFlags = 0xFF;
constexpr std::uint8_t kFactoryLedMode = 0x06;

// Value pairs are stored with their complement: current 3 is stored as 2 next to 253 (255-2).
// Effect on sets 0x80 in LED mode 0x06, giving 0x86 next to 0x79. Mcpi on clears bit 0x01 of the
// flags, and breathing-2 clears 0x18 with LED mode 0x05 next to 0xFA. In fire:5,30 the repeat is
// stored doubled as 10 and the delay as 30. Text 1600 is stored as step 2.
INSTANTIATE_TEST_SUITE_P(
    Forms, CtlSetForms,
    ::testing::Values(
        // Levels out of use are stored as step 0.
        SetCase{"Levels", {"levels", "3"}, {{kV1.dpiLevelCount, 3}, {kV1.dpiLevelValue + 3, 0}}},
        SetCase{"LevelStepByText", {"level", "3=1600"}, {{kV1.dpiLevelValue + 2, 2}}},
        SetCase{"Current", {"current", "3"}, {{kTail, 2}, {kTail + 1, 253}}},
        SetCase{"Color", {"color", "2=5"}, {{kV1.cpiColor + 1, 5}}},
        SetCase{"MenuFunctionByName",
                {"button", "2", "Volume +"},
                {{button(2), 0x03}, {button(2) + 1, 0x00}, {button(2) + 2, 0xE9}}},
        SetCase{"KeyCombination",
                {"button", "4", "ctrl+shift+a"},
                {{button(4), 0x02}, {button(4) + 1, 0x03}, {button(4) + 2, 0x04}}},
        // Every fire key shares one repeat count and delay: button 7 follows.
        SetCase{"FireKey",
                {"button", "5", "fire:5,30"},
                {{button(5), 0x04},
                 {button(5) + 1, 10},
                 {button(5) + 2, 30},
                 {button(7) + 1, 10},
                 {button(7) + 2, 30}}},
        SetCase{"McpiOn", {"mcpi", "on"}, {{kV1.configFlags, kFactoryFlags & ~0x01}}},
        SetCase{"EffectOn",
                {"effect", "on"},
                {{kTail + 2, kFactoryLedMode | 0x80}, {kTail + 3, 255 - (kFactoryLedMode | 0x80)}}},
        SetCase{"Mode",
                {"mode", "breathing-2"},
                {{kV1.configFlags, kFactoryFlags & ~0x18}, {kTail + 2, 0x05}, {kTail + 3, 0xFA}}},
        SetCase{"TimeField", {"rise-time", "9"}, {{kV1.riseTime, 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mixes parameter and button settings so that both blocks are written by a single write.
TEST_F(CtlTest, SeveralSettingsInOneCallAreOneWrite) {
    const auto run = this->run({"set", "levels", "5", "level", "5=800", "current", "5", "button",
                                "2", "Volume +", "effect", "on"});
    ASSERT_EQ(run.code, 0) << run.err;
    // One read bracket and one write bracket: the parameter and the button block once each.
    EXPECT_EQ(requestsWith(BeginCmd), 2);
    EXPECT_EQ(requestsWith(WriteStartCmd), 2);

    MouseMemory expected = factoryMemory();
    expected[kV1.dpiLevelCount] = 5;
    // Level 5=800 is stored as step 1, and levels 5 makes level 5 available in the same call.
    expected[kV1.dpiLevelValue + 4] = 1;
    // Current 5 is stored as 4 with its complement 251.
    expected[kTail] = 4;
    expected[kTail + 1] = 251;
    expected[button(2)] = 0x03;
    expected[button(2) + 1] = 0x00;
    expected[button(2) + 2] = 0xE9;
    expected[kTail + 2] = kFactoryLedMode | 0x80;
    expected[kTail + 3] = 255 - (kFactoryLedMode | 0x80);
    EXPECT_EQ(memory(), withChecksums(expected));

    // Reading back through show checks that the stored bytes decode to the values that were asked
    // for.
    const Json doc = Json::parse(this->run({"--json", "show"}).out);
    EXPECT_EQ(doc["buttons"][1]["function"], "Volume +");
    EXPECT_EQ(doc["sensitivity"]["current"], 5);
    EXPECT_EQ(doc["sensitivity"]["levels"][4]["dpi"], 800);
}

// named and allowed must both appear in stderr; an empty allowed matches any message, since
// find("") returns 0.
struct BadCase {
    std::vector<std::string> args;
    std::string named;  // the argument the message names
    std::string allowed;
};

// The factory mouse has 4 levels in use, so current 6 is refused with "1 to 4" and level 6 as not
// in use.
TEST_F(CtlTest, BadArgumentsExitTwoNamingTheArgumentAndWriteNothing) {
    const std::vector<BadCase> cases = {
        {{"set", "level", "9=800"}, "level 9=800", "from 1 to 8"},
        {{"set", "level", "2=999"}, "level 2=999", "500, 800, 1600"},
        {{"set", "levels", "0"}, "levels 0", "from 1 to 8"},
        {{"set", "color", "8=1"}, "color 8=1", "from 1 to 7"},
        {{"set", "color", "1=7"}, "color 1=7", "from 0 to 6"},
        {{"set", "current", "6"}, "current 6", "1 to 4"},
        {{"set", "level", "6=800"}, "level 6=800", "not in use"},
        {{"set", "button", "10", "Mute"}, "button 10 Mute", "from 1 to 9"},
        {{"set", "button", "2", "Nope"}, "button 2 Nope", "\"Volume +\""},
        {{"set", "button", "2", "fire:1,20"},
         "button 2 fire:1,20",
         "0 or a whole number from 2 to 127"},
        {{"set", "effect", "maybe"}, "effect maybe", "on or off"},
        {{"set", "mode", "nt-2"}, "mode nt-2", "breathing-1, breathing-2"},
        {{"set", "nt2-time", "5"}, "nt2-time 5", "off-time"},
        {{"set", "rise-time", "256"}, "rise-time 256", "from 0 to 255"},
        {{"set", "wheel", "3"}, "wheel", "levels N"},
        // Button 1 is the only one on the left click.
        {{"set", "button", "1", "Mute"}, "button 1 Mute", "left click"},
        {{"set", "levels"}, "levels", "a value must follow"},
        {{"set"}, "settings", "required"},
        {{"frobnicate"}, "frobnicate", ""},
        // An empty library name takes neither the next word nor the default library.
        {{"--library=", "macro", "list"}, "--library needs a file name", ""},
        {{"--library", "", "macro", "list"}, "--library needs a file name", ""},
    };
    // Each case runs against the untouched factory file and must exit 2, leave memory unchanged
    // and start no write.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> args{"--emulate=" + memoryFile.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runArgs(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.allowed), std::string::npos) << run.err;
        EXPECT_EQ(memory(), factoryMemory());
        // Write requests are counted only when the fixture has a mouse object.
        if (mouse) {
            EXPECT_EQ(requestsWith(WriteStartCmd), 0);
        }
    }
}

// settings holds the word groups of one set call; code is the expected exit; message is checked
// only when code is not zero.
struct OrderCase {
    std::vector<std::vector<std::string>> settings;
    int code;
    std::string message;  // of a refusal
};

// Each call runs forwards and backwards: the same exit and memory.
TEST_F(CtlTest, TheOrderOfTheSettingsNeverChangesTheResult) {
    // Conflicts are judged on the whole call. Current 6 is accepted even when levels 6 comes after
    // it, but two different current values are refused in either order. Button 3 given as Mute and
    // as mute passes.
    const std::vector<OrderCase> cases = {
        // The factory mouse has 4 levels in use, the current one 2.
        {{{"current", "4"}, {"levels", "2"}},
         2,
         "current 4: the current level must be a level in use: 1 to 2"},
        {{{"level", "4=800"}, {"levels", "2"}}, 2, "level 4=800: level 4 is not in use"},
        {{{"current", "6"}, {"level", "6=800"}, {"levels", "6"}}, 0, ""},
        {{{"current", "2"}, {"current", "3"}},
         2,
         "in the same call sets this too; give it one value"},
        {{{"button", "5", "fire:5,30"}, {"button", "7", "fire:2,10"}}, 2, "sets this too"},
        {{{"button", "3", "Mute"}, {"button", "3", "mute"}, {"levels", "3"}}, 0, ""},
    };
    for (const OrderCase& c : cases) {
        // Both runs of a case end here and must match, whether they succeeded or were refused.
        std::vector<MouseMemory> results;
        for (const bool backwards : {false, true}) {
            std::vector<std::string> args{"--emulate=" + memoryFile.string(), "set"};
            auto settings = c.settings;
            if (backwards) std::ranges::reverse(settings);
            for (const auto& words : settings) args.insert(args.end(), words.begin(), words.end());
            // Traces the last word so the forward and the backward run can be told apart.
            SCOPED_TRACE(args.back());
            // The forward run may have written the file, so each run starts from the factory
            // memory.
            setMemory(factoryMemory());
            const auto run = runArgs(args);
            EXPECT_EQ(run.code, c.code) << run.err;
            if (c.code != 0) {
                EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
                EXPECT_EQ(memory(), factoryMemory());
            }
            results.push_back(memory());
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

// Button 1 may give up the left click when another button takes it in the same call; the order of
// the two settings is as written.
TEST_F(CtlTest, TheLeftClickMovesToAnotherButtonInOneCall) {
    const auto run = this->run({"set", "button", "2", "Left Key", "button", "1", "Mute"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json doc = Json::parse(this->run({"--json", "show"}).out);
    EXPECT_EQ(doc["buttons"][0]["function"], "Mute");
    EXPECT_EQ(doc["buttons"][1]["function"], "Left Key");
}

// A 5-byte emulate file is refused with exit 1, and its size stays 5, so it is neither overwritten
// nor grown.
TEST_F(CtlTest, AnEmulateFileThatIsNotTheMemoryIsRefusedAndLeftAsItIs) {
    const auto small = path("five.bin");
    std::ofstream(small, std::ios::binary) << "12345";
    const auto run = runArgs({"--emulate=" + small.string(), "set", "current", "2"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(small.string() + ": holds 5 bytes"), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::file_size(small), 5u);
}

TEST_F(CtlTest, AMissingMouseExitsOne) {
    // A bus with no devices: list reports that no KVR5507 mouse was found, while show and reset
    // report "No Device Found".
    VirtualBus empty;
    for (const std::string command : {"show", "reset", "list"}) {
        SCOPED_TRACE(command);
        CtlEnvironment environment;
        environment.hid = &empty;
        const auto run = runArgs({command}, environment);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(command == "list" ? "No KVR5507 mouse found" : "No Device Found"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CtlTest, AMouseThatRefusesTheWriteExitsOne) {
    ASSERT_EQ(this->run({"show"}).code, 0);
    // Counted after a full show, so the refusal below starts past what a read needs.
    const int readRequests = mouse->requestCount();
    // The read and the opening of the write go through; everything after that is refused.
    prepareMouse = [&](EmulatedMouse& m) {
        // From readRequests+3 on, every request is refused with code 0x01; the write is started
        // (checked below), yet memory stays factory.
        m.refuseRequests(readRequests + 3, EmulatedMouse::kForever, 0x01);
    };
    const auto run = this->run({"set", "current", "3"});
    EXPECT_GT(requestsWith(WriteStartCmd), 0);
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(memory(), factoryMemory());
}

TEST_F(CtlTest, NothingIsWrittenToAMouseWhoseMemoryWasNotReadWhole) {
    // The third chunk of the parameter block never comes.
    prepareMouse = [](EmulatedMouse& m) { m.loseChunk(2, 2); };
    // Show is refused too, with nothing printed to stdout, just as the writing commands are.
    for (const std::string command : {"set", "reset", "restore", "show"}) {
        SCOPED_TRACE(command);
        const auto image = path("image.bin");
        // Restore gets a valid image, so its failure can only come from the incomplete read.
        ASSERT_TRUE(saveMemoryFile(image, factoryMemory()));
        std::vector<std::string> args{"--emulate=" + memoryFile.string(), command};
        if (command == "set") args.insert(args.end(), {"current", "3"});
        if (command == "restore") args.push_back(image.string());
        const auto run = runArgs(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("could not be read whole"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(requestsWith(WriteStartCmd), 0);
    }
}

// A dump taken before the changes, then restored, brings back the factory memory exactly.
TEST_F(CtlTest, DumpAndRestoreGiveTheMemoryBack) {
    const auto image = path("image.bin");
    ASSERT_EQ(run({"dump", image.string()}).code, 0);
    EXPECT_EQ(openMemoryFile(image).memory, factoryMemory());
    ASSERT_EQ(run({"set", "levels", "2", "button", "3", "Mute", "rise-time", "40"}).code, 0);
    ASSERT_NE(memory(), factoryMemory());

    const auto restored = run({"restore", image.string()});
    ASSERT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(memory(), factoryMemory());
}

// "-" sends output to stdout and creates no file named "-".
TEST_F(CtlTest, DumpAndExportToADashWriteStandardOutput) {
    const auto dumped = run({"dump", "-"});
    ASSERT_EQ(dumped.code, 0) << dumped.err;
    const MouseMemory m = memory();
    EXPECT_EQ(dumped.out, std::string(m.begin(), m.end()));
    const auto exported = run({"export", "-"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Export with no file also writes to stdout, and gives the same text as export -.
    EXPECT_EQ(exported.out, run({"export"}).out);
    EXPECT_FALSE(std::filesystem::exists("-"));

    // A file named "-" is still reached by a path.
    ASSERT_EQ(run({"dump", path("-").string()}).code, 0);
    EXPECT_EQ(openMemoryFile(path("-")).memory, m);

    // Binary bytes are not for a terminal; the text of export is.
    CtlEnvironment terminal;
    terminal.outputIsTerminal = true;
    // Binary dump to a terminal is a usage error (exit 2) with no output, while export text is
    // still written.
    const auto refused = runArgs({"--emulate=" + memoryFile.string(), "dump", "-"}, terminal);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("not for a terminal"), std::string::npos) << refused.err;
    EXPECT_EQ(runArgs({"--emulate=" + memoryFile.string(), "export", "-"}, terminal).code, 0);
}

TEST_F(CtlTest, ResetWritesTheFactorySettings) {
    // The settings change both blocks, so reset must rewrite each of them.
    ASSERT_EQ(run({"set", "levels", "7", "button", "3", "a"}).code, 0);
    ASSERT_EQ(run({"reset"}).code, 0);
    EXPECT_EQ(memory(), factoryMemory());
}

TEST_F(CtlTest, RestoreRefusesADamagedOrForeignImageAndLeavesTheMouseAlone) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    };
    // The long case shows the image is 1024 bytes. One flipped bit in either block is caught by
    // that block's checksum, a broken value pair is reported as damaged, and a changed
    // manufacturer id as another mouse.
    const std::vector<Damage> damages = {
        {"short", [](auto& b) { b.resize(1000); }, "1000 bytes"},
        {"long", [](auto& b) { b.push_back(0); }, "1025 bytes"},
        {"parameter block", [](auto& b) { b[kV1.riseTime] ^= 0x01; }, "parameter block"},
        {"button block", [](auto& b) { b[button(3)] ^= 0x01; }, "button block"},
        {"value pair", [](auto& b) { b[kTail + 1] ^= 0x01; }, "damaged"},
        {"identity", [](auto& b) { b[kTail + param_tail::kManufacturerId] = 0x12; },
         "another mouse"},
    };
    // The mouse holds a valid memory that differs from the factory one, so any restore that went
    // through would show.
    setMemory(withChecksums([] {
        MouseMemory m = factoryMemory();
        m[kV1.riseTime] = 77;
        return m;
    }()));
    const MouseMemory before = memory();
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const MouseMemory factory = factoryMemory();
        // Each damage starts from fresh factory bytes, so every file carries one fault only.
        std::vector<std::uint8_t> bytes(factory.begin(), factory.end());
        d.damage(bytes);
        const auto file = path("damaged.bin");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));

        const auto run = this->run({"restore", file.string()});
        EXPECT_EQ(run.code, 2) << "a bad file";
        EXPECT_NE(run.err.find(d.reason), std::string::npos) << run.err;
        EXPECT_EQ(requestsWith(WriteStartCmd), 0);
        EXPECT_EQ(memory(), before);
    }
}

TEST_F(CtlTest, HelpForEveryCommandExitsZero) {
    // Help must exit 0 and name the command in its output.
    for (const std::string command : {"list", "show", "set", "reset", "dump", "restore"}) {
        SCOPED_TRACE(command);
        const auto run = runArgs({command, "--help"});
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find(command), std::string::npos);
    }
}

TEST_F(CtlTest, ListNamesTheEmulatedInterface) {
    // The emulated interface is reported as variant 1, openable, with 8-byte feature reports and
    // version "0102".
    const auto run = this->run({"--json", "list"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json doc = Json::parse(run.out);
    ASSERT_EQ(doc["interfaces"].size(), 1u);
    EXPECT_EQ(doc["interfaces"][0]["variant"], 1);
    EXPECT_EQ(doc["interfaces"][0]["openable"], true);
    EXPECT_EQ(doc["interfaces"][0]["featureReportLength"], 8);
    EXPECT_EQ(doc["interfaces"][0]["version"], "0102");
}

}  // namespace
}  // namespace kvr
