/*
 * Keeps memory-image backups of a mouse in a per-user folder. saveBackup writes the image taken
 * before a change under the next sequence number, unless the newest backup of the same mouse and
 * variant already holds that image. pruneBackups trims that mouse's backups down to kBackupsKept.
 * BackupKeeper wraps one change: beforeChange saves, and afterChange deletes the save if the mouse
 * was not reached and prunes if it was. File names carry the sequence, the variant and a mark of
 * the emulated mouse's file, and are parsed back to sort and group backups, with names in the
 * older timestamp form still read. Saving and pruning hold an exclusive lock on a file in the
 * folder.
 */
#include "config/backups.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/file_io.h"
#include "macros/device_macro_table.h"
#include "macros/library_place.h"
#include "params/param_layout.h"

namespace kvr {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBackupExtension = ".bin";
// Numbering, saving and pruning take turns on this file's lock.
constexpr std::string_view kLockName = ".lock";
// The origin mark of an emulated mouse; one with a file adds a hash of its path after it.
constexpr std::string_view kEmulatedMark = "emulated";
// Older versions named backups by local time: "YYYY-MM-DDTHHMMSS[-N]".
constexpr std::size_t kStampLength = 17;

// What a backup's name says. New names hold the number, the variant and, for the emulated mouse,
// a mark of its memory file: "00000012-v1", "00000013-v1-emulated",
// "00000014-v1-emulated-0123456789abcdef".
struct BackupName {
    // Zero marks an older-version name, which has no number; backupName refuses zero for new
    // names, and dateOf relies on that.
    std::uint64_t sequence = 0;
    // Zero for older-version names, which backupsOf counts for every variant.
    int variant = 0;
    // Empty for the real mouse; otherwise "emulated" or "emulated-" followed by the file hash.
    std::string originMark;
    // Of an older version's name, for their order among themselves.
    std::string stamp;
    int stampNumber = 1;

    // Orders by sequence, then stamp, then stampNumber. Older names all have sequence 0, so they
    // sort before every new name and among themselves by time and suffix; a "-2" copy comes after
    // its bare stamp, whose stampNumber is 1.
    bool before(const BackupName& other) const {
        return std::tie(sequence, stamp, stampNumber) <
               std::tie(other.sequence, other.stamp, other.stampNumber);
    }
};

// Requires at least one character and only digits, so from_chars never meets a sign and never
// stops early.
bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
    if (!allDigits(text)) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<BackupName> olderVersionName(std::string_view stem) {
    // Position 10 must be 'T', and every position except 4, 7 and 10 must be a digit.
    if (stem.size() < kStampLength || stem[10] != 'T') return std::nullopt;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        if (i == 4 || i == 7 || i == 10) continue;
        if (stem[i] < '0' || stem[i] > '9') return std::nullopt;
    }
    BackupName name;
    name.stamp = stem.substr(0, kStampLength);
    const std::string_view rest = stem.substr(kStampLength);
    // A suffix must be "-N" with N at least 2, since the bare stamp stands for number 1: "-3"
    // gives stampNumber 3, while "-1" or "-x" is refused.
    if (rest.empty()) return name;
    if (!rest.starts_with('-') || !readNumber(rest.substr(1), name.stampNumber) ||
        name.stampNumber < 2) {
        return std::nullopt;
    }
    return name;
}

// Tries the older form first, then parses "SEQUENCE-vVARIANT[-MARK]": the stem
// "00000013-v1-emulated" gives sequence 13, variant 1 and mark "emulated". Sequence 0 and a
// variant below 1 are refused.
std::optional<BackupName> backupName(const fs::path& file) {
    if (file.extension() != kBackupExtension) return std::nullopt;
    const std::string stemText = file.stem().string();
    const std::string_view stem = stemText;
    if (auto older = olderVersionName(stem)) return older;
    const std::size_t dash = stem.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    BackupName name;
    if (!readNumber(stem.substr(0, dash), name.sequence) || name.sequence == 0) return std::nullopt;
    const std::string_view rest = stem.substr(dash + 1);
    // end is the next dash or the end of rest, so the variant digits lie between 'v' and it;
    // everything after that dash, further dashes included, is the mark.
    const std::size_t end = std::min(rest.find('-'), rest.size());
    if (!rest.starts_with('v') || !readNumber(rest.substr(1, end - 1), name.variant) ||
        name.variant < 1) {
        return std::nullopt;
    }
    if (end < rest.size()) name.originMark = rest.substr(end + 1);
    return name;
}

// A mark of the emulated mouse's file that fits in a name: 64 bits of its path's FNV-1a hash.
std::string fileMark(const fs::path& file) {
    std::uint64_t hash = 14695981039346656037ULL;
    // Hashes the generic UTF-8 form of the path, so the mark does not depend on the platform's
    // separator.
    for (const char8_t c : file.generic_u8string()) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    char text[17];
    // Sixteen zero-padded lowercase hex digits plus the terminator fill the 17 characters.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string originMark(const MouseOrigin& origin) {
    if (!origin.emulated) return {};
    if (origin.file.empty()) return std::string(kEmulatedMark);
    return std::string(kEmulatedMark) + "-" + fileMark(origin.file);
}

