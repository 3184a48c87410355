/*
 * Plays the HID function of an emulated mouse for USB control requests. It answers report and HID
 * descriptor requests, idle and protocol queries, and feature reports carrying the command report
 * ID on the configuration interface, which go to the mouse's getFeature and setFeature. A request
 * from the host goes through accept first, which decides whether its data stage is wanted, and
 * only then through take. Feature SETs are numbered, and a chosen range of them can be made to
 * stall. A stalled SET also makes GET_REPORT fail until a later SET falls outside that range.
 */
#include "gadget/hid_function.h"

#include <algorithm>
#include <climits>

#include "device/device_link.h"
#include "gadget/usb_descriptors.h"

namespace kvr {

namespace {

constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeStandard = 0x00;
constexpr std::uint8_t kTypeClass = 0x20;
constexpr std::uint8_t kRecipientMask = 0x1F;
constexpr std::uint8_t kRecipientInterface = 0x01;

constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kGetReport = 0x01;
constexpr std::uint8_t kGetIdle = 0x02;
constexpr std::uint8_t kGetProtocol = 0x03;
constexpr std::uint8_t kSetReport = 0x09;
constexpr std::uint8_t kSetIdle = 0x0A;
constexpr std::uint8_t kSetProtocol = 0x0B;

constexpr std::uint8_t kHidDescriptorType = 0x21;
constexpr std::uint8_t kReportDescriptorType = 0x22;
constexpr std::uint8_t kFeatureReportType = 3;
constexpr std::uint8_t kReportProtocol = 1;

// Answers never exceed the host's wLength: a length of 0 gives an empty answer, and a shorter
// source is sent whole.
std::vector<std::uint8_t> cut(std::span<const std::uint8_t> bytes, std::uint16_t length) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), length);
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Tests the type bits, an interface recipient, and a wIndex below kInterfaceCount; a request
// failing any of these is neither answered nor accepted.
bool toInterface(const ControlRequest& request, std::uint8_t type) {
    return (request.requestType & kTypeMask) == type &&
           (request.requestType & kRecipientMask) == kRecipientInterface &&
           request.index < kInterfaceCount;
}

}  // namespace

// wValue holds the report type in its high byte and the report ID in its low byte, so it must be
// (kFeatureReportType << 8) | kCommandReportId, sent to kConfigInterface.
bool HidFunction::isFeatureReport(const ControlRequest& request) const {
    return request.index == kConfigInterface && (request.value >> 8) == kFeatureReportType &&
           (request.value & 0xFF) == kCommandReportId;
}

bool HidFunction::setsFeatureReport(const ControlRequest& request) const {
    return toInterface(request, kTypeClass) && request.request == kSetReport &&
           isFeatureReport(request);
}

std::optional<std::vector<std::uint8_t>> HidFunction::answer(const ControlRequest& request) {
    if (toInterface(request, kTypeStandard) && request.request == kGetDescriptor) {
        const auto interface = static_cast<std::uint8_t>(request.index);
        switch (request.value >> 8) {
            case kReportDescriptorType:
                return cut(reportDescriptor(interface), request.length);
            case kHidDescriptorType:
                return cut(hidDescriptor(interface), request.length);
            default:
                return std::nullopt;
        }
    }
    if (!toInterface(request, kTypeClass)) return std::nullopt;
    switch (request.request) {
        case kGetReport: {
            // The GET fails when the previous feature SET stalled, or when the mouse has no answer
            // to give.
            if (!isFeatureReport(request) || lastSetStalled_) return std::nullopt;
            std::vector<std::uint8_t> report(kCommandReportSize);
            report[0] = kCommandReportId;
            if (!mouse_.getFeature(report)) return std::nullopt;
            return cut(report, request.length);
        }
        case kGetIdle:
            return cut(std::vector<std::uint8_t>{0}, request.length);
        case kGetProtocol:
            return cut(std::vector<std::uint8_t>{kReportProtocol}, request.length);
        default:
            return std::nullopt;
    }
}

bool HidFunction::accept(const ControlRequest& request) {
    if (!toInterface(request, kTypeClass)) return false;
    switch (request.request) {
        case kSetIdle:
        case kSetProtocol:
            // These are accepted only without a data stage, and their values are not kept, so
            // GET_IDLE and GET_PROTOCOL always answer 0 and report protocol.
            return request.length == 0;
        case kSetReport: {
            if (!isFeatureReport(request)) return false;
            // Every feature SET is counted from 1, including one with the wrong length, so the
            // stall range is numbered over all of them.
            const int number = ++featureSets_;
            lastSetStalled_ = number >= stallFirst_ && number <= stallLast_;
            // A stalled or wrong-length SET is refused, so its data stage is not taken.
            return !lastSetStalled_ && request.length == kCommandReportSize;
        }
        default:
            return false;
    }
}

// take checks only the request code, so it relies on accept having passed this request first.
void HidFunction::take(const ControlRequest& request, std::span<const std::uint8_t> data) {
    // A refused or garbled report simply goes unanswered, as the firmware does.
    if (request.request == kSetReport) (void)mouse_.setFeature(data);
}

void HidFunction::stallFeatureReports(int first, int count) {
    stallFirst_ = first;
    // The last stalled SET is first+count-1; for example, first 5 and count 3 stall SETs 5, 6 and
    // 7. A count of 0 stalls nothing, and a sum that would overflow is held at INT_MAX.
    stallLast_ = count >= INT_MAX - first ? INT_MAX : first + count - 1;
}

}  // namespace kvr
