/*
 * Runs one kvr5507ctl command line. runCtl parses the arguments with CLI11 and rejects bad calls
 * before any device or file is touched. It then hands the options to a Command, which makes a bus:
 * the caller's HID backend, an emulated mouse whose memory may live in a file, or hidapi. It then
 * opens a MouseSession and, for the macro commands, the PC library, and runs the one chosen
 * command. Every write to the mouse first goes through backupFirst, which sets a backup watcher on
 * the cycle, and then through written(), which reports a stopped backup or a failed write and
 * saves the emulated mouse's file.
 */
#include "cli/ctl_program.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <variant>

#include "base/command_line.h"
#include "base/printable_text.h"
#include "base/resources.h"
#include "base/utf8_path.h"
#include "cli/config_commands.h"
#include "cli/memory_image.h"
#include "cli/mouse_session.h"
#include "cli/setting_changes.h"
#include "cli/show_report.h"
#include "config/backups.h"
#include "device/access_diagnosis.h"
#include "device/emulated_mouse.h"
#include "device/hidapi_backend.h"
#include "device/memory_file.h"
#include "device/pacer.h"
#include "device/virtual_bus.h"
#include "macros/library_place.h"
#include "macros/pc_macro_library.h"

namespace kvr {

namespace {

constexpr const char* kProgram = "kvr5507ctl";
// Where the user's data folder is, in the words of the system the program runs on.
#ifdef _WIN32
constexpr const char* kBackupPlace = "%APPDATA%\\kvr5507\\backups";
constexpr const char* kLibraryPlace = "%APPDATA%\\kvr5507\\Macro.bin";
#else
constexpr const char* kBackupPlace = "$XDG_DATA_HOME/kvr5507/backups";
constexpr const char* kLibraryPlace =
    "$XDG_DATA_HOME/kvr5507/Macro.bin or ~/.local/share/kvr5507/Macro.bin";
#endif

// Masks the value to 16 bits and prints four upper-case hex digits, zero-padded: 0x1A gives "001A"
// and 0x12345 gives "2345". Eight chars hold the four digits and the terminator.
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFU);
    return text;
}

// The window's library, in the user's data folder or beside a copy of the programs that the
// user owns. A command that only reads it changes nothing on disk, not even its folder.
std::filesystem::path defaultLibraryPath(bool writes) {
    const std::filesystem::path dataHome = userDataHome();
    const std::filesystem::path library = pcMacroLibraryPath(runningProgramFolder(), dataHome);
    // One candidate path is computed for both cases; only a writing command goes through
    // settleLibrary.
    return writes ? settleLibrary(library, dataHome) : existingLibrary(library, dataHome);
}

// Filled by the CLI11 options in runCtl. `emulate` is bound to no option and is set after parsing
// from the count of --emulate, because --emulate without a file leaves emulateFile empty.
struct Options {
    std::string emulateFile;
    std::string library;
    std::string name;
    bool emulate = false;
    bool json = false;
    bool dryRun = false;
    bool noBackup = false;
    // The --backup value as typed; restore() checks it with isNumber.
    std::string restoreBackup;
    bool force = false;
    // The words after `set`, turned into changes by parseSettingChanges before the mouse is
    // searched.
    std::vector<std::string> settings;
    // Shared by dump, restore, macro export and import, profile, export and apply; only one
    // command runs per call.
    std::string file;
};

// Where the commands find the mouse: the machine's interfaces, or the emulated mouse.
struct Bus {
    std::unique_ptr<HidapiBackend> hidapi;
    std::unique_ptr<VirtualBus> virtualBus;
    std::shared_ptr<EmulatedMouse> mouse;
    std::unique_ptr<Pacer> pacer;
    // Not owning: it points at the caller's backend, at virtualBus or at hidapi, whichever makeBus
    // chose.
    HidBackend* backend = nullptr;
    // The memory file as read, locked for the whole command: shared for a command that only
    // reads the mouse, exclusive for one that writes it.
    FileLock memoryLock;
    // The emulated memory at the start; written() saves the file only when the mouse's memory no
    // longer equals it.
    MouseMemory loaded{};
};

// State for one call. Commands that use the mouse need makeBus and then openMouse to have
// succeeded, because they use session_ without a check. The macro commands also need openLibrary
// first.
class Command {
public:
    Command(Options& options, std::ostream& out, std::ostream& err,
            const CtlEnvironment& environment)
        : options_(options), out_(out), err_(err), environment_(environment) {}

