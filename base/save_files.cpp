/*
 * Holds the program-wide settings that saves and locks share: a hook called before each save step,
 * and the lock wait, which is 5000 ms by default. It also holds the helpers that recognise a
 * save's temporary name, give a file's folder and find the file a save replaces.
 */
#include "base/save_files.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace kvr {

namespace {

// A function-local static, so the whole program has one hook, and it stays empty until
// setSaveStepHook sets it.
std::function<void(SaveStep)>& saveStepHook() {
    static std::function<void(SaveStep)> hook;
    return hook;
}

std::chrono::milliseconds& patience() {
    static std::chrono::milliseconds value{5000};
    return value;
}

}  // namespace

namespace save_files {

bool isOwnTemporaryName(const std::string& name) {
    // A name that is too short is refused first, so the subtraction below cannot wrap around.
    if (name.size() < kSaveMark.size() + kRandomPart) return false;
    const std::size_t mark = name.size() - kRandomPart - kSaveMark.size();
    if (name.compare(mark, kSaveMark.size(), kSaveMark) != 0) return false;
    // Either the mark opens the name, or a hidden target's name stands before it.
    if (mark != 0 && (mark < 2 || name[0] != '.')) return false;
    return std::all_of(name.end() - static_cast<std::ptrdiff_t>(kRandomPart), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

void step(SaveStep s) {
    if (saveStepHook()) saveStepHook()(s);
}

}  // namespace save_files

std::filesystem::path saveTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    // As the system does, a chain of links ends after 40 steps.
    for (int links = 0; links < 40; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(target, ec)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        // A relative link is read from the link's own folder, not from the current one.
        target = next.is_absolute() ? next : save_files::folderOf(target) / next;
    }
    return target;
}

void setSaveStepHook(std::function<void(SaveStep)> hook) { saveStepHook() = std::move(hook); }

std::chrono::milliseconds lockPatience() { return patience(); }
void setLockPatience(std::chrono::milliseconds value) { patience() = value; }

}  // namespace kvr
