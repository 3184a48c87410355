#pragma once
// What the system-specific halves of file_io share: the names of a save's temporaries, the
// steps the crash test watches, and how a save finds its target.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/file_io.h"

namespace kvr::save_files {

// Temporaries are hidden and short, so that a target's name may be as long as the system allows:
// ".kvr-save-Ab12Cd", six random characters at the end. Older versions put the target's name in
// front (".Macro.bin.kvr-save-Ab12Cd"); those are ours too. Nothing else is ever removed.
inline constexpr std::string_view kSaveMark = ".kvr-save-";
inline constexpr std::size_t kRandomPart = 6;

// Whether `name` is the name of one of our temporaries.
bool isOwnTemporaryName(const std::string& name);

// The folder `file` is in; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Runs the crash test's hook, if one is set, just before `step`.
void step(SaveStep step);

}  // namespace kvr::save_files
