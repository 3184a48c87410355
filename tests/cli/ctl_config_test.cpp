// kvr5507ctl export and apply: the configuration as a TOML file, against the emulated mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "config/mouse_config.h"
#include "ctl_fixture.h"
#include "device/command_protocol.h"
#include "macros/device_macro_table.h"
#include "macros/macro_codec.h"
#include "params/checksum.h"
#include "params/param_layout.h"

namespace kvr {
namespace {

using Json = nlohmann::json;

// Offsets in a variant 1 memory: ConfigFlags, the parameter checksum and the tail after it.
constexpr std::size_t kConfigFlags = 0;
// The checksum byte covers the 37 bytes before it, as withNTLight recomputes it over
// first(kParamChecksum), and the tail starts right after it at offset 38.
constexpr std::size_t kParamChecksum = 37;
constexpr std::size_t kTail = kParamChecksum + 1;

// The hardware a mouse reports, applied to its memory before anything is set.
MouseMemory withoutMacroMemory(MouseMemory m) {
    // This byte lies in the tail after the checksum, outside the 37 checksummed bytes, so unlike
    // withNTLight the checksum needs no update here.
    m[kTail + param_tail::kMacroCapability] = kMacroCapabilityAbsent;
    return m;
}

MouseMemory withNTLight(MouseMemory m) {
    // Clearing the kColorType bit gives the mouse an NT light, which the NTLight case and the bare
    // export below rely on: nt1-time appears and off-time goes.
    m[kConfigFlags] = static_cast<std::uint8_t>(m[kConfigFlags] & ~(1U << config_flag::kColorType));
    // ConfigFlags sits at offset 0, inside the checksummed range, so the checksum must be
    // recomputed after the flag changes or the memory would no longer add up.
    m[kParamChecksum] = blockChecksum(std::span(m).first(kParamChecksum));
    return m;
}

// Adds helpers to the CLI fixture that run kvr5507ctl commands, write the configuration file and
// read an export back as text.
class CtlConfigTest : public test::CtlTest {
protected:
    // Prepends the emulated memory and the Macro.bin library in the test folder, so commands such
    // as macro add can find their library.
    test::CtlRun runLib(std::initializer_list<std::string> args) {
        std::vector<std::string> all{"--emulate=" + memoryFile.string(),
                                     "--library=" + path("Macro.bin").string()};
        all.insert(all.end(), args);
        return runArgs(all);
    }
    // Every call writes the same mouse.toml and replaces the previous text; the damaged-file test
    // builds its expected error prefix from this path.
    std::filesystem::path writeConfig(const std::string& text) {
        const auto file = path("mouse.toml");
        std::ofstream(file) << text;
        return file;
    }
    // Export with no file argument prints the text on stdout; a nonzero exit is recorded as a
    // failure, but the output is still returned so the test can go on comparing.
    std::string exported() {
        const auto result = run({"export"});
        EXPECT_EQ(result.code, 0) << result.err;
        return result.out;
    }
    test::CtlRun apply(const std::string& text, bool dryRun = false) {
        const std::string file = writeConfig(text).string();
        // --dry-run is passed after the file name.
        return dryRun ? run({"apply", file, "--dry-run"}) : run({"apply", file});
    }
};

// One mouse for the round trip: a hardware change applied to the factory memory, then the CLI
// commands that give it its settings.
struct RoundTripCase {
    const char* name;
    // Applied to factoryMemory() before any command, and again before the second apply so both
    // mice share the same hardware.
    std::function<MouseMemory(MouseMemory)> hardware;
    std::vector<std::vector<std::string>> commands;  // run with the library, in order
};

// Runs the round-trip test once for each RoundTripCase listed in INSTANTIATE_TEST_SUITE_P.
class CtlConfigRoundTrip : public CtlConfigTest,
                           public ::testing::WithParamInterface<RoundTripCase> {};

// export -> apply on a factory mouse of the same hardware -> export gives the same text, and the
// file applied to the mouse it came from writes nothing.
TEST_P(CtlConfigRoundTrip, ExportApplyExportGivesTheSameTextAndTheSameMouseWritesNothing) {
    const RoundTripCase& c = GetParam();
    // Kept so that the mouse can be reset at the second step to the same hardware with none of the
    // commands' settings.
    const MouseMemory factory = c.hardware(factoryMemory());
    setMemory(factory);
    // Each command runs with the library, since macro add reads it; the ASSERT stops at the first
    // command that fails and names it.
    for (const auto& command : c.commands) {
        std::vector<std::string> all{"--emulate=" + memoryFile.string(),
                                     "--library=" + path("Macro.bin").string()};
        all.insert(all.end(), command.begin(), command.end());
        const auto result = runArgs(all);
        ASSERT_EQ(result.code, 0) << command[0] << ": " << result.err;
    }
    // Snapshot taken before the export, so the comparison after the first apply shows that nothing
    // at all was written.
    const MouseMemory source = memory();
    const std::string text = exported();

    // Applying the file to the mouse it came from must find no difference, print the no-change
    // message and send no WriteStartCmd.
    const auto same = apply(text);
    ASSERT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "Nothing to change: the mouse already has these settings.\n");
    EXPECT_EQ(requestsWith(WriteStartCmd), 0);
    EXPECT_EQ(memory(), source);

