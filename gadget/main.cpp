// kvr5507-gadget: the emulated mouse as a real USB device, for testing the programs through a
// kernel's USB and HID stack (see scripts/vm-test.sh). Runs as root on a machine with configfs,
// FunctionFS and a USB device controller; the mouse's memory lives in a file, as in demo mode.
#include <endian.h>
#include <linux/usb/functionfs.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/memory_file.h"
#include "gadget/hid_function.h"
#include "gadget/usb_descriptors.h"
#include "gadget/usb_gadget.h"

namespace {

using namespace kvr;

constexpr const char* kProgram = "kvr5507-gadget";

struct Options {
    int variant = 1;
    std::string memoryFile;
    GadgetPlaces places;
    int stallFrom = 0;
    int stallCount = EmulatedMouse::kForever;
    int unplugAt = 0;
    bool verbose = false;
};

void say(const std::string& text) { std::cout << kProgram << ": " << text << std::endl; }
void complain(const std::string& text) { std::cerr << kProgram << ": " << text << std::endl; }

ControlRequest fromSetup(const usb_ctrlrequest& setup) {
    return {.requestType = setup.bRequestType,
            .request = setup.bRequest,
            .value = le16toh(setup.wValue),
            .index = le16toh(setup.wIndex),
            .length = le16toh(setup.wLength)};
}

std::string describe(const ControlRequest& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%02x %02x value %04x index %u length %u", r.requestType,
                  r.request, r.value, r.index, r.length);
    return text;
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        text += hex;
    }
    return text;
}

// A data stage that did not go through: the host gave up on the request (it timed out, or the
// mouse was unplugged meanwhile). Worth a line, not an end.
void checkTransfer(ssize_t result, const ControlRequest& request) {
    if (result < 0) complain("request " + describe(request) + ": " + std::strerror(errno));
}

// FunctionFS stalls a control transfer when user space moves its data the wrong way; it says
// so with EL2HLT.
void stall(int ep0, const ControlRequest& request) {
    std::uint8_t none = 0;
    const ssize_t result = request.toHost() ? ::read(ep0, &none, 0) : ::write(ep0, &none, 0);
    if (result < 0 && errno != EL2HLT) checkTransfer(result, request);
}

class Server {
public:
    Server(const Options& options, UsbGadget& gadget, HidFunction& function)
        : options_(options), gadget_(gadget), function_(function) {}

