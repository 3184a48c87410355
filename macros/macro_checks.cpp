/*
 * Checks macro bytes read from files before any of them are taken: names, single library records,
 * whole macro files and a device's macro area. Each check returns an empty Refusal when the bytes
 * pass. Otherwise it returns a FileRefusal holding a message key and the 1-based record number,
 * plus the shown name where that helps. The record check runs the name check first. The file check
 * splits its bytes into records and runs the record check on each one. The area check parses the
 * area into a table, checks every slot, and compares the repacked table with the input.
 */
#include "macros/macro_checks.h"

#include <algorithm>
#include <array>

#include "base/printable_text.h"

namespace kvr {

namespace {

// Unit i is stored high byte first: name bytes 0x00 0x41 at 2·i and 2·i+1 give unit 0x0041.
char16_t nameUnit(const MacroName& name, std::size_t i) {
    return static_cast<char16_t>(name[2 * i] << 8 | name[2 * i + 1]);
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// std::all_of is true on an empty span, so a tail that starts at the very end passes.
bool allZero(std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
}

// Record 3 named Fire gives 3 ("Fire"): the number, then the name as shown text in quotes.
std::string numbered(std::size_t number, const MacroName& name) {
    return std::to_string(number) + " (\"" + macroNameText(name) + "\")";
}

}  // namespace

Refusal macroNameRefusal(const MacroName& name, std::size_t number) {
    const FileRefusal damaged{"Str129", std::to_string(number)};
    // A name whose first unit is zero has no text at all, so it is refused.
    if (nameUnit(name, 0) == 0) return damaged;
    for (std::size_t i = 0; i < kMacroNameUnits; ++i) {
        const char16_t unit = nameUnit(name, i);
        if (unit == 0) {
            // From the first zero unit on, every remaining byte must be zero as well; once they
            // are, the scan stops there.
            if (!allZero(std::span(name).subspan(2 * i))) return damaged;
            break;
        }
        if (isControlCharacter(unit) || isLowSurrogate(unit)) return damaged;
        if (isHighSurrogate(unit)) {
            // A high surrogate needs a low one right after it, inside the name; the loop then
            // skips past that low unit, so the pair is consumed together.
            if (i + 1 >= kMacroNameUnits || !isLowSurrogate(nameUnit(name, i + 1))) return damaged;
            ++i;
        }
    }
    return std::nullopt;
}

Refusal libraryRecordRefusal(const PCMacroSlot& record, std::size_t number) {
    if (auto refusal = macroNameRefusal(record.name, number)) return refusal;
    const MacroContent& content = record.content;
    const std::size_t length = macroLength(content);
    // This is the tail after the first length + 1 bytes; clamping to the content size keeps
    // subspan in range when the length claims more bytes than the content holds.
    const auto after = std::span(content).subspan(std::min(length + 1, content.size()));
    const bool neverRecorded = length == 0 && allZero(content);
    // The empty macro is length 1 with FF at index 1 and zeros after it; it carries no checksum,
    // so it passes without the checksum test.
    const bool empty = length == 1 && content[1] == 0xFF && allZero(after);
    const bool sound = length > 0 && macroChecksumHolds(content) && allZero(after);
    if (neverRecorded || empty || sound) return std::nullopt;
    return FileRefusal{"Str128", numbered(number, record.name)};
}

Refusal macroFileRefusal(std::span<const std::uint8_t> bytes, bool needsMacro,
                         std::optional<std::uintmax_t> fileSize) {
    // The message names fileSize when it is given, because bytes may hold only the start of the
    // file.
    if (bytes.empty() || bytes.size() % kPCMacroRecordSize != 0 || bytes.size() > kPCMacroFileSize)
        return FileRefusal{"Str131", std::to_string(fileSize.value_or(bytes.size()))};
    const std::size_t records = bytes.size() / kPCMacroRecordSize;
    for (std::size_t i = 0; i < records; ++i) {
        const auto record = bytes.subspan(i * kPCMacroRecordSize, kPCMacroRecordSize);
        // A free slot is all zero; one with an unused name but other bytes fails the name check.
        if (allZero(record)) continue;
        PCMacroSlot slot;
        std::copy_n(record.begin(), kMacroNameSize, slot.name.begin());
        std::copy_n(record.begin() + kMacroNameSize, kMacroContentSize, slot.content.begin());
        if (auto refusal = libraryRecordRefusal(slot, i + 1)) return refusal;
    }
    // Import One takes the first record, so a free first record leaves nothing to import.
    if (needsMacro && allZero(bytes.first(kPCMacroRecordSize))) return FileRefusal{"Str130", {}};
    return std::nullopt;
}

Refusal macroAreaRefusal(ConstMacroAreaSpan area) {
    DeviceMacroTable table;
    table.parse(area);
    for (std::size_t i = 0; i < table.count(); ++i) {
        const DeviceMacroSlot& slot = table.slot(i);
        if (auto refusal = macroNameRefusal(slot.name, i + 1)) return refusal;
        // The empty macro's FF is no checksum.
        const bool empty = macroLength(slot.content) == 1 && slot.content[1] == 0xFF;
        if (!empty && !macroChecksumHolds(slot.content))
            return FileRefusal{"Str128", numbered(i + 1, slot.name)};
    }
    // If the parse drops or reshapes any byte, the repacked area differs from the input, and the
    // whole area is refused without a record number.
    std::array<std::uint8_t, kDeviceMacroAreaSize> packed{};
    table.RefreshMacro2(packed);
    if (!std::ranges::equal(packed, area)) return FileRefusal{"Str127", {}};
    return std::nullopt;
}

}  // namespace kvr
