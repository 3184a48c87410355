// kvr5507ctl's macros, profiles and macro checks against the emulated mouse and a PC library file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/resources.h"
#include "ctl_fixture.h"
#include "macros/device_macro_table.h"
#include "macros/macro_checks.h"
#include "macros/macro_codec.h"
#include "macros/pc_macro_library.h"
#include "params/checksum.h"
#include "params/param_layout.h"

namespace kvr {
namespace {

using Json = nlohmann::json;
// Start of the button block in the emulated memory.
constexpr std::size_t kProfile = kMemoryProfileAddress;

// Each button takes three bytes from the profile address: button 1 is at offset 0 and button 4 at
// offset 9.
std::size_t button(int n) { return kProfile + 3 * static_cast<std::size_t>(n - 1); }

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    // Binary write that replaces whatever the file held.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A one-record macro file of this program's own making under `name`.
[[maybe_unused]] void writeMacroRecord(const std::filesystem::path& file, const std::string& name) {
    // A single press and release of one key, compiled the way the program compiles macros; the
    // ASSERT returns from this void function if compiling fails.
    const auto compiled =
        CompileMacroLines(MacroLines{"00", keyLine(true, 0x04), keyLine(false, 0x04)});
    ASSERT_TRUE(compiled);
    // writeMacroRecord is called only in the non-Windows tests at the end of the file, which is
    // why it is marked [[maybe_unused]].
    writeBytes(file, recordBytes(PCMacroSlot{MacroNameStrToUnicode(name), compiled->content}));
}

// The built-in library as a new library file holds it.
PCMacroLibrary builtInLibrary() {
    // Starts from an empty library and feeds it the built-in resource; the check's result is not
    // examined here.
    PCMacroLibrary library{{}};
    library.CheckPCMacro(*findResource(kDefaultLibraryResource));
    return library;
}

// CLI fixture that adds the library path and a way to read the mouse's macro table straight from
// the emulated memory.
class CtlMacroTest : public test::CtlTest {
protected:
    // Same prefix as in the config test, but with the library path taken from library().
    test::CtlRun runLib(std::initializer_list<std::string> args) {
        std::vector<std::string> all{"--emulate=" + memoryFile.string(),
                                     "--library=" + library().string()};
        all.insert(all.end(), args);
        return runArgs(all);
    }
    std::filesystem::path library() const { return path("Macro.bin"); }
    // Copies kDeviceMacroAreaSize bytes from the macro address and parses them, so tests check
    // what was written to memory rather than what the command reported.
    DeviceMacroTable mouseMacros() const {
        DeviceMacroTable table;
        const MouseMemory m = memory();
        std::array<std::uint8_t, kDeviceMacroAreaSize> area{};
        std::copy_n(m.begin() + kMemoryMacroAddress, area.size(), area.begin());
        table.parse(area);
        return table;
    }
};

TEST_F(CtlMacroTest, AMacroAddedRunsOnAButtonShowsAndIsDeletedWithItsButtonFollowing) {
    // The built-in library supplies the expected name and content of Copy.
    const PCMacroLibrary builtIn = builtInLibrary();
    const PCMacroSlot& copy = builtIn.slot(0);
    ASSERT_EQ(builtIn.name(0), "Copy");

    // The first macro command runs with no library file present.
    const auto added = runLib({"macro", "add", "Copy"});
    ASSERT_EQ(added.code, 0) << added.err;
    // A missing library file is made from the built-in macros, as the window makes it.
    EXPECT_EQ(fileBytes(library()), builtIn.fileBytes());
    DeviceMacroTable table = mouseMacros();
    ASSERT_EQ(table.count(), 1u);
    EXPECT_EQ(table.name(0), "Copy");
    EXPECT_EQ(table.slot(0).content, copy.content);
    // The first macro added goes to the first macro address.
    EXPECT_EQ(table.address(0), kFirstMacroAddress);

    const auto set = run({"set", "button", "4", "macro:Copy"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(requestsWith(WriteStartCmd), 2);
    const MouseMemory m = memory();
    // Button 4 gets class byte 0x06 and then the macro's address, high byte first; the
    // escaped-name test writes the same bytes to make button 3 run a macro.
    EXPECT_EQ(m[button(4)], 0x06);
    EXPECT_EQ(m[button(4) + 1] << 8 | m[button(4) + 2], kFirstMacroAddress);
    // The profile checksum must be recomputed over the bytes before it, or the button block would
    // not add up.
    EXPECT_EQ(m[kProfile + profile_block::kChecksum],
              blockChecksum(std::span(m).subspan(kProfile, profile_block::kChecksum)));

    const auto shown = run({"--json", "show"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const Json doc = Json::parse(shown.out);
    // JSON buttons are numbered from zero, so index 3 is button 4; it shows the macro's name as
    // its function.
    EXPECT_EQ(doc["buttons"][3]["function"], "Copy");
    ASSERT_EQ(doc["macros"].size(), 1u);
    EXPECT_EQ(doc["macros"][0]["name"], "Copy");
    EXPECT_EQ(doc["macros"][0]["address"], kFirstMacroAddress);
    EXPECT_EQ(doc["macros"][0]["events"],
              (Json{"press Ctrl", "wait 24 ms", "press C", "wait 24 ms", "release C", "wait 24 ms",
                    "release Ctrl"}));
    const auto text = run({"show"});
    EXPECT_NE(text.out.find("Copy  (address 528"), std::string::npos) << text.out;
    // The text listing prints each event on its own indented line.
    EXPECT_NE(text.out.find("    press Ctrl\n"), std::string::npos) << text.out;

    const auto deleted = runLib({"macro", "del", "Copy"});
    ASSERT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_EQ(mouseMacros().count(), 0u);
    // Button 4 gets its own function back.
    const MouseMemory after = memory();
    const MouseMemory factory = factoryMemory();
    // Button 4's three bytes, from button(4) up to button(5), must match the factory mouse again.
    EXPECT_TRUE(std::equal(after.begin() + button(4), after.begin() + button(5),
                           factory.begin() + button(4)));
}

TEST_F(CtlMacroTest, ButtonsFollowTheirMacroWhenAnEarlierOneIsDeleted) {
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    ASSERT_EQ(runLib({"macro", "add", "Paste"}).code, 0);
    // Paste is second, so button 5 holds the address after Copy.
    ASSERT_EQ(run({"set", "button", "5", "macro:Paste"}).code, 0);
    // Deleting Copy moves Paste to the first address, and button 5 must follow it there.
    ASSERT_EQ(runLib({"macro", "del", "Copy"}).code, 0);
    const MouseMemory m = memory();
    EXPECT_EQ(m[button(5)], 0x06);
    EXPECT_EQ(m[button(5) + 1] << 8 | m[button(5) + 2], kFirstMacroAddress);
    ASSERT_EQ(mouseMacros().count(), 1u);
    EXPECT_EQ(mouseMacros().name(0), "Paste");
}

TEST_F(CtlMacroTest, UnknownMacroNamesAreBadArgumentsAndChangeNothing) {
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    const MouseMemory before = memory();
    // Each case must exit 2, name the bad argument and leave the mouse as it was.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"set", "button", "4", "macro:Nope"}, "button 4 macro:Nope"},
        {{"macro", "add", "Nope"}, "Nope"},
        // A name the mouse holds already: two macros of one name would make the saved
        // configuration unloadable.
        {{"macro", "add", "Copy"}, "Copy: This macro already exists"},
        {{"macro", "del", "Nope"}, "Nope"},
        {{"macro", "export", path("x.bin").string(), "Nope"}, "Nope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> args{"--emulate=" + memoryFile.string(),
                                      "--library=" + library().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runArgs(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // The write count is checked only when `mouse` is set.
        if (mouse) {
            EXPECT_EQ(requestsWith(WriteStartCmd), 0);
        }
        EXPECT_EQ(memory(), before);
    }
    // A failed export must not create its output file.
    EXPECT_FALSE(std::filesystem::exists(path("x.bin")));
}

TEST_F(CtlMacroTest, ExportAndImportMoveOneLibraryRecord) {
    // A macro of this program's own making, under a name the library does not hold.
    const auto compiled =
        CompileMacroLines(MacroLines{"00", keyLine(true, 0x04), keyLine(false, 0x04)});
    ASSERT_TRUE(compiled);
    // A name not found in the built-in library, so importing it appends a record.
    PCMacroSlot mine{MacroNameStrToUnicode("Mine"), compiled->content};
    const auto record = recordBytes(mine);
    writeBytes(path("mine.bin"), record);

    const auto imported = runLib({"macro", "import", path("mine.bin").string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // The library is reopened from its file: it must check as Done and hold the built-in macros
    // plus Mine at the end.
    PCMacroLibrary file(library());
    ASSERT_EQ(file.CheckPCMacro({}), LibraryResult::Done);
    const std::size_t count = builtInLibrary().count();
    ASSERT_EQ(file.count(), count + 1);
    EXPECT_EQ(file.slot(count), mine);

    // Importing the same record again is refused with exit 2 naming the file.
    const auto again = runLib({"macro", "import", path("mine.bin").string()});
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("mine.bin"), std::string::npos) << again.err;

    const auto exported = runLib({"macro", "export", path("out.bin").string(), "Mine"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Export writes back exactly the bytes that were imported.
    EXPECT_EQ(fileBytes(path("out.bin")), std::vector<std::uint8_t>(record.begin(), record.end()));

    // Into the mouse from the library.
    ASSERT_EQ(runLib({"macro", "add", "Mine"}).code, 0);
    const auto list = runLib({"--json", "macro", "list"});
    ASSERT_EQ(list.code, 0) << list.err;
    const Json doc = Json::parse(list.out);
    // The list gives the mouse's macros and the library's, together with the library file's path.
    ASSERT_EQ(doc["mouse"].size(), 1u);
    EXPECT_EQ(doc["mouse"][0]["name"], "Mine");
    EXPECT_EQ(doc["library"]["macros"].size(), count + 1);
    EXPECT_EQ(doc["library"]["file"], library().string());
}

TEST_F(CtlMacroTest, AProfileSavedIsLoadedBackInOneWrite) {
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    // A macro button, a level count and a rise time set in one command, so the saved profile
    // differs from the factory one in each block.
    ASSERT_EQ(run({"set", "button", "4", "macro:Copy", "levels", "3", "rise-time", "40"}).code, 0);
    const MouseMemory saved = memory();
    const auto profile = path("profile.bin");
    const auto save = run({"profile", "save", profile.string()});
    ASSERT_EQ(save.code, 0) << save.err;
    // Parameter block, button block and macro area of a variant 1 mouse.
    EXPECT_EQ(fileBytes(profile).size(), 45u + 28u + 512u);

    // Back to factory, then loading the profile must take one read and one write and give back the
    // exact memory that was saved.
    setMemory(factoryMemory());
    const auto load = run({"profile", "load", profile.string()});
    ASSERT_EQ(load.code, 0) << load.err;
    EXPECT_EQ(requestsWith(BeginCmd), 2);  // the read, then one write
    EXPECT_EQ(memory(), saved);

    // A missing profile is exit 1, names the file and writes nothing.
    const auto missing = run({"profile", "load", path("none.bin").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.bin"), std::string::npos);
    EXPECT_EQ(requestsWith(WriteStartCmd), 0);
}

TEST_F(CtlMacroTest, MacroAndProfileWritesAreRefusedWhenTheMemoryWasNotReadWhole) {
    const auto profile = path("profile.bin");
    // Saved while the mouse still reads whole; the prepareMouse set next makes later reads come
    // back short.
    ASSERT_EQ(run({"profile", "save", profile.string()}).code, 0);
    // prepareMouse runs loseChunk on each emulated mouse from here on; each command below must
    // then report that the memory could not be read whole, exit 1 and write nothing.
    prepareMouse = [](EmulatedMouse& m) { m.loseChunk(2, 2); };
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"macro", "add", "Copy"},
          std::vector<std::string>{"macro", "del", "Copy"},
          std::vector<std::string>{"profile", "load", profile.string()}}) {
        SCOPED_TRACE(words[1]);
        std::vector<std::string> args{"--emulate=" + memoryFile.string(),
                                      "--library=" + library().string()};
        args.insert(args.end(), words.begin(), words.end());
        const auto run = runArgs(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("could not be read whole"), std::string::npos) << run.err;
        EXPECT_EQ(requestsWith(WriteStartCmd), 0);
        EXPECT_EQ(memory(), factoryMemory());
    }
}

TEST_F(CtlMacroTest, RestoreRefusesAnImageWithADamagedMacro) {
    ASSERT_EQ(runLib({"macro", "add", "Copy"}).code, 0);
    ASSERT_EQ(runLib({"macro", "add", "Paste"}).code, 0);
    const auto image = path("image.bin");
    ASSERT_EQ(run({"dump", image.string()}).code, 0);
    // An image holding the empty macro is whole: its FF is no checksum.
    MouseMemory empty = openMemoryFile(image).memory;
    // The bytes set here are followed by zeros to the end, leaving an image with no real macro;
    // restoring it must still succeed.
    empty[kFirstMacroAddress] = 0x01;
    empty[kFirstMacroAddress + 1] = 0xFF;
    std::fill(empty.begin() + kFirstMacroAddress + 2, empty.end(), std::uint8_t{0});
    ASSERT_TRUE(saveMemoryFile(path("empty.bin"), empty));
    EXPECT_EQ(run({"restore", path("empty.bin").string()}).code, 0);

    // Puts Copy and Paste back so the damaged image below has a second macro to break.
    ASSERT_EQ(run({"restore", image.string()}).code, 0);
    const MouseMemory before = memory();
    MouseMemory damaged = before;
    // An event byte of the second macro.
    damaged[mouseMacros().address(1).value() + 1] ^= 0x01;
    ASSERT_TRUE(saveMemoryFile(image, damaged));
    // `this->` is needed because inside its own initializer `run` already names the local being
    // declared.
    const auto run = this->run({"restore", image.string()});
    // Exit 2 names the macro by number and name, and the mouse is not written.
    EXPECT_EQ(run.code, 2) << "a bad file";
    EXPECT_NE(run.err.find("macro 2 (\"Paste\")"), std::string::npos) << run.err;
    EXPECT_EQ(requestsWith(WriteStartCmd), 0);
    EXPECT_EQ(memory(), before);
}

TEST_F(CtlMacroTest, HelpForTheMacroAndProfileCommands) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{"macro", "--help"},
                                                  {"macro", "add", "--help"},
                                                  {"macro", "export", "--help"},
                                                  {"profile", "load", "--help"}}) {
        const auto run = runArgs(words);
        EXPECT_EQ(run.code, 0);
        // The word before --help, such as "export" in "macro export --help" or "macro" in "macro
        // --help", must appear in the help text.
        EXPECT_NE(run.out.find(words[words.size() - 2]), std::string::npos);
    }
    // Top-level help must list the --library option.
    EXPECT_NE(runArgs({"--help"}).out.find("--library"), std::string::npos);
}

// Every byte of a macro file and of a memory image flipped in turn: the copy is refused (exit 2)
// and changes nothing, or (a byte no check covers, as a letter of a name or the mouse's unused
// memory) it goes in and leaves a library and a mouse this program can still read and repair.
TEST_F(CtlMacroTest, EveryByteFlippedIsRefusedOrLeavesSoundFiles) {
    const auto compiled =
        CompileMacroLines(MacroLines{"00", keyLine(true, 0x04), keyLine(false, 0x04)});
    ASSERT_TRUE(compiled);
    const auto record = recordBytes(PCMacroSlot{MacroNameStrToUnicode("Mine"), compiled->content});
    writeBytes(path("mine.bin"), record);
    ASSERT_EQ(runLib({"macro", "import", path("mine.bin").string()}).code, 0);
    // Mine goes into the library and then onto the mouse, so both the library and the image hold
    // it before they are saved.
    ASSERT_EQ(runLib({"macro", "add", "Mine"}).code, 0);
    const std::vector<std::uint8_t> savedLibrary = fileBytes(library());
    ASSERT_EQ(runLib({"dump", path("image.bin").string()}).code, 0);
    const std::vector<std::uint8_t> image = fileBytes(path("image.bin"));
    const MouseMemory before = memory();

    struct Walk {
        const char* what;
        std::vector<std::uint8_t> valid;
        std::vector<std::string> command;
    };
    // The record is fed to macro import and the image to restore, each under the name flip.bin.
    const Walk walks[] = {
        {"macro file", {record.begin(), record.end()}, {"macro", "import"}},
        {"memory image", image, {"restore"}},
    };
    for (const Walk& w : walks) {
        int accepted = 0;
        for (std::size_t i = 0; i < w.valid.size(); ++i) {
            SCOPED_TRACE(std::string(w.what) + ", byte " + std::to_string(i));
            std::vector<std::uint8_t> damaged = w.valid;
            // One bit per byte, bit i % 8: byte 0 flips bit 0 and byte 9 flips bit 1.
            damaged[i] ^= static_cast<std::uint8_t>(1U << (i % 8));
            writeBytes(path("flip.bin"), damaged);
            // Library and mouse are reset before each try, so every flip starts from the same
            // state.
            writeBytes(library(), savedLibrary);
            setMemory(before);
            std::vector<std::string> args{"--emulate=" + memoryFile.string(),
                                          "--library=" + library().string()};
            args.insert(args.end(), w.command.begin(), w.command.end());
            args.push_back(path("flip.bin").string());
            const test::CtlRun run = runArgs(args);
            // A refusal must be kExitBadFile, name flip.bin, and leave both the mouse and the
            // library file as they were.
            if (run.code != 0) {
                ASSERT_EQ(run.code, kExitBadFile) << run.err;
                EXPECT_NE(run.err.find("flip.bin"), std::string::npos) << run.err;
                EXPECT_EQ(memory(), before);
                EXPECT_EQ(fileBytes(library()), savedLibrary);
                continue;
            }
            ++accepted;
            // An accepted flip must leave a library that reads as Done, with every record passing
            // libraryRecordRefusal under its 1-based number.
            PCMacroLibrary after(library());
            ASSERT_EQ(after.CheckPCMacro({}), LibraryResult::Done);
            for (std::size_t n = 0; n < after.count(); ++n)
                EXPECT_EQ(libraryRecordRefusal(after.slot(n), n + 1), std::nullopt);
            ASSERT_EQ(runLib({"show"}).code, 0);
            // The undamaged image must still restore over whatever the flip put in.
            ASSERT_EQ(runLib({"restore", path("image.bin").string()}).code, 0)
                << "the mouse can still be repaired";
        }
        // Fewer than half the flips may be accepted, so most bytes are covered by some check.
        EXPECT_LT(accepted, static_cast<int>(w.valid.size()) / 2) << w.what;
    }
}

// A mouse whose macro name would rewrite the terminal: every listing shows it escaped.
TEST_F(CtlMacroTest, ControlCharactersInNamesArePrintedEscaped) {
    const std::string name = "A\x1B[2J\xC2\x9B";  // ESC [2J clears the screen; U+009B is CSI
    // The memory is built by hand: the macro goes into a fresh area, the area is copied into
    // memory, button 3 is pointed at it and the profile checksum recomputed.
    MouseMemory m = factoryMemory();
    {
        DeviceMacroTable table;
        std::array<std::uint8_t, kDeviceMacroAreaSize> area{};
        const auto compiled = CompileMacroLines(MacroLines{"00", keyLine(true, 0x04)});
        ASSERT_TRUE(compiled);
        ASSERT_EQ(table.add(MacroNameStrToUnicode(name), compiled->content, area),
                  AddMacroResult::Added);
        std::ranges::copy(area, m.begin() + kMemoryMacroAddress);
        m[button(3)] = 0x06;
        // The address goes high byte first, then low byte.
        m[button(3) + 1] = static_cast<std::uint8_t>(*table.address(0) >> 8);
        m[button(3) + 2] = static_cast<std::uint8_t>(*table.address(0) & 0xFF);
        m[kProfile + profile_block::kChecksum] =
            blockChecksum(std::span(m).subspan(kProfile, profile_block::kChecksum));
    }
    setMemory(m);
    const auto noMacros = path("none.toml");
    // The file gives button 3 another function along with dropping the macros, so the dry run is
    // not refused for a button running a dropped macro.
    std::ofstream(noMacros) << "macros = []\n[buttons]\n3 = \"Mute\"\n";
    // Listings, an export, a failing set and a dry-run apply: whatever each prints must show the
    // name with its control characters escaped.
    const std::vector<std::vector<std::string>> commands = {
        {"show"},
        {"--json", "show"},
        {"macro", "list"},
        {"--json", "macro", "list"},
        {"export"},
        {"set", "button", "4", "macro:Nope"},
        {"apply", "--dry-run", noMacros.string()},
    };
    for (const auto& command : commands) {
        std::vector<std::string> args{"--emulate=" + memoryFile.string(),
                                      "--library=" + library().string()};
        args.insert(args.end(), command.begin(), command.end());
        const test::CtlRun run = runArgs(args);
        // Both streams are checked, since the failing commands print the name in their error.
        const std::string printed = run.out + run.err;
        SCOPED_TRACE(printed);
        EXPECT_NE(printed.find("[2J"), std::string::npos) << "the name is shown";
        // No byte below 0x20 except newline, and no DEL.
        EXPECT_TRUE(std::ranges::none_of(printed, [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
        }));
        // The raw two-byte UTF-8 form of U+009B must not be printed either.
        EXPECT_EQ(printed.find("\xC2\x9B"), std::string::npos);
    }
}

// Readers stop one byte past the most they take; the refusal names the file's own size.
TEST_F(CtlMacroTest, AFileFarTooLongIsRefusedWithItsRealSize) {
    const auto big = path("big.bin");
    // 100000 bytes, far more than any of these readers takes.
    writeBytes(big, std::vector<std::uint8_t>(100000, 0x11));
    const auto huge = path("huge.toml");
    // 3000000 spaces for the apply case.
    writeBytes(huge, std::vector<std::uint8_t>(3000000, ' '));
    const MouseMemory before = memory();
    const std::vector<std::vector<std::string>> commands = {
        {"restore", big.string()},
        {"profile", "load", big.string()},
        {"macro", "import", big.string()},
        {"apply", huge.string()},
        {"--library=" + big.string(), "macro", "list"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args{"--emulate=" + memoryFile.string()};
        // The last command supplies its own --library, so the default library is left out.
        if (!command.front().starts_with("--library"))
            args.push_back("--library=" + library().string());
        args.insert(args.end(), command.begin(), command.end());
        const test::CtlRun run = runArgs(args);
        EXPECT_NE(run.code, 0);
        // The apply case must name the TOML file's size; every other command names the 100000-byte
        // file's.
        const std::string size = command.front() == "apply" ? "3000000 bytes" : "100000 bytes";
        EXPECT_NE(run.err.find(size), std::string::npos) << run.err;
        EXPECT_EQ(memory(), before);
    }
}

#ifndef _WIN32
// A file name that is no UTF-8 cannot stop a JSON document: the document says what it can.
TEST_F(CtlMacroTest, JsonNamesAFileWhoseNameIsNoUtf8) {
    // The byte 0xE9 on its own is no valid UTF-8.
    const std::string latin1 = path("Makro\xE9.bin").string();
    const test::CtlRun run = runArgs(
        {"--emulate=" + memoryFile.string(), "--library=" + latin1, "--json", "macro", "list"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json doc = Json::parse(run.out);
    // The JSON gives the name with that byte replaced by the UTF-8 replacement character.
    EXPECT_EQ(doc["library"]["file"], path("Makro\xEF\xBF\xBD.bin").string());
}

// A FIFO, a folder or a read-only file where a command reads or saves: refused at once with the
// file named, nothing waits and nothing is replaced.
TEST_F(CtlMacroTest, PipesFoldersAndReadOnlyFilesAreRefusedAtOnce) {
    // A FIFO that only the owner may read and write; a command that opened it for reading would
    // wait.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder"));
    // The library is written from the built-in resource so its bytes can be compared after every
    // case.
    writeBytes(library(), *findResource(kDefaultLibraryResource));
    const std::vector<std::uint8_t> savedLibrary = fileBytes(library());
    writeBytes(path("locked.bin"), std::vector<std::uint8_t>(3, 0x33));
    // locked.bin is owner-read-only, so saves to it must be refused.
    std::filesystem::permissions(path("locked.bin"), std::filesystem::perms::owner_read);
    const MouseMemory before = memory();
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const std::string fifo = path("fifo").string();
    const std::string folder = path("folder").string();
    const std::string locked = path("locked.bin").string();
    const Case cases[] = {
        {{"macro", "import", fifo}, "fifo"},
        {{"profile", "load", fifo}, "fifo"},
        {{"restore", fifo}, "fifo"},
        {{"restore", folder}, "folder"},
        {{"dump", fifo}, "fifo"},
        {{"profile", "save", locked}, "locked.bin"},
        {{"macro", "export", locked, builtInLibrary().name(0)}, "locked.bin"},
        {{"macro", "list"}, "fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        // The last case has the FIFO for its library.
        const bool fifoLibrary = &c == &cases[std::size(cases) - 1];
        std::vector<std::string> args{"--emulate=" + memoryFile.string(),
                                      "--library=" + (fifoLibrary ? fifo : library().string())};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::CtlRun run = runArgs(args);
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(memory(), before);
        // After every case the library and locked.bin must hold their old bytes, and the FIFO must
        // still be a FIFO rather than a file put in its place.
        EXPECT_EQ(fileBytes(library()), savedLibrary);
        EXPECT_EQ(fileBytes(path("locked.bin")), std::vector<std::uint8_t>(3, 0x33));
        EXPECT_TRUE(std::filesystem::is_fifo(path("fifo")));
    }
    // A read-only library takes no import either.
    writeMacroRecord(path("mine.bin"), "Mine");
    // With the library made read-only, import must exit kExitMouse, say read-only and leave the
    // file as it was.
    std::filesystem::permissions(library(), std::filesystem::perms::owner_read);
    const test::CtlRun run = runLib({"macro", "import", path("mine.bin").string()});
    EXPECT_EQ(run.code, kExitMouse);
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
    EXPECT_EQ(fileBytes(library()), savedLibrary);
}
#endif

}  // namespace
}  // namespace kvr
