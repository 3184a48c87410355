// The gadget's HID function: what the host's HID driver asks of the mouse over the control
// endpoint, answered from the emulated mouse. The protocol code drives it exactly as it drives a
// hidraw node, so a fault in the report ID byte, a length or a stall shows up here.
#include "gadget/hid_function.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "device/command_protocol.h"
#include "device/device_link.h"
#include "device/pacer.h"
#include "device/report_descriptor.h"
#include "device/virtual_bus.h"
#include "gadget/usb_descriptors.h"

namespace kvr {
namespace {

constexpr std::uint8_t kClassToDevice = 0x21;  // class request, host to device, an interface
constexpr std::uint8_t kClassToHost = 0xA1;
constexpr std::uint8_t kStandardToHost = 0x81;
constexpr std::uint8_t kGetReport = 0x01;
constexpr std::uint8_t kSetReport = 0x09;
constexpr std::uint16_t kFeature4 = 0x0304;

ControlRequest setFeature4(std::uint16_t length = kCommandReportSize) {
    return {kClassToDevice, kSetReport, kFeature4, kConfigInterface, length};
}
ControlRequest getFeature4() {
    return {kClassToHost, kGetReport, kFeature4, kConfigInterface, kCommandReportSize};
}

// Feature reports carried as the host's HID driver carries them: a SET_REPORT with its data
// stage, a GET_REPORT answered by the function; a stall is a failed call.
class OverControlRequests final : public VirtualHidDevice {
public:
    explicit OverControlRequests(HidFunction& function) : function_(function) {}

    bool setFeature(std::span<const std::uint8_t> report) override {
        const ControlRequest request = setFeature4(static_cast<std::uint16_t>(report.size()));
        if (!function_.accept(request)) return false;
        function_.take(request, report);
        return true;
    }
    bool getFeature(std::span<std::uint8_t> report) override {
        const auto data = function_.answer(getFeature4());
        if (!data) return false;
        std::copy_n(data->begin(), std::min(data->size(), report.size()), report.begin());
        return true;
    }

private:
    HidFunction& function_;
};

class NoWindow final : public PresenceHandler {
public:
    void noDeviceFound() override {}
    void readDevInfo() override {}
    void wrongVariant() override {}
};

class HidFunctionTest : public testing::Test {
protected:
    void openThroughFunction() {
        bus.plug({.info = mouse.interfaceInfo("/dev/hidraw1"),
                  .openable = true,
                  .device = std::make_shared<OverControlRequests>(function)});
        ASSERT_TRUE(link.OpenDevice(kMouseVendorId, kMouseProductId, kVersionVariant1));
    }

    EmulatedMouse mouse;
    HidFunction function{mouse};
    VirtualBus bus;
    VirtualPacer pacer;
    NoWindow window;
    DeviceLink link{bus, pacer, window};
    CommandProtocol protocol{link, pacer};
};

TEST_F(HidFunctionTest, ReportDescriptorsGiveAnEightByteReport4OnTheConfigurationInterfaceOnly) {
    for (std::uint8_t interface : {kPointerInterface, kConfigInterface}) {
        const ControlRequest request{kStandardToHost, 0x06, 0x2200, interface, 0xFFFF};
        const auto descriptor = function.answer(request);
        ASSERT_TRUE(descriptor);
        EXPECT_EQ(featureReportLength(*descriptor, kCommandReportId),
                  interface == kConfigInterface ? kMouseFeatureReportLength : 0);
        // The HID descriptor the host read first names the same length (bytes 7 and 8).
        const auto hid = function.answer({kStandardToHost, 0x06, 0x2100, interface, 9});
        ASSERT_TRUE(hid);
        EXPECT_EQ((*hid)[7] | ((*hid)[8] << 8), static_cast<int>(descriptor->size()));
    }
    // The host may ask for less than there is.
    const auto cut = function.answer({kStandardToHost, 0x06, 0x2200, kConfigInterface, 5});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 5u);
}

TEST_F(HidFunctionTest, TheProtocolReadsAndWritesTheMemoryThroughControlRequests) {
    openThroughFunction();
    std::array<std::uint8_t, 512> written{};
    std::iota(written.begin(), written.end(), std::uint8_t{1});
    ASSERT_TRUE(protocol.WriteBlock(512, 512, written));
    EXPECT_EQ(protocol.failedChunks(), 0);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), mouse.memory().begin() + 512));

    std::array<std::uint8_t, 516> read{};
    ASSERT_TRUE(protocol.ReadBlock(512, 512, read, read.size()));
    EXPECT_EQ(protocol.failedChunks(), 0);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), read.begin()));
}

TEST_F(HidFunctionTest, StalledSetsAndTheGetsAfterThemFailThenTheMouseAnswersAgain) {
    function.stallFeatureReports(2, 2);
    std::array<std::uint8_t, kCommandReportSize> report{kCommandReportId, StatusCmd};
    struct Step {
        bool setTaken;
        bool getAnswered;
    };
    for (const Step step :
         {Step{true, true}, Step{false, false}, Step{false, false}, Step{true, true}}) {
        const int number = function.nextFeatureSet();
        const bool taken = function.accept(setFeature4());
        EXPECT_EQ(taken, step.setTaken) << "set " << number;
        if (taken) function.take(setFeature4(), report);
        EXPECT_EQ(function.answer(getFeature4()).has_value(), step.getAnswered) << "set " << number;
    }
    EXPECT_EQ(mouse.requestCount(), 2);
}

TEST_F(HidFunctionTest, RequestsTheMouseDoesNotKnowAreStalled) {
    const ControlRequest toHost[] = {
        {kClassToHost, kGetReport, 0x0104, kConfigInterface, 8},      // an input report
        {kClassToHost, kGetReport, kFeature4, kPointerInterface, 8},  // the other interface
        {kClassToHost, kGetReport, kFeature4, kInterfaceCount, 8},    // no such interface
        {0xC1, kGetReport, kFeature4, kConfigInterface, 8},           // a vendor request
        {kStandardToHost, 0x06, 0x2300, kConfigInterface, 64},        // a physical descriptor
    };
    for (const ControlRequest& r : toHost) {
        EXPECT_FALSE(function.answer(r)) << std::hex << r.value << " index " << r.index;
    }
    const ControlRequest toDevice[] = {
        setFeature4(7),                                             // short report
        {kClassToDevice, kSetReport, 0x0204, kConfigInterface, 8},  // output report 4
        {kClassToDevice, kSetReport, kFeature4, kPointerInterface, 8},
        {kClassToDevice, 0x0A, 0, kConfigInterface, 1},  // SET_IDLE with data
    };
    for (const ControlRequest& r : toDevice) {
        EXPECT_FALSE(function.accept(r)) << std::hex << r.value << " index " << r.index;
    }
    // What the HID driver sends while binding is taken.
    EXPECT_TRUE(function.accept({kClassToDevice, 0x0A, 0, kPointerInterface, 0}));
    EXPECT_TRUE(function.accept({kClassToDevice, 0x0B, 1, kConfigInterface, 0}));
    EXPECT_EQ(mouse.requestCount(), 0);
}

}  // namespace
}  // namespace kvr
