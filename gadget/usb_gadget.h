#pragma once
// A USB device made by the kernel's gadget framework: declared in configfs, its one function
// served from user space through FunctionFS, and plugged into a USB device controller (on a
// test machine, dummy_hcd's, which loops it back to the same kernel's host side). Unplugging
// and plugging again is unbinding and binding that controller.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kvr {

struct GadgetIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t release = 0;  // bcdDevice
    std::string product;
};

struct GadgetPlaces {
    std::filesystem::path configfs = "/sys/kernel/config/usb_gadget";
    std::filesystem::path functionFs;  // where FunctionFS is mounted for this gadget
    std::string name = "kvr5507";      // the gadget's and the function's name
    std::string controller;            // empty: the first controller nobody uses
};

class UsbGadget {
public:
    // Declares the gadget, mounts its FunctionFS and writes the function's descriptors; null
    // with `error` set when any step fails, after undoing the steps before it.
    static std::unique_ptr<UsbGadget> create(const GadgetIdentity& identity,
                                             const GadgetPlaces& places,
                                             const std::vector<std::uint8_t>& descriptors,
                                             const std::vector<std::uint8_t>& strings,
                                             std::string& error);
    // Unplugs, closes and removes everything create() made.
    ~UsbGadget();
    UsbGadget(const UsbGadget&) = delete;
    UsbGadget& operator=(const UsbGadget&) = delete;

    // Plugging in: binds the gadget to its controller.
    bool plug(std::string& error);
    bool unplug(std::string& error);
    bool plugged() const { return plugged_; }
    const std::string& controller() const { return controller_; }

    // FunctionFS's control endpoint: events and control transfers.
    int endpoint0() const { return ep0_; }

private:
    explicit UsbGadget(GadgetPlaces places) : places_(std::move(places)) {}
    std::filesystem::path root() const { return places_.configfs / places_.name; }

    GadgetPlaces places_;
    std::string controller_;
    std::vector<std::filesystem::path> made_;  // configfs entries, in the order made
    bool mounted_ = false;
    int ep0_ = -1;
    bool plugged_ = false;
};

}  // namespace kvr