    // The bus, or the exit code when the emulated mouse's file cannot be read. A command that
    // `writes` the mouse has the file created when missing; one that reads creates nothing.
    int makeBus(bool writes) {
        // A backend from the caller takes priority over --emulate and gets the same non-waiting
        // VirtualPacer as the emulated mouse.
        if (environment_.hid) {
            bus_.backend = environment_.hid;
            bus_.pacer = std::make_unique<VirtualPacer>();
        } else if (options_.emulate) {
            // Without FILE the emulated mouse starts from factory memory on every call, and
            // written() saves nothing.
            MouseMemory memory = factoryMemory();
            const std::string file = options_.emulateFile;
            if (!file.empty()) {
                // A file that cannot be the mouse's memory is refused and left as it is.
                const MemoryFileOpen opened = openMemoryFile(
                    utf8Path(file), writes ? MemoryFileUse::Write : MemoryFileUse::Read, &bus_.memoryLock);
                if (!opened.ok()) return fail(kExitMouse, opened.message);
                memory = opened.memory;
            }
            // Stored before the mouse gets the memory, so it stays the baseline for written().
            bus_.loaded = memory;
            bus_.virtualBus = std::make_unique<VirtualBus>();
            bus_.mouse = std::make_shared<EmulatedMouse>(1, memory);
            plugMouse(*bus_.virtualBus, bus_.mouse, "emulated:kvr5507");
            // Lets the caller reach the emulated mouse that the command will talk to.
            if (environment_.onEmulatedMouse) environment_.onEmulatedMouse(bus_.mouse);
            bus_.backend = bus_.virtualBus.get();
            // The emulated mouse answers at once; there is nothing to wait for.
            bus_.pacer = std::make_unique<VirtualPacer>();
        } else {
            bus_.hidapi = std::make_unique<HidapiBackend>();
            bus_.backend = bus_.hidapi.get();
            // A real mouse gets SleepPacer, which waits between exchanges.
            bus_.pacer = std::make_unique<SleepPacer>();
        }
        return kExitDone;
    }