std::string fileName(std::uint64_t sequence, int variant, const MouseOrigin& origin) {
    char number[32];
    // Sequence 12 of variant 1 on the real mouse gives "00000012-v1.bin"; a sequence past eight
    // digits simply grows longer.
    std::snprintf(number, sizeof number, "%08llu-v%d", static_cast<unsigned long long>(sequence),
                  variant);
    const std::string mark = originMark(origin);
    return number + (mark.empty() ? "" : "-" + mark) + std::string(kBackupExtension);
}

struct BackupFile {
    BackupName name;
    fs::path file;
};

// Every backup in the folder, of every mouse, oldest first.
std::vector<BackupFile> backupFiles(const fs::path& folder) {
    std::vector<BackupFile> files;
    std::error_code ec;
    // A folder that cannot be opened gives no backups.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (auto name = backupName(entry.path())) files.push_back({std::move(*name), entry.path()});
    }
    std::ranges::sort(
        files, [](const BackupFile& a, const BackupFile& b) { return a.name.before(b.name); });
    return files;
}

// The backups of `origin`'s mouse of `variant`, oldest first, as they count for keeping.
std::vector<BackupFile> backupsOf(const std::vector<BackupFile>& all, const MouseOrigin& origin,
                                  int variant) {
    const std::string mark = originMark(origin);
    std::vector<BackupFile> files;
    for (const BackupFile& f : all) {
        // Older-version names have variant 0, so they count for a mouse of any variant with the
        // same mark; their mark is empty, so they group with the real mouse.
        if (f.name.originMark == mark && (f.name.variant == variant || f.name.variant == 0))
            files.push_back(f);
    }
    return files;
}

std::string localTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string dateOf(const BackupFile& f) {
    // Older names keep their time in the stamp, reformatted so that "T134501" reads "13:45:01";
    // new names use the file's modification time, or "unknown" when it cannot be read.
    if (f.name.sequence == 0) {
        const std::string& s = f.name.stamp;
        return s.substr(0, 10) + " " + s.substr(11, 2) + ":" + s.substr(13, 2) + ":" +
               s.substr(15, 2);
    }
    std::error_code ec;
    const auto written = fs::last_write_time(f.file, ec);
    if (ec) return "unknown";
    return localTime(
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written)));
}

std::optional<MouseMemory> readBackup(const fs::path& file) {
    // One byte more than an image holds tells a long file from a whole one.
    const FileBytes read = readFileStart(file, kMouseMemorySize + 1);
    // Only a file of exactly kMouseMemorySize bytes counts as an image; shorter, longer or
    // unreadable files give nullopt.
    if (!read.result || read.bytes.size() != kMouseMemorySize) return std::nullopt;
    MouseMemory memory{};
    std::ranges::copy(read.bytes, memory.begin());
    return memory;
}

// The backups folder, made the owner's alone, and its lock held.
FileResult takeFolderTurn(const fs::path& folder, FileLock& lock) {
    // The folder is made owner-only and the lock file is created if absent, before the exclusive
    // lock is taken; a lock call that reports success without holding the lock becomes an error.
    if (FileResult made = makePrivateFolder(folder); !made) return made;
    const fs::path file = folder / kLockName;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (FileResult made = createFileIfMissing(file, {}, FileAccess::OwnerOnly); !made)
            return made;
    }
    FileResult locked = lock.lock(file, LockKind::Exclusive);
    if (locked && !lock.held()) return FileResult{false, file.string() + ": cannot be locked"};
    return locked;
}

}  // namespace

std::filesystem::path userDataFolder() {
    const std::filesystem::path home = userDataHome();
    // An empty home gives an empty path, which callers take as having no data folder.
    return home.empty() ? home : home / kUserDataFolderName;
}

std::filesystem::path backupFolder() {
    const std::filesystem::path data = userDataFolder();
    return data.empty() ? data : data / "backups";
}

MouseOrigin MouseOrigin::emulatedMouse(const std::filesystem::path& file) {
    // An emulated mouse without a file keeps an empty path and so gets the bare "emulated" mark.
    if (file.empty()) return {true, {}};
    // One file reached by other names (relative, through links) is one mouse.
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    // When a step fails, falls back to the absolute or the given path, normalised lexically, so a
    // path always results.
    if (ec) return {true, file.lexically_normal()};
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return {true, ec ? absolute.lexically_normal() : canonical};
}

std::string MouseOrigin::describe() const {
    if (!emulated) return "the mouse";
    if (file.empty()) return "the emulated mouse without a file";
    return "the emulated mouse of " + file.string();
}

