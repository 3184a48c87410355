/*
 * Judges a profile file or a whole memory image against the connected mouse's kind and returns a
 * Refusal: a string key plus, where it helps, the offending value, or nullopt when the bytes are
 * accepted. MouseKind::of takes the layout, macro support and identity test from the cycle.
 * paramBlockRefusal and profileBlockRefusal each judge one block. profileFileRefusal and
 * memoryImageRefusal find those blocks in their own arrangement and run the checks in order,
 * stopping at the first refusal, then check the macro area when the mouse keeps macros.
 */
#include "cycle/file_checks.h"

#include <cstdio>
#include <string>

#include "cycle/read_write_cycle.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "macros/macro_checks.h"
#include "params/checksum.h"

namespace kvr {

namespace {

// Two uppercase hex digits of the low byte only, e.g. 0x1A5 gives "A5"; four chars hold the digits
// and the terminator.
std::string hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFU);
    return text;
}

// Needs kDeviceMacroAreaSize bytes from `offset` on; profileFileRefusal reaches it only once the
// size matches plain plus the area.
Refusal macroAreaAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return macroAreaRefusal(bytes.subspan(offset).first<kDeviceMacroAreaSize>());
}

}  // namespace

// The lambda holds `cycle` by reference, so the cycle must outlive the returned kind.
MouseKind MouseKind::of(const ReadWriteCycle& cycle) {
    return MouseKind{paramLayout(cycle.deviceVariant()), cycle.macroSupport(),
                     [&cycle](std::uint8_t manufacturerId, std::uint8_t productId) {
                         return cycle.identityPasses(manufacturerId, productId);
                     }};
}

Refusal paramBlockRefusal(std::span<const std::uint8_t> param, const MouseKind& kind) {
    const ParamLayout& layout = *kind.layout;
    // The checksum byte sits at layout.checksum and covers every byte before it.
    if (blockChecksum(param.first(layout.checksum)) != param[layout.checksum])
        return FileRefusal{"Str121", {}};
    const auto tail = param.subspan(layout.tail, param_tail::kLength);
    // Each setting is stored with a companion byte, and the two must add up to kPairSum; a pair
    // that does not is refused.
    if (tail[param_tail::kCurrentDpiLevel] + tail[param_tail::kCurrentDpiLevelInv] !=
            param_tail::kPairSum ||
        tail[param_tail::kLedMode] + tail[param_tail::kLedModeInv] != param_tail::kPairSum) {
        return FileRefusal{"Str123", {}};
    }
    const std::uint8_t manufacturer = tail[param_tail::kManufacturerId];
    const std::uint8_t product = tail[param_tail::kProductId];
    // A kind with no identity test refuses every block; the reason shows both ids, e.g. "0A 3F".
    if (!kind.identityPasses || !kind.identityPasses(manufacturer, product))
        return FileRefusal{"Str124", hex2(manufacturer) + " " + hex2(product)};
    if (layout.usbVendorId && layout.usbProductId) {
        // Each id is two bytes, low byte first: 0x34 then 0x12 gives 0x1234.
        const unsigned vendor = param[*layout.usbVendorId] | param[*layout.usbVendorId + 1] << 8;
        const unsigned usbProduct =
            param[*layout.usbProductId] | param[*layout.usbProductId + 1] << 8;
        if (vendor != kMouseVendorId || usbProduct != kMouseProductId)
            return FileRefusal{"Str125", {}};
    }
    const std::uint8_t capability = tail[param_tail::kMacroCapability];
    // Any byte other than kMacroCapabilityPresent counts as no macro memory, and either way it
    // must match the mouse.
    if ((capability == kMacroCapabilityPresent) != kind.macroSupport)
        return FileRefusal{"Str126", hex2(capability)};
    return std::nullopt;
}

Refusal profileBlockRefusal(std::span<const std::uint8_t> profile) {
    if (blockChecksum(profile.first(profile_block::kChecksum)) != profile[profile_block::kChecksum])
        return FileRefusal{"Str122", {}};
    return std::nullopt;
}

Refusal profileFileRefusal(std::span<const std::uint8_t> file, const MouseKind& kind,
                           std::optional<std::uintmax_t> fileSize) {
    if (!kind.layout) return FileRefusal{"Str020", {}};
    const std::size_t plain = kind.layout->blockSize + profile_block::kSize;
    if (file.size() != plain && file.size() != plain + kDeviceMacroAreaSize)
        return FileRefusal{"Str120", std::to_string(fileSize.value_or(file.size()))};
    if (auto refusal = paramBlockRefusal(file.first(kind.layout->blockSize), kind)) return refusal;
    if (auto refusal = profileBlockRefusal(file.subspan(kind.layout->blockSize, profile_block::kSize)))
        return refusal;
    // The capability agrees with the mouse; the size must agree with both.
    if ((file.size() == plain + kDeviceMacroAreaSize) != kind.macroSupport) {
        const std::uint8_t capability =
            file[kind.layout->tail + param_tail::kMacroCapability];
        return FileRefusal{"Str126", hex2(capability)};
    }
    // The macro area starts right after the profile block.
    if (kind.macroSupport) return macroAreaAt(file, plain);
    return std::nullopt;
}

Refusal memoryImageRefusal(std::span<const std::uint8_t> image, const MouseKind& kind,
                           std::optional<std::uintmax_t> fileSize) {
    // The size is judged before the layout, so a wrong-sized image is refused even with no mouse.
    if (image.size() != kMouseMemorySize)
        return FileRefusal{"Str132", std::to_string(fileSize.value_or(image.size()))};
    if (!kind.layout) return FileRefusal{"Str020", {}};
    if (auto refusal = paramBlockRefusal(image.subspan(kMemoryParamAddress, kind.layout->blockSize),
                                         kind))
        return refusal;
    if (auto refusal =
            profileBlockRefusal(image.subspan(kMemoryProfileAddress, profile_block::kSize)))
        return refusal;
    if (kind.macroSupport) return macroAreaAt(image, kMemoryMacroAddress);
    return std::nullopt;
}

}  // namespace kvr
