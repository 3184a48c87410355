/*
 * Saves and loads profile files and exports the macro area, all through the cycle's images, never
 * the mouse. Saving first builds the images from the pages, then writes the parameter block, the
 * profile block and, with macro memory, the macro area, in the order profileFileRefusal expects.
 * Loading reads at most one byte past the largest profile, judges it, and copies it into the
 * images only if it passes. After a load, the macro table and the pages are refreshed, and the
 * macros are marked dirty so the next DownloadParameter sends them.
 */
#include "cycle/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "cycle/file_checks.h"
#include "params/param_layout.h"

namespace kvr {

namespace {

constexpr std::string_view kBinExtension = ".bin";

FileResult noMouse() { return FileResult{false, std::strerror(ENODEV)}; }

// Copies as much of `to` as `bytes` holds from `offset` on.
void copyFrom(std::span<const std::uint8_t> bytes, std::size_t offset, std::span<std::uint8_t> to) {
    // An offset past the data copies nothing; shorter data leaves the rest of `to` as it was, e.g.
    // 10 bytes, offset 6 and an 8-byte `to` copy 4.
    if (offset >= bytes.size()) return;
    const std::size_t n = std::min(to.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, to.begin());
}

}  // namespace

std::filesystem::path withBinExtension(const std::filesystem::path& chosen) {
    // The match is case-sensitive: "x.BIN" becomes "x.BIN.bin".
    if (chosen.string().ends_with(kBinExtension)) return chosen;
    std::filesystem::path file = chosen;
    file += kBinExtension;
    return file;
}

ProfileFiles::ProfileFiles(ReadWriteCycle& cycle, std::function<void()> refreshDeviceMacros)
    : cycle_(cycle), refreshDeviceMacros_(std::move(refreshDeviceMacros)) {}

void ProfileFiles::DataBufToMemo_OnClick() {
    const int variant = cycle_.deviceVariant();
    const ParamLayout* layout = paramLayout(variant);
    if (!layout) return;
    DataBuf& data = cycle_.dataBuf();
    const PageModels pages = cycle_.pageModels();
    // The profile checksum follows the fire keys because those keys are written into the profile
    // bytes it covers.
    UIToDataBuf(pages, variant, data);
    SetParameterChecksum(data, *layout);
    FireKeyAndFireKeyModeToDataBuf(pages.buttons, data);
    SetProfileChecksum(data);
    copyDataBufToImages(data, variant, cycle_.images());
}

std::vector<std::uint8_t> ProfileFiles::profileBytes() const {
    const ParamLayout* layout = paramLayout(cycle_.deviceVariant());
    if (!layout) return {};
    const DeviceImages& images = cycle_.images();
    std::vector<std::uint8_t> bytes;
    const auto param = images.param(*layout);
    bytes.insert(bytes.end(), param.begin(), param.end());
    const auto profile = images.profile.used();
    bytes.insert(bytes.end(), profile.begin(), profile.end());
    if (cycle_.macroSupport()) {
        bytes.insert(bytes.end(), images.macroArea.bytes.begin(), images.macroArea.bytes.end());
    }
    return bytes;
}

FileResult ProfileFiles::save(const std::filesystem::path& file) {
    if (!paramLayout(cycle_.deviceVariant())) return noMouse();
    // The file then holds what the pages show, not what was last read.
    DataBufToMemo_OnClick();
    return writeFileAtomically(file, profileBytes());
}

ProfileLoad ProfileFiles::load(const std::filesystem::path& file) {
    const ParamLayout* layout = paramLayout(cycle_.deviceVariant());
    if (!layout) return {noMouse(), {}};
    const std::size_t macroOffset = layout->blockSize + profile_block::kSize;
    // One byte more than the largest profile tells a long file from a whole one.
    FileBytes read = readFileStart(file, macroOffset + kMacroAreaSize + 1);
    if (!read.result) return {read.result, {}};
    const std::size_t limit = macroOffset + kMacroAreaSize;
    if (auto refusal = profileFileRefusal(read.bytes, MouseKind::of(cycle_),
                                          refusedFileSize(file, read.bytes.size(), limit)))
        return {read.result, refusal};

    // The images change only once the whole file has passed, so a refused file leaves them
    // untouched.
    DeviceImages& images = cycle_.images();
    copyFrom(read.bytes, 0, images.param(*layout));
    copyFrom(read.bytes, layout->blockSize, images.profile.used());
    if (cycle_.macroSupport()) copyFrom(read.bytes, macroOffset, images.macroArea.bytes);
    MemoToDataBuf_OnClick();
    return {read.result, {}};
}

void ProfileFiles::MemoToDataBuf_OnClick() {
    // The macro table is parsed from the loaded area before the pages are refreshed.
    if (cycle_.macroSupport() && refreshDeviceMacros_) refreshDeviceMacros_();
    cycle_.refreshPagesFromImages();
    cycle_.setMacroDirty(true);
}

FileResult ProfileFiles::exportDeviceMacros(const std::filesystem::path& file) {
    // Without macro memory an empty file is written.
    if (!cycle_.macroSupport()) return writeFileAtomically(file, {});
    return writeFileAtomically(file, cycle_.images().macroArea.bytes);
}

}  // namespace kvr
