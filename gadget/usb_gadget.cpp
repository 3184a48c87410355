/*
 * Declares a USB gadget in configfs, mounts its FunctionFS instance and hands it the descriptor
 * blocks, then plugs it into a device controller by writing that controller's name to the gadget's
 * UDC attribute. Each configfs entry made is pushed onto made_, and mounted_ and ep0_ record the
 * mount and the open endpoint. So when create() returns null, the half-built gadget's destructor
 * undoes exactly the steps that succeeded. create() also picks the controller that plug() later
 * writes.
 */
#include "gadget/usb_gadget.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

namespace kvr {

namespace fs = std::filesystem;

namespace {

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

std::string systemError(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// configfs attributes take one write each; a short or failed write is the kernel's refusal.
bool writeAttribute(const fs::path& path, const std::string& value, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot open " + path.string(), errno);
        return false;
    }
    // An empty value goes as a lone newline so the attribute still gets its one write; unplug()
    // clears UDC this way.
    const std::string text = value.empty() ? "\n" : value;
    const ssize_t written = ::write(fd, text.data(), text.size());
    // Kept before close(), which may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        error = systemError("cannot write \"" + value + "\" to " + path.string(), writeError);
        return false;
    }
    return true;
}

// One write() call per block; a short write counts as failure.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Controllers bound to some gadget, by reading every gadget's UDC attribute.
std::set<std::string> controllersInUse(const fs::path& configfs) {
    std::set<std::string> used;
    std::error_code ec;
    // With an error_code, a missing configfs folder yields an empty set instead of throwing; a
    // gadget with no UDC file, or an empty one, adds nothing because the read of `name` fails.
    for (const auto& entry : fs::directory_iterator(configfs, ec)) {
        std::ifstream in(entry.path() / "UDC");
        std::string name;
        if (in >> name) used.insert(name);
    }
    return used;
}

}  // namespace

std::unique_ptr<UsbGadget> UsbGadget::create(const GadgetIdentity& identity,
                                             const GadgetPlaces& places,
                                             const std::vector<std::uint8_t>& descriptors,
                                             const std::vector<std::uint8_t>& strings,
                                             std::string& error) {
    std::unique_ptr<UsbGadget> gadget(new UsbGadget(places));
    const fs::path root = gadget->root();
    const fs::path english = root / "strings/0x409";
    const fs::path config = root / "configs/c.1";
    const fs::path function = root / "functions" / ("ffs." + places.name);
    std::error_code ec;
    for (const fs::path& dir : {root, english, config, config / "strings/0x409", function}) {
        // create_directory returns false both on error and when the folder already exists; ec
        // tells them apart. An existing folder is never pushed onto made_, so the destructor
        // leaves another gadget's folder alone.
        if (!fs::create_directory(dir, ec)) {
            error = "cannot create " + dir.string() + ": " +
                    (ec ? ec.message() : std::string("it exists (another gadget of that name?)"));
            return nullptr;
        }
        gadget->made_.push_back(dir);
    }
    // Written in this order; a refusal returns null and leaves the folders in made_ for the
    // destructor.
    const std::pair<fs::path, std::string> attributes[] = {
        {root / "idVendor", hex4(identity.vendorId)},
        {root / "idProduct", hex4(identity.productId)},
        {root / "bcdDevice", hex4(identity.release)},
        {root / "bcdUSB", "0x0200"},
        {english / "product", identity.product},
        {english / "serialnumber", places.name},
        {config / "MaxPower", "100"},
        {config / "strings/0x409/configuration", "mouse"},
    };
    for (const auto& [path, value] : attributes) {
        if (!writeAttribute(path, value, error)) return nullptr;
    }
    const fs::path link = config / function.filename();
    // The link is made last, so the destructor removes it first, before the function and
    // configuration folders it ties together.
    fs::create_directory_symlink(function, link, ec);
    if (ec) {
        error = "cannot link " + link.string() + ": " + ec.message();
        return nullptr;
    }
    gadget->made_.push_back(link);

    // A failure here surfaces as the mount's error below.
    fs::create_directories(places.functionFs, ec);
    // The mount's source names the function instance, the part after "ffs." in the function
    // folder.
    if (::mount(places.name.c_str(), places.functionFs.c_str(), "functionfs", 0, nullptr) != 0) {
        error = systemError("cannot mount FunctionFS on " + places.functionFs.string(), errno);
        return nullptr;
    }
    gadget->mounted_ = true;
    const fs::path ep0 = places.functionFs / "ep0";
    gadget->ep0_ = ::open(ep0.c_str(), O_RDWR | O_CLOEXEC);
    if (gadget->ep0_ < 0) {
        error = systemError("cannot open " + ep0.string(), errno);
        return nullptr;
    }
    // FunctionFS takes the descriptor block first, then the strings.
    if (!writeAll(gadget->ep0_, descriptors) || !writeAll(gadget->ep0_, strings)) {
        error = systemError("FunctionFS refused the mouse's descriptors", errno);
        return nullptr;
    }

    gadget->controller_ = places.controller;
    // With no controller given, the first unbound one in name order is chosen: with dummy_udc.0 in
    // use and dummy_udc.0 and dummy_udc.1 present, it is dummy_udc.1.
    if (gadget->controller_.empty()) {
        const std::set<std::string> used = controllersInUse(places.configfs);
        std::set<std::string> free;
        for (const auto& entry : fs::directory_iterator("/sys/class/udc", ec)) {
            const std::string name = entry.path().filename().string();
            if (!used.contains(name)) free.insert(name);
        }
        if (free.empty()) {
            error = "no free USB device controller in /sys/class/udc (is dummy_hcd loaded?)";
            return nullptr;
        }
        gadget->controller_ = *free.begin();
    }
    return gadget;
}

UsbGadget::~UsbGadget() {
    std::string ignored;
    // Unbinding comes before closing ep0, unmounting and removing configfs entries.
    if (plugged_) (void)unplug(ignored);
    if (ep0_ >= 0) ::close(ep0_);
    if (mounted_) ::umount(places_.functionFs.c_str());
    std::error_code ec;
    // configfs entries go in the reverse order of their making; a folder goes with rmdir only.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) fs::remove(*it, ec);
}

bool UsbGadget::plug(std::string& error) {
    // plugged_ changes only when the kernel accepted the write.
    if (!writeAttribute(root() / "UDC", controller_, error)) return false;
    plugged_ = true;
    return true;
}

bool UsbGadget::unplug(std::string& error) {
    if (!writeAttribute(root() / "UDC", "", error)) return false;
    plugged_ = false;
    return true;
}

}  // namespace kvr