    // Serves until a signal to stop; false when the controller refused a plug or an unplug, or
    // FunctionFS failed.
    bool run(int signals) {
        const int ep0 = gadget_.endpoint0();
        for (;;) {
            std::array<pollfd, 2> fds{{{ep0, POLLIN, 0}, {signals, POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                complain(std::string("poll: ") + std::strerror(errno));
                return false;
            }
            if (fds[1].revents & POLLIN) {
                signalfd_siginfo info{};
                if (::read(signals, &info, sizeof info) != sizeof info) continue;
                if (info.ssi_signo == SIGUSR1) {
                    if (!unplug()) return false;
                } else if (info.ssi_signo == SIGUSR2) {
                    if (!plug()) return false;
                } else {
                    return true;
                }
            }
            if ((fds[0].revents & POLLIN) && !readEvents(ep0)) return false;
        }
    }

    bool plug() {
        if (gadget_.plugged()) return true;
        std::string error;
        if (!gadget_.plug(error)) {
            complain(error);
            return false;
        }
        say("plugged into " + gadget_.controller());
        return true;
    }

private:
    bool unplug() {
        if (!gadget_.plugged()) return true;
        std::string error;
        if (!gadget_.unplug(error)) {
            complain(error);
            return false;
        }
        say("unplugged");
        return true;
    }

    // False when FunctionFS's control endpoint fails for good.
    bool readEvents(int ep0) {
        std::array<usb_functionfs_event, 4> events{};
        const ssize_t got = ::read(ep0, events.data(), sizeof events);
        if (got < 0) {
            // EIDRM: a request the host gave up on (an unplug) is reported once, then forgotten.
            if (errno == EINTR || errno == EAGAIN || errno == EIDRM) return true;
            complain(std::string("FunctionFS events: ") + std::strerror(errno));
            return false;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof events[0]; ++i) {
            if (events[i].type == FUNCTIONFS_SETUP) {
                serve(ep0, fromSetup(events[i].u.setup));
            } else if (options_.verbose) {
                say("event " + std::to_string(events[i].type));
            }
        }
        return true;
    }

    void serve(int ep0, const ControlRequest& request) {
        // Requests with data from the host are told with their data, once it has come.
        if (options_.verbose && (request.toHost() || request.length == 0))
            say("request " + describe(request));
        if (request.toHost()) {
            if (const auto data = function_.answer(request)) {
                checkTransfer(::write(ep0, data->data(), data->size()), request);
            } else {
                stall(ep0, request);
            }
            return;
        }
        if (options_.unplugAt != 0 && function_.setsFeatureReport(request) &&
            function_.nextFeatureSet() == options_.unplugAt) {
            // The cable comes out with this request in flight: it is counted, never answered.
            (void)function_.accept(request);
            (void)unplug();  // a refusal is told, and the request stays unanswered either way
            return;
        }
        if (!function_.accept(request)) {
            stall(ep0, request);
            return;
        }
        std::array<std::uint8_t, 64> data{};
        const ssize_t got =
            ::read(ep0, data.data(), std::min<std::size_t>(request.length, data.size()));
        checkTransfer(got, request);
        if (got < 0) return;
        const auto received = std::span(data).first(static_cast<std::size_t>(got));
        if (options_.verbose) say("request " + describe(request) + ":" + hexBytes(received));
        function_.take(request, received);
    }

    const Options& options_;
    UsbGadget& gadget_;
    HidFunction& function_;
};

int run(const Options& options) {
    const MemoryFileOpen opened = openMemoryFile(options.memoryFile, MemoryFileUse::Write);
    if (!opened.ok()) {
        complain(opened.message);
        return 1;
    }
    EmulatedMouse mouse(options.variant, opened.memory);
    bindMemoryFile(mouse, options.memoryFile, complain);
    HidFunction function(mouse);
    if (options.stallFrom > 0) function.stallFeatureReports(options.stallFrom, options.stallCount);

    // Signals arrive through the poll loop, so none interrupts a control transfer half done.
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT, SIGHUP}) sigaddset(&mask, s);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int signals = signalfd(-1, &mask, SFD_CLOEXEC);

    GadgetIdentity identity{.vendorId = kMouseVendorId,
                            .productId = kMouseProductId,
                            .release = mouse.version(),
                            .product = "KVR5507 gaming mouse"};
    std::string error;
    auto gadget = UsbGadget::create(identity, options.places, functionFsDescriptors(),
                                    functionFsStrings(), error);
    if (!gadget) {
        complain(error);
        return 1;
    }
    Server server(options, *gadget, function);
    if (!server.plug()) return 1;
    const bool ok = server.run(signals);
    ::close(signals);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"The emulated KVR5507 mouse as a USB device (configfs, FunctionFS)", kProgram};
    app.add_option("--variant", options.variant, "memory variant: 1 (version 0102) or 2 (0103)")
        ->check(CLI::IsMember({1, 2}));
    app.add_option("--memory", options.memoryFile,
                   "the mouse's memory, a 1024-byte file (made from the factory memory if missing)")
        ->required();
    app.add_option("--name", options.places.name, "the gadget's name in configfs");
    app.add_option("--controller", options.places.controller,
                   "the USB device controller (default: the first free one)");
    app.add_option("--functionfs", options.places.functionFs,
                   "where to mount FunctionFS (default: /run/kvr5507-gadget/NAME)");
    app.add_option("--stall-from", options.stallFrom,
                   "stall feature report 4 from this set on (counted from 1)")
        ->check(CLI::PositiveNumber);
    app.add_option("--stall-count", options.stallCount, "how many sets to stall (default: all)")
        ->check(CLI::PositiveNumber);
    app.add_option("--unplug-at", options.unplugAt,
                   "unplug when this set of feature report 4 arrives (counted from 1)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--verbose", options.verbose, "print every control request");
    app.footer("SIGUSR1 unplugs the mouse, SIGUSR2 plugs it in again, SIGTERM removes it.");
    CLI11_PARSE(app, argc, argv);
    if (options.places.functionFs.empty())
        options.places.functionFs =
            std::filesystem::path("/run/kvr5507-gadget") / options.places.name;
    return run(options);
}
