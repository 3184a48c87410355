#pragma once
// The mouse's HID interfaces as a USB function: the control requests the host's HID driver
// sends (report descriptors, idle and protocol, feature report 4) answered from the emulated
// mouse, so the host talks to the same firmware model the tests use. No I/O here: the
// FunctionFS side hands requests in and carries the answers out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/emulated_mouse.h"

namespace kvr {

// A USB setup packet, with `index` the function's own interface number.
struct ControlRequest {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;

    bool toHost() const { return (requestType & 0x80) != 0; }
};

class HidFunction {
public:
    explicit HidFunction(EmulatedMouse& mouse) : mouse_(mouse) {}

    // A request with data for the host: the bytes to send, cut to the request's length, or
    // nothing to stall it.
    std::optional<std::vector<std::uint8_t>> answer(const ControlRequest& request);
    // A request with data from the host (or none): whether to take it; false stalls it. Each
    // feature report set counts, stalled or not.
    bool accept(const ControlRequest& request);
    // The data stage of an accepted request.
    void take(const ControlRequest& request, std::span<const std::uint8_t> data);

    // Sets of feature report 4 counted from 1 over the function's life: from set `first` on,
    // `count` of them are stalled, and so is every get that follows a stalled set, as from a
    // mouse that stops answering mid-transfer.
    void stallFeatureReports(int first, int count);
    // Whether the request sets feature report 4 of the configuration interface.
    bool setsFeatureReport(const ControlRequest& request) const;
    // The number the next set of feature report 4 will have.
    int nextFeatureSet() const { return featureSets_ + 1; }

private:
    bool isFeatureReport(const ControlRequest& request) const;

    EmulatedMouse& mouse_;
    int featureSets_ = 0;
    int stallFirst_ = 0;
    int stallLast_ = -1;  // inclusive
    bool lastSetStalled_ = false;
};

}  // namespace kvr