std::string memorySummary(const MouseMemory& memory, int variant) {
    // Reads the level count and the macro capability byte at the offsets of the variant's layout,
    // using the first layout for an unknown variant. The macro area is copied out and parsed for
    // names only when the capability byte is present, giving text like "3 levels, 2 macros: A, B".
    const ParamLayout* known = paramLayout(variant);
    const ParamLayout& layout = known ? *known : kParamLayoutV1;
    std::string summary = std::to_string(memory[layout.dpiLevelCount]) + " levels";
    if (memory[layout.tail + param_tail::kMacroCapability] != kMacroCapabilityPresent)
        return summary + ", no macro memory";
    std::array<std::uint8_t, kDeviceMacroAreaSize> area{};
    std::copy_n(memory.begin() + kMemoryMacroAddress, area.size(), area.begin());
    DeviceMacroTable table;
    table.parse(area);
    summary += ", " + std::to_string(table.count()) + (table.count() == 1 ? " macro" : " macros");
    for (std::size_t i = 0; i < table.count(); ++i) summary += (i ? ", " : ": ") + table.name(i);
    return summary;
}

std::vector<Backup> listBackups(const MouseOrigin& origin) {
    const std::string mark = originMark(origin);
    std::vector<Backup> backups;
    const std::vector<BackupFile> files = backupFiles(backupFolder());
    // Walks newest first and keeps this mouse's mark, of every variant; a file that is not a whole
    // image stays listed with that note as its summary.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->name.originMark != mark) continue;
        Backup backup{it->file, it->name.sequence, it->name.variant, dateOf(*it), {}};
        const auto memory = readBackup(backup.file);
        backup.summary =
            memory ? memorySummary(*memory, backup.variant) : "not a whole memory image";
        backups.push_back(std::move(backup));
    }
    return backups;
}

BackupSave saveBackup(const MouseOrigin& origin, int variant, const MouseMemory& memory) {
    const fs::path folder = backupFolder();
#ifdef _WIN32
    if (folder.empty()) return {"there is no data folder: APPDATA is not set", {}};
#else
    if (folder.empty())
        return {"there is no data folder: neither XDG_DATA_HOME nor HOME is set", {}};
#endif
    FileLock lock;
    // The lock is held until return, so numbering and writing cannot interleave with another save
    // or prune.
    if (const FileResult locked = takeFolderTurn(folder, lock); !locked) return {locked.error, {}};
    removeStaleSaves(folder / kLockName);

    const std::vector<BackupFile> all = backupFiles(folder);
    const std::vector<BackupFile> own = backupsOf(all, origin, variant);
    // If the newest backup of this mouse and variant already holds the same image, nothing is
    // written and the result has neither error nor file.
    if (!own.empty() && readBackup(own.back().file) == memory) return {};
    std::uint64_t newest = 0;
    // The next number counts over every backup in the folder, of any mouse, so sequences stay
    // unique across mice; older names contribute 0.
    for (const BackupFile& f : all) newest = std::max(newest, f.name.sequence);

    const fs::path file = folder / fileName(newest + 1, variant, origin);
    if (const FileResult saved = writeFileAtomically(file, memory, FileAccess::OwnerOnly); !saved)
        return {saved.error, {}};
    return {{}, file};
}

void pruneBackups(const MouseOrigin& origin, int variant) {
    const fs::path folder = backupFolder();
    if (folder.empty()) return;
    FileLock lock;
    if (!takeFolderTurn(folder, lock)) return;
    const std::vector<BackupFile> own = backupsOf(backupFiles(folder), origin, variant);
    std::error_code ec;
    // own is oldest first, so the first own.size() minus kBackupsKept files are removed; removal
    // errors are ignored.
    for (std::size_t i = 0; i + kBackupsKept < own.size(); ++i) fs::remove(own[i].file, ec);
}

BackupKeeper::BackupKeeper(MouseOrigin origin,
                           std::function<bool(const std::string& why)> goOnWithout)
    : origin_(std::move(origin)), goOnWithout_(std::move(goOnWithout)) {}

bool BackupKeeper::beforeChange(const MemoryChange& change) {
    // Records the variant for the later prune. The change goes on if the save succeeded, or if
    // goOnWithout is set and accepts the error.
    variant_ = change.variant;
    const BackupSave save = saveBackup(origin_, change.variant, change.before);
    saved_ = save.file;
    return save || (goOnWithout_ && goOnWithout_(save.error));
}

void BackupKeeper::afterChange(bool reachedMouse) {
    // The mouse still holds what the backup holds: it is no step of its history.
    if (!reachedMouse && !saved_.empty()) {
        std::error_code ec;
        fs::remove(saved_, ec);
    }
    saved_.clear();
    // Pruning happens only after a change reached the mouse, so a failed write never costs an
    // older backup.
    if (reachedMouse) pruneBackups(origin_, variant_);
}

}  // namespace kvr