    int list() {
        const Diagnosis d = diagnose(*bus_.backend);
        if (options_.json) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const MouseInterfaceStatus& s : d.interfaces) {
                list.push_back({{"path", s.info.path},
                                {"variant", s.variant},
                                {"version", hex4(s.info.version)},
                                {"featureReportLength", s.info.featureReportLength},
                                {"configurable", s.configurable},
                                {"openable", s.openable},
                                {"problem", s.problem}});
            }
            out_ << jsonText(nlohmann::ordered_json{{"interfaces", list}});
        } else {
            out_ << d.text;
        }
        // The listing is printed before the exit code is chosen, so an unusable mouse still shows
        // its interfaces.
        return d.usable ? kExitDone : fail(kExitMouse, d.problem);
    }

    // Searches once and reads the mouse; the exit code when that fails.
    int openMouse() {
        session_ = std::make_unique<MouseSession>(*bus_.backend, *bus_.pacer);
        if (auto failure = session_->open()) {
            // The udev advice is added only for the real hidapi backend, and only when at least
            // one mouse interface reports permission denied.
            if (!options_.emulate && !environment_.hid) {
                const auto interfaces = examineMouseInterfaces(*bus_.backend);
                bool denied = false;
                for (const MouseInterfaceStatus& s : interfaces) denied |= s.permissionDenied;
                if (denied) *failure += "\n" + udevAdvice();
            }
            return fail(kExitMouse, *failure);
        }
        return kExitDone;
    }

    int show() {
        // Text and JSON are both made from one document, so the two forms show the same settings.
        const nlohmann::ordered_json doc = showDocument(*session_);
        if (options_.json) {
            out_ << jsonText(doc);
        } else {
            out_ << showText(doc);
        }
        return kExitDone;
    }

    int set(const std::vector<SettingChange>& changes) {
        // A change the session rejects is a usage error, and nothing is written. The backup
        // watcher is set before DownloadParameter, so it sees that write.
        if (auto error = applySettingChanges(changes, *session_)) return usage("set", *error);
        if (const int code = backupFirst(); code != kExitDone) return code;
        return written(session_->writeFailure(session_->cycle().DownloadParameter()));
    }

    int reset() {
        if (const int code = backupFirst(); code != kExitDone) return code;
        // Same order as set: the watcher is set first, then the factory settings are written.
        return written(session_->writeFailure(session_->cycle().DefaultParameter()));
    }

    int dump() {
        auto memory = readWholeMemory(*session_);
        if (auto* failure = std::get_if<std::string>(&memory)) return fail(kExitMouse, *failure);
        // A terminal as standard output was already refused in runCtl, before the mouse was read.
        if (options_.file == kStandardOutput) {
            // Whether it arrives is checked where every command's output ends.
            const MouseMemory& bytes = std::get<MouseMemory>(memory);
            out_.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            return kExitDone;
        }
        if (MemoryFileSave saved = saveMemoryFile(utf8Path(options_.file), std::get<MouseMemory>(memory));
            !saved) {
            return fail(kExitMouse, saved.message);
        }
        return kExitDone;
    }

    // True only for a non-empty string of ASCII digits: "007" passes, while "", "-1" and "1.0"
    // fail.
    static bool isNumber(const std::string& text) {
        return !text.empty() &&
               std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    }

    // A memory image from a file, or backup N of `backup list` (--backup N, or a bare number
    // when no file has that name). What was written back is told.
    int restore() {
        std::string number = options_.restoreBackup;
        std::filesystem::path file = utf8Path(options_.file);
        std::string restored = options_.file;
        // A bare number counts as a backup only when --backup is not given.
        if (number.empty() && isNumber(options_.file)) {
            std::error_code ec;
            // Any status other than not_found makes the number ambiguous and gives a usage error.
            // That includes a dangling link, since links are not followed, and a path whose status
            // cannot be read.
            if (std::filesystem::symlink_status(file, ec).type() !=
                std::filesystem::file_type::not_found) {
                return usage("restore",
                             {options_.file, "is both a file here and a backup's number; say ./" +
                                                 options_.file + " for the file or --backup " +
                                                 options_.file + " for the backup"});
            }
            number = options_.file;
        }
        if (!number.empty()) {
            const MouseOrigin origin = mouseOrigin();
            const std::vector<Backup> backups = listBackups(origin);
            // Numbers longer than four digits become 0, so stoul cannot overflow. "0" is also 0.
            // With 3 backups, "4" and "12345" both fail, and the message asks for 1 to 3.
            const std::size_t n = isNumber(number) && number.size() <= 4 ? std::stoul(number) : 0;
            if (n < 1 || n > backups.size()) {
                return usage(
                    "restore",
                    {number, backups.empty()
                                 ? "there are no backups of " + origin.describe()
                                 : "a backup's number from 1 to " + std::to_string(backups.size()) +
                                       " (kvr5507ctl backup list)"});
            }
            // Numbering starts at 1 and follows listBackups' order, the same order that backup
            // list prints.
            const Backup& backup = backups[n - 1];
            const int variant = session_->link().deviceVariant();
            // Variant 0 means unknown, shown as "?" in backup list, and is written to either
            // variant. A known mismatch needs --force and exits with kExitBadFile.
            if (backup.variant != 0 && backup.variant != variant && !options_.force) {
                return fail(kExitBadFile,
                            "restore: backup " + number + " holds the memory of a variant " +
                                std::to_string(backup.variant) + " mouse; this one is variant " +
                                std::to_string(variant) + ". Run with --force to write it anyway.");
            }
            // The backup's own file replaces FILE, and the message says which backup was restored.
            file = backup.file;
            restored = "backup " + number + " of " + origin.describe() + ", saved " + backup.date;
        }
        // One of three results: a read failure (kExitMouse), a refusal of the image
        // (kExitBadFile), or the memory to write.
        auto image = readMemoryImage(file, *session_);
        if (auto* failure = std::get_if<std::string>(&image)) return fail(kExitMouse, *failure);
        if (auto* refusal = std::get_if<FileRefusal>(&image))
            return refused(file.string(), *refusal);
        // The image is checked before the backup watcher is set, so a refused image leaves
        // everything as it was.
        if (const int code = backupFirst(); code != kExitDone) return code;
        const MouseMemory& memory = std::get<MouseMemory>(image);
        const int code = written(writeMemoryImage(memory, *session_));
        if (code == kExitDone) {
            // The summary is printed only when the write, the backup and the emulated file save
            // all succeeded.
            out_ << "Restored " << printableText(restored) << ": "
                 << printableText(memorySummary(memory, session_->link().deviceVariant())) << "\n";
        }
        return code;
    }

    // The PC library, read or created from the built-in macros; the exit code when it cannot be.
    // A command that only reads it takes the built-in macros from memory when there is no file.
    int openLibrary(bool writes) {
        // --library takes priority; otherwise the default place depends on whether this command
        // writes the library.
        libraryFile_ = options_.library.empty() ? defaultLibraryPath(writes)
                                                : utf8Path(options_.library);
        std::error_code ec;
        // A reading command with no library file (or one whose existence cannot be checked) gets a
        // library with an empty path, filled from the built-in macros, so no file or folder is
        // created.
        const bool inMemory = !writes && !std::filesystem::exists(libraryFile_, ec);
        library_ = std::make_unique<PCMacroLibrary>(inMemory ? std::filesystem::path() : libraryFile_);
        const auto builtIn = findResource(kDefaultLibraryResource);
        // If the built-in resource is missing, an empty span is passed. Only FileError and Refused
        // stop the command; every other result counts as opened.
        switch (library_->CheckPCMacro(builtIn ? *builtIn : std::span<const std::uint8_t>())) {
            case LibraryResult::FileError:
                return fail(kExitMouse, library_->error());
            case LibraryResult::Refused:
                return refused(libraryFile_.string(), library_->refusal());
            default:
                break;
        }
        return kExitDone;
    }

    int macroList() {
        const nlohmann::ordered_json mouse = deviceMacroList(*session_);
        const nlohmann::ordered_json library = libraryMacroList(*library_);
        if (options_.json) {
            // The JSON names the library file, so a script can tell which library was listed.
            out_ << jsonText(nlohmann::ordered_json{
                {"mouse", mouse},
                {"library", {{"file", libraryFile_.string()}, {"macros", library}}}});
            return kExitDone;
        }
        // A mouse without macro support still gets the library listed below.
        if (session_->cycle().macroSupport()) {
            out_ << "In the mouse: " << mouse.size() << " of " << kDeviceMacroSlots << " macros, "
                 << session_->deviceMacros().table().totalSize() << " of " << kDeviceMacroAreaSize
                 << " bytes\n"
                 << macroListText(mouse, "  ");
        } else {
            out_ << "The mouse keeps no macros.\n";
        }
        out_ << "In the library " << libraryFile_.string() << ": " << library.size() << " of "
             << kPCMacroSlots << " macros\n"
             << macroListText(library, "  ");
        return kExitDone;
    }

    // Add to Mouse: the library macro goes into the mouse and is written.
    int macroAdd() {
        if (!session_->cycle().macroSupport())
            return fail(kExitMouse, "The mouse keeps no macros.");
        const std::vector<std::string> names = library_->names();
        // The first library entry with this name is used; its position, counted from 1, is passed
        // along with its slot.
        const auto found = std::ranges::find(names, options_.name);
        if (found == names.end()) {
            return usage("macro add", {options_.name, "the library " + libraryFile_.string() +
                                                          " holds no macro of this name"});
        }
        const auto index = static_cast<std::size_t>(found - names.begin());
        // The watcher is set before Btn_AddMacroClick, whose returned write is handed to
        // writeFailure.
        if (const int code = backupFirst(); code != kExitDone) return code;
        const AddToMouseOutcome outcome =
            session_->deviceMacros().Btn_AddMacroClick(library_->slot(index), index + 1);
        if (outcome.refusal) return refused(libraryFile_.string(), *outcome.refusal);
        // A full slot table and a full byte area are mouse failures; a duplicate is reported as a
        // usage error on the name.
        if (outcome.result == AddMacroResult::NoFreeSlot) {
            return fail(kExitMouse, "The mouse holds " + std::to_string(kDeviceMacroSlots) +
                                        " macros already; delete one first.");
        }
        if (outcome.result == AddMacroResult::AreaFull) {
            return fail(kExitMouse, session_->text("Str103"));
        }
        if (outcome.result == AddMacroResult::Duplicate)
            return usage("macro add", {options_.name, session_->text("Str106")});
        // An outcome with none of the results above and no write still counts as a failure.
        return written(outcome.write ? session_->writeFailure(*outcome.write)
                                     : std::optional<std::string>("The macro was not written."));
    }

    // Delete in the mouse: the buttons that ran the macro follow it, or get their own function
    // back.
    int macroDel() {
        if (!session_->cycle().macroSupport())
            return fail(kExitMouse, "The mouse keeps no macros.");
        // If the mouse holds several macros with this name, the last one is deleted.
        const auto index = session_->deviceMacros().table().lastIndexOf(options_.name);
        if (!index) {
            return usage("macro del", {options_.name, "the mouse holds no macro of this name"});
        }
        if (const int code = backupFirst(); code != kExitDone) return code;
        const auto result = session_->deviceMacros().Btn_DelMacroClick(*index);
        // No write result from the delete is reported as a failure.
        return written(result ? session_->writeFailure(*result)
                              : std::optional<std::string>("The macro was not deleted."));
    }

    // Export One: one library entry as a 272-byte record.
    int macroExport() {
        const std::vector<std::string> names = library_->names();
        const auto found = std::ranges::find(names, options_.name);
        if (found == names.end()) {
            return usage("macro export",
                         {options_.name, "the library " + libraryFile_.string() +
                                             " holds no macro of this name"});
        }
        // Only FileError counts as failure; every other result of exportOne ends with kExitDone.
        if (library_->exportOne(static_cast<std::size_t>(found - names.begin()), utf8Path(options_.file)) ==
            LibraryResult::FileError) {
            return fail(kExitMouse, library_->error());
        }
        return kExitDone;
    }

    // Import One: the file's first record as the library's new last entry.
    int macroImport() {
        std::size_t index = 0;
        // `index` is read only after Done, where it names the new entry.
        switch (library_->importOne(utf8Path(options_.file), &index)) {
            case LibraryResult::Done:
                out_ << "Imported \"" << printableText(library_->name(index)) << "\" into "
                     << libraryFile_.string() << "\n";
                return kExitDone;
            case LibraryResult::Duplicate:
                // There is no session here, so the duplicate message comes from the program's own
                // language table.
                return usage("macro import", {options_.file, LanguageText(kCtlLanguage, "Str106")});
            case LibraryResult::Full:
                return fail(kExitMouse, "The library " + libraryFile_.string() +
                                            " has no room for another macro.");
            case LibraryResult::Refused:
                return refused(options_.file, library_->refusal());
            case LibraryResult::NoSuchEntry:
            case LibraryResult::FileError:
                break;
        }
        // NoSuchEntry and FileError end here, with the library's error or a general message when
        // it has none.
        return fail(kExitMouse, library_->error().empty() ? options_.file + ": cannot be imported"
                                                          : library_->error());
    }

    int profileSave() {
        // Saving a profile reads the session only; nothing is written to the mouse, so no backup
        // is taken.
        const FileResult saved = session_->profileFiles().save(utf8Path(options_.file));
        if (!saved) return fileFailure(saved);
        return kExitDone;
    }

    // Load, then Apply: the file's settings and macros are written in one go.
    int profileLoad() {
        const ProfileLoad loaded = session_->profileFiles().load(utf8Path(options_.file));
        // The read is checked before the refusal. Only a profile that passes both reaches the
        // backup and the write.
        if (!loaded.read) return fileFailure(loaded.read);
        if (loaded.refusal) return refused(options_.file, *loaded.refusal);
        if (const int code = backupFirst(); code != kExitDone) return code;
        return written(session_->writeFailure(session_->cycle().DownloadParameter()));
    }

    int exportConfig() { return exportConfigFile(*session_, options_.file, out_, err_); }

    // The whole file checked first, then what differs written in one go, as Apply does. The
    // changes are printed before the write; as JSON, after it, with whether it was done.
    int applyConfig() {
        // A file that fails its check returns its code before anything is printed to `out` or
        // written.
        const ApplyPlan plan = applyConfigFile(*session_, options_.file, err_);
        if (plan.code != kExitDone) return plan.code;
        // The text is printed before the write, so a failing write still leaves the planned
        // changes on screen.
        if (!options_.json) out_ << applyText(plan, options_.dryRun);
        int code = kExitDone;
        // With no difference, or with --dry-run, there is no backup and no write, and the code
        // stays kExitDone.
        if (plan.differs && !options_.dryRun) {
            code = backupFirst();
            if (code == kExitDone)
                code = written(session_->writeFailure(session_->cycle().DownloadParameter()));
        }
        if (options_.json) {
            // `written` is true only when a write was due and both the backup and the write
            // succeeded.
            out_ << applyJson(plan, options_.file, options_.dryRun,
                              plan.differs && !options_.dryRun && code == kExitDone);
        }
        return code;
    }

    // Before a write: the write itself saves the mouse's memory among its backups, and only when
    // it will change the mouse's bytes. A backup that cannot be saved stops the write unless
    // --no-backup says to go on without one.
    int backupFirst() {
        // Runs at most once per call: a second call finds the keeper already set.
        if (options_.noBackup || backupKeeper_) return kExitDone;
        backupKeeper_ =
            std::make_unique<BackupKeeper>(mouseOrigin(), [this](const std::string& why) {
                backupFailure_ = why;
                return false;
            });
        // The cycle keeps only the keeper's address; the keeper is owned by the Command.
        session_->cycle().setWriteWatcher(backupKeeper_.get());
        return kExitDone;
    }

    // Whose backups this command keeps and lists.
    MouseOrigin mouseOrigin() const {
        // A caller's backend counts as the real mouse. An emulated mouse without FILE gets an
        // empty path as its origin.
        if (environment_.hid || !options_.emulate) return MouseOrigin::realMouse();
        return MouseOrigin::emulatedMouse(options_.emulateFile.empty()
                                              ? std::filesystem::path()
                                              : utf8Path(options_.emulateFile));
    }

    // Needs no bus or session; runCtl calls it before makeBus, so no emulated file is opened or
    // locked.
    int backupList() {
        const MouseOrigin origin = mouseOrigin();
        const std::vector<Backup> backups = listBackups(origin);
        const std::string folder = backupFolder().string();
        if (options_.json) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < backups.size(); ++i) {
                const Backup& b = backups[i];
                // Numbers start at 1, as restore --backup expects; variant 0 becomes null.
                list.push_back({{"number", i + 1},
                                {"date", b.date},
                                {"variant", b.variant ? nlohmann::ordered_json(b.variant)
                                                      : nlohmann::ordered_json(nullptr)},
                                {"summary", b.summary},
                                {"file", b.file.string()}});
            }
            const nlohmann::ordered_json mouse = {
                {"emulated", origin.emulated},
                {"file", origin.file.empty() ? nlohmann::ordered_json(nullptr)
                                             : nlohmann::ordered_json(origin.file.string())}};
            out_ << jsonText(nlohmann::ordered_json{
                        {"folder", folder}, {"mouse", mouse}, {"backups", list}});
            return kExitDone;
        }
        if (backups.empty()) {
            out_ << "No backups of " << printableText(origin.describe()) << " in "
                 << printableText(folder) << "\n";
            return kExitDone;
        }
        out_ << "Backups of " << printableText(origin.describe()) << " in " << printableText(folder)
             << ", newest first:\n";
        for (std::size_t i = 0; i < backups.size(); ++i) {
            const Backup& b = backups[i];
            out_ << "  " << i + 1 << "  " << b.date << "  variant "
                 << (b.variant ? std::to_string(b.variant) : "?") << "  " << printableText(b.summary)
                 << "\n";
        }
        return kExitDone;
    }

    // Prints "kvr5507ctl: command: argument: message" and returns kExitUsage.
    int usage(std::string_view command, const ArgumentError& error) {
        err_ << kProgram << ": " << command << ": " << printableText(error.argument) << ": "
             << printableText(error.message) << "\n";
        return kExitUsage;
    }