    // Back to a factory mouse of the same hardware: applying the text must rebuild every setting,
    // so a second export gives identical text.
    setMemory(factory);
    const auto applied = apply(text);
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_EQ(exported(), text);
}

// One set command covering levels, per-level dpi and colour, the current level, light mode and
// times, effect and mcpi, and buttons given a menu function, key combinations and fire.
const std::vector<std::string> kSettings = {
    "set",    "levels", "6",         "level",  "3=500",          "level", "6=4000", "color",
    "5=6",    "current", "5",        "mode",   "breathing-1",    "effect", "on",    "mcpi",
    "on",     "off-time", "9",       "fall-time", "0",           "button", "2",     "Volume +",
    "button", "3",       "ctrl+shift+a", "button", "5",          "fire:5,40", "button", "9",
    "alt+f4"};

// The lambda at the end names each instance after its case, for example .../NTLight, so a failure
// shows which mouse broke the round trip.
INSTANTIATE_TEST_SUITE_P(
    Mice, CtlConfigRoundTrip,
    ::testing::Values(
        RoundTripCase{"Factory", [](MouseMemory m) { return m; }, {}},
        RoundTripCase{"Settings", [](MouseMemory m) { return m; }, {kSettings}},
        RoundTripCase{"Macros",
                      [](MouseMemory m) { return m; },
                      {{"macro", "add", "Copy"},
                       {"macro", "add", "Paste"},
                       {"set", "button", "4", "macro:Paste", "button", "6", "macro:Copy"}}},
        RoundTripCase{"NoMacroMemory", withoutMacroMemory, {kSettings}},
        RoundTripCase{"NTLight",
                      withNTLight,
                      {{"set", "mode", "nt-3", "nt2-hold", "7", "button", "7", "Left Key"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CtlConfigTest, ExportNamesWhatTheMouseHasAndLeavesOutWhatItLacks) {
    // The factory export: four dpi levels, a breathing light, the middle button's function and an
    // empty macros list.
    const std::string factory = exported();
    EXPECT_NE(factory.find("dpi = [1600, 2400, 3200, 4000]\n"), std::string::npos) << factory;
    EXPECT_NE(factory.find("mode = \"breathing-3\"\n"), std::string::npos);
    EXPECT_NE(factory.find("2 = \"Middle Key\"\n"), std::string::npos);
    EXPECT_NE(factory.find("macros = []\n"), std::string::npos);
    // A factory mouse has a breathing light, so the NT times are left out.
    EXPECT_EQ(factory.find("nt1-time"), std::string::npos) << "a breathing light has no NT times";

    // Once a macro is on the mouse, the empty list becomes a [[macros]] table whose events are
    // written one word per line.
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    const std::string withMacro = exported();
    EXPECT_NE(withMacro.find("[[macros]]\nname = \"Copy\"\nevents = [\n    \"press Ctrl\",\n"
                             "    \"wait 24 ms\",\n    \"press C\",\n"),
              std::string::npos)
        << withMacro;

    // Both hardware changes together: a mouse with no macro memory gets no macros key at all, not
    // even an empty list, and an NT light swaps off-time for nt1-time.
    setMemory(withNTLight(withoutMacroMemory(factoryMemory())));
    const std::string bare = exported();
    EXPECT_EQ(bare.find("macros"), std::string::npos) << bare;
    EXPECT_NE(bare.find("nt1-time = "), std::string::npos);
    EXPECT_EQ(bare.find("off-time"), std::string::npos);

    // To a file: the same text.
    const auto file = path("saved.toml");
    // With a file argument, export writes there the same text it would print.
    ASSERT_EQ(run({"export", file.string()}).code, 0);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bare);
}

TEST_F(CtlConfigTest, ApplyPrintsTheChangesWritesOnceAndLeavesOutSectionsAlone) {
    const std::string before = exported();
    const MouseMemory factory = memory();
    // The file names only [buttons] and [fire]; every section it leaves out must keep its values.
    const std::string file = "[buttons]\n2 = \"Volume +\"\n[fire]\nrepeat = 0\n";

    // The dry run prints each change as "from -> to" plus a closing note, sends no WriteStartCmd
    // and leaves memory as it was.
    const auto dry = apply(file, true);
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "button 2: Middle Key -> Volume +\nfire repeat: 2 -> 0\nNothing written (--dry-run).\n");
    EXPECT_EQ(requestsWith(WriteStartCmd), 0);
    EXPECT_EQ(memory(), factory);

    const auto applied = apply(file);
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_EQ(applied.out, "button 2: Middle Key -> Volume +\nfire repeat: 2 -> 0\n");
    // Two BeginCmd requests: one read and a single write carrying both changes.
    EXPECT_EQ(requestsWith(BeginCmd), 2) << "one read, one write";
    std::string expected = before;
    // 16 is the length of `2 = "Middle Key"`: the digit, a space, the equals sign, a space and the
    // quoted 10-letter name with its 2 quotes.
    expected.replace(expected.find("2 = \"Middle Key\""), 16, "2 = \"Volume +\"");
    // 10 is the length of "repeat = 2".
    expected.replace(expected.find("repeat = 2"), 10, "repeat = 0");
    EXPECT_EQ(exported(), expected);
}

TEST_F(CtlConfigTest, ApplyWithJsonSaysWhatChangesAndWhetherItWasWritten) {
    const MouseMemory factory = memory();
    const std::string file =
        writeConfig(
            "[sensitivity]\ndpi = [1600, 2400, 3200, 4000, 500]\ncolors = [0, 1, 2, 3, "
            "4]\n[buttons]\n2 = \"Volume +\"\n[[macros]]\nname = \"Tap\"\nevents = "
            "[\"press A\", \"release A\"]\n")
            .string();
    // Five dpi values raise the level count from 4 to 5; level 5 did not exist before, so its
    // "from" is null; the new macro is reported by its event count.
    const Json changes = Json::parse(R"([
        {"setting": "levels", "from": "4", "to": "5"},
        {"setting": "level 5", "from": null, "to": "500 dpi, colour 4"},
        {"setting": "button 2", "from": "Middle Key", "to": "Volume +"},
        {"setting": "macro \"Tap\"", "from": null, "to": "2 events"}])");

    // --json comes before the command; the dry run reports dryRun true and written false and
    // leaves memory alone.
    const auto dry = run({"--json", "apply", file, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(Json::parse(dry.out),
              (Json{{"file", file}, {"dryRun", true}, {"changes", changes}, {"written", false}}));
    EXPECT_EQ(memory(), factory);

    const auto applied = run({"--json", "apply", file});
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_EQ(Json::parse(applied.out),
              (Json{{"file", file}, {"dryRun", false}, {"changes", changes}, {"written", true}}));
    EXPECT_NE(memory(), factory);

    // The same file applied a third time finds nothing to change: an empty changes array and
    // written false.
    const auto again = run({"--json", "apply", file});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(Json::parse(again.out)["changes"], Json::array());
    EXPECT_EQ(Json::parse(again.out)["written"], false);
}

TEST_F(CtlConfigTest, MacrosAreReplacedWholeAndTheirButtonsFollowByName) {
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    ASSERT_EQ(runLib({"macro", "add", "Paste"}).code, 0);
    // Button 4 runs Paste, the second macro, which sits after Copy in the macro area.
    ASSERT_EQ(run({"set", "button", "4", "macro:Paste"}).code, 0);
    const MouseMemory before = memory();

    // Paste moves to the front: button 4 follows it to its new address, in one write.
    const std::string pasteOnly =
        "[[macros]]\nname = \"Paste\"\nevents = [\"press Ctrl\", \"press V\", \"release V\", "
        "\"release Ctrl\"]\n";
    // Only Paste remains, so Copy is deleted and Paste moves to the first macro address; button
    // 4's stored address must be rewritten in the same single write.
    const auto replaced = apply(pasteOnly);
    ASSERT_EQ(replaced.code, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("macro \"Copy\": deleted"), std::string::npos) << replaced.out;
    EXPECT_EQ(requestsWith(BeginCmd), 2);
    const MouseMemory m = memory();
    // Button 4's three bytes start 3 × (4 − 1) = 9 bytes into the profile block, the same offset
    // the macro test's button() computes.
    const std::size_t button4 = kMemoryProfileAddress + 9;
    EXPECT_EQ(m[button4], code_class::kMacro);
    // The address is stored high byte first.
    EXPECT_EQ(m[button4 + 1] << 8 | m[button4 + 2], kFirstMacroAddress);
    EXPECT_NE(exported().find("4 = \"macro:Paste\""), std::string::npos);

    // A file that drops a macro a button runs, without giving the button another function.
    setMemory(before);
    // Dropping every macro while button 4 still runs Paste is refused with exit 2. Column 10 of
    // "macros = []" is the '[' of the value: "macros" fills 1–6, then a space, '=' at 8, a space,
    // '[' at 10.
    const auto dropped = apply("macros = []\n");
    EXPECT_EQ(dropped.code, 2);
    EXPECT_NE(dropped.err.find(":1:10: button 4 runs the macro \"Paste\""), std::string::npos)
        << dropped.err;
    EXPECT_EQ(memory(), before);
    // Giving button 4 another function in the same file lets all the macros go.
    const auto reassigned = apply("macros = []\n[buttons]\n4 = \"Backward\"\n");
    ASSERT_EQ(reassigned.code, 0) << reassigned.err;
    EXPECT_EQ(exported().find("[[macros]]"), std::string::npos);
}

struct DamagedCase {
    std::string text;
    const char* place;  // line:column
    // A fragment the error must contain; an empty one matches any error, so that case only checks
    // the place.
    const char* message;
};

TEST_F(CtlConfigTest, DamagedFilesNameTheirPlaceExitTwoAndChangeNothing) {
    // One macro of 128 presses, which the case below expects to be refused with the limit of 254.
    const std::string manyPresses = [] {
        std::string events = "events = [";
        for (int i = 0; i < 128; ++i) events += "\"press A\", ";
        return events + "]\n";
    }();
    const std::string bigMacros = [] {
        std::string text;
        for (int m = 0; m < 5; ++m) {
            text += "[[macros]]\nname = \"M" + std::to_string(m) + "\"\nevents = [";
            for (int i = 0; i < 50; ++i) text += "\"press B\", ";
            text += "]\n";
        }
        return text;
    }();
    const std::string sixteen = [] {
        std::string text;
        for (int m = 0; m < 16; ++m) text += "[[macros]]\nname = \"N" + std::to_string(m) + "\"\n";
        return text;
    }();
    // A header of 40000 dotted keys. Key k sits at column 2k, so the dot that would open level 33
    // is at column 65, the place the error names.
    const std::string deepTable = [] {
        std::string header = "[a";
        for (int i = 1; i < 40000; ++i) header += ".a";
        return header + "]\n";
    }();
    const std::vector<DamagedCase> cases = {
        {"[sensitivity\ndpi = [800]\n", "1:13", ""},
        // Refused before the reader, whose stack it would use up.
        {deepTable, "1:65", "nested more than 32 levels deep"},
        {"colour = 3\n", "1:1", "unknown key \"colour\"; allowed here: sensitivity, light"},
        {"[light]\nspeed = 3\n", "2:1", "unknown key \"speed\" in [light]; allowed here: mode"},
        {"[sensitivity]\ncurrent = \"two\"\n", "2:11", "current must be a whole number"},
        {"[sensitivity]\ndpi = [500, 700]\n", "2:13", "a dpi must be one of 500, 800, 1200"},
        {"[sensitivity]\ndpi = [500, 500, 500, 500, 500, 500, 500, 500, 500]\n", "2:7",
         "dpi must list 1 to 8 levels"},
        {"[sensitivity]\ncolors = [1, 2]\n", "2:10", "one colour for each of the 4 levels"},
        {"[sensitivity]\ncurrent = 5\n", "2:11", "current must be from 1 to 4"},
        {"[light]\nmode = \"nt-1\"\n", "2:8", "offers the modes breathing-1, breathing-2"},
        {"[light]\nnt1-time = 3\n", "2:1", "unknown key \"nt1-time\" in [light]"},
        {"[buttons]\n2 = \"Teleport\"\n", "2:5", "FUNCTION must be a menu function"},
        {"[buttons]\n2 = \"ctrl+foo\"\n", "2:5", "a key combination such as ctrl+shift+a"},
        {"[buttons]\n10 = \"Left Key\"\n", "2:1", "unknown key \"10\" in [buttons]"},
        {"[buttons]\n1 = \"Right Key\"\n", "1:1", "no button would keep the left click"},
        {"[buttons]\n3 = \"macro:Nope\"\n", "2:5", "the mouse holds no macro named \"Nope\""},
        {"[fire]\nrepeat = 1\n", "2:10", "repeat must be 0 or from 2 to 127"},
        {"[[macros]]\nname = \"A\"\n[[macros]]\nname = \"A\"\n", "4:8", "a second macro named"},
        {"[[macros]]\nname = \"Nine char\"\n", "2:8", "1 to 8 characters"},
        {"[[macros]]\nname = \"A\\u001B[2J\"\n", "2:8",
         "must hold no control character: \"A\\x1B[2J\""},
        {"[[macros]]\nname = \"B\\u009B\"\n", "2:8", "no control character: \"B\\u009B\""},
        {"[[macros]]\nname = \"Z\"\nevents = [\"press Ctrl\", \"press Foo\"]\n", "3:25",
         "\"press Foo\": the mouse has no key of this name"},
        {"[[macros]]\nname = \"Z\"\nevents = [\"wait 5 ms\"]\n", "3:11", "multiple of 8"},
        {"[[macros]]\nname = \"Z\"\nevents = [\"jump\"]\n", "3:11", "an event is"},
        {"[[macros]]\nname = \"Long\"\n" + manyPresses, "3:", "at most 254"},
        {bigMacros, "14:8", "the macros up to \"M4\" need more than the mouse's 512"},
        {sixteen, "31:1", "at most 15 macros"},
    };
    // Every damaged case must leave this memory untouched.
    const MouseMemory factory = memory();
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each apply rewrites mouse.toml, so the error prefix below can use that path for every
        // case.
        const auto result = apply(c.text);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        const std::string prefix = path("mouse.toml").string() + ":" + c.place;
        // rfind(prefix, 0) == 0 holds only when the error begins with "file:line:column".
        EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Exactly one newline: each error is a single line.
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << "one message";
        EXPECT_EQ(requestsWith(WriteStartCmd), 0);
        EXPECT_EQ(memory(), factory);
    }

    // A mouse with no macro memory refuses even an empty macros list, and names the same column
    // 10.
    setMemory(withoutMacroMemory(factory));
    const auto noRoom = apply("macros = []\n");
    EXPECT_EQ(noRoom.code, 2);
    EXPECT_NE(noRoom.err.find(":1:10: this mouse keeps no macros"), std::string::npos);
}

TEST(MacroEventWords, GiveBackTheSameBytesEvenForPausesTheEditorSplits) {
    // The editor writes a 2040 ms pause as FE FF FE 00; every pause and event comes back as it was.
    const auto compiled = CompileMacroLines(
        MacroLines{"10", "1 LeftKey CODE:00A1", "0 2040", modifierLine(true, 0x03), keyLine(true, 0x3E),
                   "0 24", keyLine(false, 0x3E), modifierLine(false, 0x03), "2 LeftKey CODE:0021"});
    ASSERT_TRUE(compiled);
    // The compiled content is turned back into event words.
    const std::vector<std::string> words = macroEventWords(compiled->content);
    // The split 2040 ms pause comes back as two waits, 2040 ms then 0 ms, so encoding these words
    // can give back the same bytes.
    EXPECT_EQ(words, (std::vector<std::string>{"press LeftKey", "wait 2040 ms", "wait 0 ms",
                                               "press Ctrl+Shift", "press F5", "wait 24 ms",
                                               "release F5", "release Ctrl+Shift",
                                               "release LeftKey"}));
    const EncodedMacro back = encodeMacroEvents(words);
    ASSERT_EQ(back.error, "");
    // Encoding the words must reproduce the compiled content byte for byte.
    EXPECT_EQ(back.content, compiled->content);

    // A long pause written by hand takes as many events as it needs.
    const EncodedMacro longPause = encodeMacroEvents({"wait 4104 ms"});
    ASSERT_EQ(longPause.error, "");
    // Only the first seven content bytes are compared with the expected table; the rest is not
    // checked.
    EXPECT_EQ(std::vector<std::uint8_t>(longPause.content.begin(), longPause.content.begin() + 7),
              (std::vector<std::uint8_t>{7, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0x03}));
}

}  // namespace
}  // namespace kvr
