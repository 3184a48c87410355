#include "gadget/usb_descriptors.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include <array>

namespace kvr {

namespace {

constexpr std::uint8_t kHidClass = 3;
constexpr std::uint8_t kBootSubclass = 1;
constexpr std::uint8_t kMouseProtocol = 2;
constexpr std::uint8_t kHidDescriptorType = 0x21;
constexpr std::uint8_t kReportDescriptorType = 0x22;
constexpr std::uint16_t kHidRelease = 0x0111;
constexpr std::uint16_t kInterruptPacketSize = 8;

// clang-format off
// A boot-protocol mouse: five buttons, X, Y and the wheel, no report IDs.
constexpr auto kPointerReport = std::to_array<std::uint8_t>({
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,              // Generic Desktop, Mouse, Application
    0x09, 0x01, 0xA1, 0x00,                          //   Pointer, Physical
    0x05, 0x09, 0x19, 0x01, 0x29, 0x05,              //     Buttons 1..5,
    0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01,  //     one bit each
    0x81, 0x02,
    0x95, 0x01, 0x75, 0x03, 0x81, 0x01,              //     3 bits padding
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38,  //     X, Y, Wheel,
    0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03,  //     a relative byte each
    0x81, 0x06,
    0xC0, 0xC0,
});

// The keys and media keys the buttons can send (reports 1 and 2), and the configuration
// channel: feature report 4, seven data bytes behind the report ID.
constexpr auto kConfigReport = std::to_array<std::uint8_t>({
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,  // Keyboard, report 1:
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,  //   modifier bits
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              //   reserved byte
    0x95, 0x05, 0x75, 0x08, 0x15, 0x00, 0x26, 0xFF,  //   five key codes
    0x00, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,
    0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02,  // Consumer control, report 2
    0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A,
    0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00,
    0xC0,
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,        // Vendor page, report 4:
    0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,        //   seven feature bytes
    0x75, 0x08, 0x95, 0x07, 0x09, 0x01, 0xB1, 0x02,
    0xC0,
});
// clang-format on

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// One speed's descriptors; returns how many there are. High speed counts the interrupt
// interval in 125 µs frames as a power of two (4: every millisecond), full speed in ms.
int appendInterfaces(std::vector<std::uint8_t>& out, bool highSpeed) {
    int count = 0;
    for (std::uint8_t interface = 0; interface < kInterfaceCount; ++interface) {
        const bool pointer = interface == kPointerInterface;
        out.insert(out.end(), {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, interface, 0, 1, kHidClass,
                               pointer ? kBootSubclass : std::uint8_t{0},
                               pointer ? kMouseProtocol : std::uint8_t{0}, 0});
        const std::vector<std::uint8_t> hid = hidDescriptor(interface);
        out.insert(out.end(), hid.begin(), hid.end());
        out.insert(out.end(), {USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT,
                               static_cast<std::uint8_t>(USB_DIR_IN | (interface + 1)),
                               USB_ENDPOINT_XFER_INT});
        put16(out, kInterruptPacketSize);
        out.push_back(highSpeed ? 4 : 1);
        count += 3;
    }
    return count;
}

}  // namespace

std::span<const std::uint8_t> reportDescriptor(std::uint8_t interface) {
    switch (interface) {
        case kPointerInterface:
            return kPointerReport;
        case kConfigInterface:
            return kConfigReport;
        default:
            return {};
    }
}

std::vector<std::uint8_t> hidDescriptor(std::uint8_t interface) {
    std::vector<std::uint8_t> out{9, kHidDescriptorType};
    put16(out, kHidRelease);
    out.insert(out.end(), {0, 1, kReportDescriptorType});
    put16(out, static_cast<std::uint16_t>(reportDescriptor(interface).size()));
    return out;
}

std::vector<std::uint8_t> functionFsDescriptors() {
    std::vector<std::uint8_t> body;
    const int fullSpeed = appendInterfaces(body, false);
    const int highSpeed = appendInterfaces(body, true);
    std::vector<std::uint8_t> out;
    put32(out, FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
    put32(out, static_cast<std::uint32_t>(sizeof(usb_functionfs_descs_head_v2) + 8 + body.size()));
    put32(out, FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC);
    put32(out, static_cast<std::uint32_t>(fullSpeed));
    put32(out, static_cast<std::uint32_t>(highSpeed));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> functionFsStrings() {
    std::vector<std::uint8_t> out;
    put32(out, FUNCTIONFS_STRINGS_MAGIC);
    put32(out, sizeof(usb_functionfs_strings_head));
    put32(out, 0);  // strings per language
    put32(out, 0);  // languages
    return out;
}

}  // namespace kvr
