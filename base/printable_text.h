#pragma once
// Text from files and from the mouse, made safe to print: a control character in a macro name
// would otherwise move the cursor, rewrite or clear the user's terminal.
#include <string>
#include <string_view>

namespace kvr {

// C0 (below 0x20), DEL and C1 (0x80 to 0x9F): characters a terminal acts on instead of showing.
bool isControlCharacter(char32_t c);

// `text` with every control character, and every byte that is no part of valid UTF-8, written
// as an escape: "\x1B" below 0x80, "\u009B" for C1. Everything else is kept as it is.
std::string printableText(std::string_view text);

}  // namespace kvr
