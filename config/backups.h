#pragma once
// Backups of the mouse's whole memory, saved before a write changes it: numbered in the order they
// were saved, kept per mouse in the user's data folder for the owner alone, listed with a
// one-line summary, and taken back by their number.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cycle/read_write_cycle.h"
#include "device/emulated_mouse.h"

namespace kvr {

// How many backups of one mouse are kept; the oldest beyond these are removed.
inline constexpr std::size_t kBackupsKept = 20;

// The user's data folder: $XDG_DATA_HOME/kvr5507, else ~/.local/share/kvr5507; empty when neither
// can be told.
std::filesystem::path userDataFolder();
std::filesystem::path backupFolder();

// Whose backups: the real mouse's, or the emulated mouse's of one memory file (or of none). Each
// has a list of its own, so a restore by number never takes another one's memory.
struct MouseOrigin {
    bool emulated = false;
    std::filesystem::path file;  // the emulated mouse's memory file, absolute; empty without one

    static MouseOrigin realMouse() { return {}; }
    static MouseOrigin emulatedMouse(const std::filesystem::path& file);
    // "the mouse", "the emulated mouse of FILE", "the emulated mouse without a file"
    std::string describe() const;
    bool operator==(const MouseOrigin&) const = default;
};

struct Backup {
    std::filesystem::path file;
    // The order of saving. 0 for a backup of an older version, named by its time: those are
    // the real mouse's, older than any other.
    std::uint64_t sequence = 0;
    int variant = 0;      // the memory variant of the mouse it came from; 0 when not recorded
    std::string date;     // "2026-12-11 01:02:03", local time: shown, never used to order
    std::string summary;  // "4 levels, 2 macros: Copy, Paste"
};

// `origin`'s backups, newest first; number N of `backup list` is element N - 1.
std::vector<Backup> listBackups(const MouseOrigin& origin);

struct BackupSave {
    std::string error;           // why no backup could be saved
    std::filesystem::path file;  // the new backup; empty when the newest one holds these bytes
    explicit operator bool() const { return error.empty(); }
};

// Saves `memory` of a mouse of `variant` as `origin`'s newest backup, unless the newest one holds
// the same bytes. Its number is taken under the folder's lock, one above every number in use;
// the folder and the file are the owner's alone. Temporaries of killed saves are removed.
BackupSave saveBackup(const MouseOrigin& origin, int variant, const MouseMemory& memory);

// Removes `origin`'s backups of a `variant` mouse beyond the newest kBackupsKept; backups whose
// variant was not recorded count with every variant.
void pruneBackups(const MouseOrigin& origin, int variant);

// A one-line description of a memory image of a mouse of `variant`.
std::string memorySummary(const MouseMemory& memory, int variant = 1);

// A backup before every write that changes the mouse, the same for both programs: the cycle's
// write watcher. A backup whose write never reached the mouse is removed again; once a write
// did, the oldest beyond kBackupsKept go.
class BackupKeeper final : public WriteWatcher {
public:
    // `goOnWithout(why)` decides whether a write goes on when no backup could be saved.
    BackupKeeper(MouseOrigin origin, std::function<bool(const std::string& why)> goOnWithout);

    bool beforeChange(const MemoryChange& change) override;
    void afterChange(bool reachedMouse) override;

private:
    MouseOrigin origin_;
    std::function<bool(const std::string&)> goOnWithout_;
    int variant_ = 0;
    std::filesystem::path saved_;
};

}  // namespace kvr