private:
    int fileFailure(const FileResult& result) {
        // A failed result with an empty error still gets a message that names the file.
        return fail(kExitMouse,
                    result.error.empty() ? options_.file + ": cannot be used" : result.error);
    }

    // A file that fails its check: the file and the reason, nothing changed.
    int refused(const std::string& file, const FileRefusal& refusal) {
        // The reason's texts are looked up in kCtlLanguage, and the whole message passes through
        // printableText.
        return fail(kExitBadFile,
                    printableText(refusalMessage(file, refusal, [this](std::string_view key) {
                        return LanguageText(kCtlLanguage, key);
                    })));
    }

    int fail(int code, const std::string& message) {
        err_ << kProgram << ": " << message << "\n";
        return code;
    }

    int written(const std::optional<std::string>& failure) {
        // A stopped backup is reported first, before any write failure or emulated file save.
        if (backupFailure_) {
            return fail(kExitMouse, "no backup of the mouse's memory could be saved (" +
                                        *backupFailure_ +
                                        "); nothing was written. Free some room, or run again "
                                        "with --no-backup to write without one.");
        }
        // The emulated mouse's file is saved once, when the command is over: it always holds the
        // memory between two whole commands. A write cut short is kept as the mouse holds it.
        std::optional<std::string> saveFailure;
        // The file is saved even after a failed write, so it matches what the mouse now holds.
        // Memory that equals the loaded copy leaves the file untouched.
        if (bus_.mouse && !options_.emulateFile.empty() && !std::ranges::equal(bus_.mouse->memory(), bus_.loaded)) {
            if (MemoryFileSave saved = saveMemoryFile(utf8Path(options_.emulateFile), bus_.mouse->memory());
                !saved) {
                saveFailure = saved.message;
            }
        }
        // When both the write and the save fail, only the write's failure is printed.
        if (failure) return fail(kExitMouse, *failure);
        if (saveFailure) return fail(kExitMouse, *saveFailure);
        return kExitDone;
    }

    Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    const CtlEnvironment& environment_;
    Bus bus_;
    std::unique_ptr<MouseSession> session_;
    std::unique_ptr<PCMacroLibrary> library_;
    std::filesystem::path libraryFile_;
    std::unique_ptr<BackupKeeper> backupKeeper_;
    // Why no backup could be saved: the write was stopped.
    std::optional<std::string> backupFailure_;
};

}  // namespace

