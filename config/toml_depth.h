#pragma once
// How deep a configuration file nests, measured before the TOML reader sees it. The reader goes
// one call deeper for every table, dotted key part, list and inline table, so a file of a few
// thousand "[a.a.a...]" parts or brackets would use up the stack; such a file is refused instead.
#include <optional>
#include <string_view>

namespace kvr {

// Far deeper than any configuration (a macro's event goes four deep).
inline constexpr int kMaxConfigDepth = 32;

// Where (1-based line and column) `text` first goes deeper than `limit`: a table header, a
// dotted key, a list or an inline table. Strings and comments are passed over; text that is no
// TOML is measured as far as it goes and left to the reader to refuse.
struct DepthExcess {
    int line = 0;
    int column = 0;
};
std::optional<DepthExcess> tooDeep(std::string_view text, int limit = kMaxConfigDepth);

}  // namespace kvr
