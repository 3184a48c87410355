#pragma once
// What the mouse shows the USB host: two HID interfaces (the pointer, and the one that carries
// the keys the buttons send and configuration feature report 4), their report descriptors, and
// the descriptor and string blocks a FunctionFS function is declared with.
#include <cstdint>
#include <span>
#include <vector>

namespace kvr {

inline constexpr std::uint8_t kPointerInterface = 0;
inline constexpr std::uint8_t kConfigInterface = 1;
inline constexpr std::uint8_t kInterfaceCount = 2;

// The report descriptor of `interface`; empty for an interface the mouse does not have.
std::span<const std::uint8_t> reportDescriptor(std::uint8_t interface);

// The HID class descriptor of `interface` (9 bytes), naming its report descriptor's length.
std::vector<std::uint8_t> hidDescriptor(std::uint8_t interface);

// FunctionFS's descriptor block: both interfaces, each with its HID descriptor and one
// interrupt-in endpoint, at full and high speed.
std::vector<std::uint8_t> functionFsDescriptors();
// FunctionFS's string block: the interfaces name no strings.
std::vector<std::uint8_t> functionFsStrings();

}  // namespace kvr