// The order of checks matters: bad arguments, empty values, a missing command, bad `set` words and
// a binary dump to a terminal are all refused before the Command is made. Only then are the
// library, the bus and the mouse opened, in that order.
int runCtl(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const CtlEnvironment& environment) {
    Options options;
    CLI::App app{"Reads and changes the settings of a KVR5507 gaming mouse.", kProgram};
    // Every complaint names the program, as a message in a script's log must.
    app.failure_message([](const CLI::App* a, const CLI::Error& e) {
        return std::string(kProgram) + ": " + CLI::FailureMessage::simple(a, e);
    });
    // Options of the main program are also accepted after a command word, as in `show --json`.
    app.fallthrough();
    // At most one command; a missing one is reported below, so that an unknown word is named.
    app.require_subcommand(0, 1);
    // The file is optional; a command word after --emulate is never taken for it.
    app.add_option("--emulate", options.emulateFile,
                   "Use an emulated mouse instead of a real one; with =FILE its 1024-byte memory "
                   "is kept in FILE")
        ->expected(0, 1)
        ->type_name("[=FILE]");
    app.set_version_flag("--version", std::string(kProgram) + " 1.0");
    app.add_flag("--json", options.json, "Print results as JSON");
    app.add_subcommand("list", "List the mouse's HID interfaces and whether they can be opened");
    app.add_subcommand("show", "Print every setting read from the mouse");
    CLI::App* set = app.add_subcommand(
        "set",
        "Change settings in one write: levels N, level N=STEP, current N, color N=C, "
        "button N FUNCTION, mcpi on|off, effect on|off, mode NAME, and the light times "
        "nt1-time nt2-time nt2-hold nt3-time nt3-count off-time rise-time light-time fall-time V");
    // `set` needs at least one word.
    set->add_option("settings", options.settings, "The settings and their values")->required();
    app.add_subcommand("reset", "Write the factory settings");
    CLI::App* dump = app.add_subcommand(
        "dump", "Save the mouse's whole 1024-byte memory to FILE (- for standard output)");
    dump->add_option("FILE", options.file, "Where to save the memory; - for standard output")
        ->required();
    CLI::App* restore = app.add_subcommand(
        "restore",
        "Write a memory image saved by dump, or backup N of backup list, back, and say what was "
        "written; a damaged or foreign image is refused");
    CLI::Option* restoreFile = restore->add_option(
        "FILE", options.file,
        "The memory image; a bare number is backup N, unless a file has that name (then say ./N "
        "or --backup N)");
    restore->add_option("--backup", options.restoreBackup, "Backup N of backup list")
        ->type_name("N")
        ->excludes(restoreFile);
    restore->add_flag("--force", options.force,
                      "Write a backup saved from a mouse of the other variant");
    app.add_flag("--no-backup", options.noBackup,
                 "Write without first saving the mouse's memory among the backups");
    CLI::App* backup = app.add_subcommand(
        "backup", "The backups saved before every change, in " + std::string(kBackupPlace));
    // `backup` must be followed by `list`, its only subcommand.
    backup->require_subcommand(1);
    CLI::App* backupList = backup->add_subcommand(
        "list",
        "List the backups of this mouse (or of the emulated one's FILE), newest first, with "
        "their date, variant and a summary; with --json as JSON");

    app.add_option("--library", options.library,
                   std::string("The PC macro library for the macro commands (default: the "
                               "window's, ") +
                       kLibraryPlace +
                       "; Macro.bin beside the program for a copy run from a folder of your own)")
        ->type_name("FILE");
    CLI::App* macro = app.add_subcommand("macro", "The macros in the mouse and in the PC library");
    macro->require_subcommand(1);
    macro->add_subcommand("list", "List the macros in the mouse and in the library");
    CLI::App* macroAdd = macro->add_subcommand("add", "Copy the library macro NAME into the mouse");
    macroAdd->add_option("NAME", options.name, "The library macro")->required();
    CLI::App* macroDel = macro->add_subcommand(
        "del",
        "Delete the macro NAME from the mouse; buttons running a macro follow it or get their "
        "own function back");
    macroDel->add_option("NAME", options.name, "The macro in the mouse")->required();
    CLI::App* macroExport =
        macro->add_subcommand("export", "Save the library macro NAME to FILE (one record)");
    macroExport->add_option("FILE", options.file, "Where to save the macro")->required();
    macroExport->add_option("NAME", options.name, "The library macro")->required();
    CLI::App* macroImport = macro->add_subcommand(
        "import", "Add the macro in FILE (saved by export) to the library as its last entry");
    macroImport->add_option("FILE", options.file, "The macro file")->required();
    CLI::App* profile = app.add_subcommand(
        "profile", "The mouse's settings and macros in a profile file, as the window keeps them");
    profile->require_subcommand(1);
    CLI::App* profileSave = profile->add_subcommand("save", "Save the mouse's settings to FILE");
    profileSave->add_option("FILE", options.file, "Where to save the profile")->required();
    CLI::App* profileLoad =
        profile->add_subcommand("load", "Write the profile in FILE to the mouse in one go");
    profileLoad->add_option("FILE", options.file, "The profile file")->required();

    CLI::App* exportConfig = app.add_subcommand(
        "export", "Print the mouse's whole configuration as TOML, or save it to FILE");
    exportConfig->add_option("FILE", options.file,
                             "Where to save the configuration; none or - for standard output");
    CLI::App* applyConfig = app.add_subcommand(
        "apply",
        "Write a configuration saved by export in one go, after checking all of it; only what "
        "differs is written");
    applyConfig->add_option("FILE", options.file, "The configuration file")->required();
    applyConfig->add_flag("--dry-run", options.dryRun, "Print what would change, write nothing");

    // An empty value would take the next word for the file, or the default one in silence.
    if (std::ranges::find(args, "--emulate=") != args.end()) {
        err << kProgram << ": " << kEmptyEmulateFile << "\nRun with --help for more information.\n";
        return kExitUsage;
    }
    constexpr const char* kEmptyLibrary =
        "--library needs a file name; without --library the window's library is used";
    if (std::ranges::find(args, "--library=") != args.end()) {
        err << kProgram << ": " << kEmptyLibrary << "\nRun with --help for more information.\n";
        return kExitUsage;
    }
    // CLI11's vector form of parse takes the arguments in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        // --help and --version end with code 0 and map to kExitDone; every other parse error maps
        // to kExitUsage.
        return code == 0 ? kExitDone : kExitUsage;
    }
    if (app.get_subcommands().empty()) {
        err << kProgram
            << ": a command is required: list, show, set, reset, dump, restore, macro, "
               "profile, export, apply or backup\n"
            << "Run with --help for more information.\n";
        return kExitUsage;
    }
    // Counted rather than bound, because a bare --emulate sets no file.
    options.emulate = app.get_option("--emulate")->count() > 0;
    // CLI11 cannot require one of two options, so restore checks that here.
    if (restore->parsed() && options.file.empty() && options.restoreBackup.empty()) {
        err << kProgram << ": restore: FILE or --backup N is required\n"
            << "Run with --help for more information.\n";
        return kExitUsage;
    }
    // Catches an empty value given as a separate word, such as --library "", which the token check
    // above does not see.
    if (app.get_option("--library")->count() > 0 && options.library.empty()) {
        err << kProgram << ": " << kEmptyLibrary << "\nRun with --help for more information.\n";
        return kExitUsage;
    }

    std::vector<SettingChange> changes;
    if (set->parsed()) {
        auto parsed = parseSettingChanges(options.settings);
        if (auto* error = std::get_if<ArgumentError>(&parsed)) {
            // Checked before the mouse is searched: a bad call never touches it.
            err << kProgram << ": set: " << printableText(error->argument) << ": "
                << printableText(error->message) << "\n";
            return kExitUsage;
        }
        changes = std::get<std::vector<SettingChange>>(parsed);
    }

    // A binary dump to a terminal is refused before the mouse is searched.
    if (dump->parsed() && options.file == kStandardOutput && environment.outputIsTerminal) {
        err << kProgram
            << ": dump: -: the memory is 1024 bytes of binary, not for a terminal; redirect "
               "standard output to a file or a pipe, or name a file\n";
        return kExitUsage;
    }

    Command command(options, out, err, environment);
    // The library's own commands need no mouse.
    if (macroExport->parsed() || macroImport->parsed()) {
        if (const int code = command.openLibrary(macroImport->parsed()); code != kExitDone)
            return code;
        return macroExport->parsed() ? command.macroExport() : command.macroImport();
    }
    if (macro->parsed()) {
        // A command that changes something makes the library as the window does; a look at it
        // leaves the disk as it is.
        if (const int code = command.openLibrary(macroAdd->parsed() || macroDel->parsed());
            code != kExitDone)
            return code;
    }
    // Decides whether the emulated memory file is opened for writing (created when missing) or
    // only for reading. A dry run counts as reading.
    const bool writes = set->parsed() || app.got_subcommand("reset") || restore->parsed() ||
                        macroAdd->parsed() || macroDel->parsed() || profileLoad->parsed() ||
                        (applyConfig->parsed() && !options.dryRun);
    // Backups are listed without a bus or a mouse.
    if (backupList->parsed()) return command.backupList();
    if (const int code = command.makeBus(writes); code != kExitDone) return code;
    // `list` diagnoses the interfaces itself and needs no open session.
    if (app.got_subcommand("list")) return command.list();
    if (const int code = command.openMouse(); code != kExitDone) return code;
    if (app.got_subcommand("show")) return command.show();
    if (set->parsed()) return command.set(changes);
    if (app.got_subcommand("reset")) return command.reset();
    if (dump->parsed()) return command.dump();
    if (macroAdd->parsed()) return command.macroAdd();
    if (macroDel->parsed()) return command.macroDel();
    // Any other `macro` command reaching here is list: add and del returned above, and export and
    // import returned earlier.
    if (macro->parsed()) return command.macroList();
    if (profileSave->parsed()) return command.profileSave();
    if (profileLoad->parsed()) return command.profileLoad();
    if (exportConfig->parsed()) return command.exportConfig();
    if (applyConfig->parsed()) return command.applyConfig();
    // Every other command has returned above, so only restore is left.
    return command.restore();
}

}  // namespace kvr
