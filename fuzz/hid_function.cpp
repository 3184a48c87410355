// Control requests as the kernel hands them to the USB gadget: each an 8-byte setup packet
// (little-endian fields), followed for a request from the host by its data stage, cut short
// where the input ends. They go to one emulated mouse in turn.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "gadget/hid_function.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvr::EmulatedMouse mouse;
    kvr::HidFunction function(mouse);
    function.stallFeatureReports(5, 3);
    std::span<const std::uint8_t> input(data, size);
    while (input.size() >= 8) {
        const kvr::ControlRequest request{
            .requestType = input[0],
            .request = input[1],
            .value = static_cast<std::uint16_t>(input[2] | (input[3] << 8)),
            .index = static_cast<std::uint16_t>(input[4] | (input[5] << 8)),
            .length = static_cast<std::uint16_t>(input[6] | (input[7] << 8))};
        input = input.subspan(8);
        if (request.toHost()) {
            const auto answer = function.answer(request);
            if (answer && answer->size() > request.length)
                kvr::fuzz::broken("an answer longer than the host asked for");
        } else if (function.accept(request)) {
            const std::size_t n = std::min<std::size_t>(request.length, input.size());
            function.take(request, input.first(n));
            input = input.subspan(n);
        }
    }
    return 0;
}
