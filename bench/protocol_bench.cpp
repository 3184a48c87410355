// Block transfers through the real protocol against the emulated mouse with real waits. Prints
// each case's time as a ratio to the floor the handshake fixes: 5 ms before every set and 5 ms
// before every poll. With --hid the mouse is the machine's, through hidapi and the kernel (the
// emulated mouse as a USB device in scripts/vm-test.sh): its macro area is overwritten.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "device/command_protocol.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/hidapi_backend.h"
#include "device/pacer.h"
#include "device/virtual_bus.h"
#include "wait_floor.h"

namespace {

using namespace kvr;
using bench::median;
using bench::ratioOf;

class NoWindow final : public PresenceHandler {
public:
    void noDeviceFound() override {}
    void readDevInfo() override {}
    void wrongVariant() override {}
};

constexpr int kRepeats = 5;

// Counts the reports set and polled on the connections it opens.
class CountingBackend final : public HidBackend {
public:
    explicit CountingBackend(HidBackend& inner) : inner_(inner) {}

    std::vector<HidInterfaceInfo> enumerate() override { return inner_.enumerate(); }
    std::unique_ptr<HidConnection> open(const std::string& path) override {
        auto connection = inner_.open(path);
        if (!connection) return nullptr;
        return std::make_unique<Counting>(std::move(connection), exchanges_);
    }
    std::size_t exchanges() const { return exchanges_; }

private:
    class Counting final : public HidConnection {
    public:
        Counting(std::unique_ptr<HidConnection> inner, std::size_t& count)
            : inner_(std::move(inner)), count_(count) {}
        bool setFeature(std::span<const std::uint8_t> report) override {
            ++count_;
            return inner_->setFeature(report);
        }
        bool getFeature(std::span<std::uint8_t> report) override {
            ++count_;
            return inner_->getFeature(report);
        }

    private:
        std::unique_ptr<HidConnection> inner_;
        std::size_t& count_;
    };

    HidBackend& inner_;
    std::size_t exchanges_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool hid = argc > 1 && std::string_view(argv[1]) == "--hid";
    VirtualBus bus;
    auto mouse = std::make_shared<EmulatedMouse>();
    plugMouse(bus, mouse, "/dev/hidraw-bench");
    std::unique_ptr<HidapiBackend> hidapi;
    if (hid) hidapi = std::make_unique<HidapiBackend>();
    CountingBackend backend(hid ? static_cast<HidBackend&>(*hidapi) : bus);
    SleepPacer pacer;
    NoWindow window;
    DeviceLink link(backend, pacer, window);
    if (!link.OpenDevice(kMouseVendorId, kMouseProductId, kVersionVariant1)) {
        std::fprintf(stderr,
                     hid ? "no mouse of variant 1 opens\n" : "the emulated mouse did not open\n");
        return 1;
    }
    CommandProtocol protocol(link, pacer);
    std::array<std::uint8_t, 258> buffer{};

    struct Case {
        const char* name;
        std::function<bool()> transfer;
    };
    const Case cases[] = {
        {"read_256", [&] { return protocol.ReadBlock(512, 256, buffer, 256); }},
        {"write_256", [&] { return protocol.WriteBlock(512, 256, buffer); }},
    };
    int failures = 0;
    for (const Case& c : cases) {
        std::vector<double> ratios;
        for (int i = 0; i < kRepeats; ++i)
            ratios.push_back(ratioOf([&backend] { return backend.exchanges(); }, c.transfer));
        const double ratio = median(ratios);
        if (ratio < 0) ++failures;
        std::printf("%s ratio=%.4f\n", c.name, ratio);
    }
    return failures == 0 ? 0 : 1;
}
