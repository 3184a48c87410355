#include "base/printable_text.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(PrintableText, EscapesWhatATerminalActsOnAndKeepsEveryOtherCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"Copy", "Copy"},
        {"a\\b \"c\"", "a\\b \"c\""},
        {"\xE5\xA4\x8D\xE5\x88\xB6 \xF0\x9F\x96\xB1", "\xE5\xA4\x8D\xE5\x88\xB6 \xF0\x9F\x96\xB1"},
        {"\x1B[2J", "\\x1B[2J"},
        {std::string("a\0b\n\t", 5), "a\\x00b\\x0A\\x09"},
        {"\x7F", "\\x7F"},
        {"\xC2\x9B"
         "1m\xC2\xA0",
         "\\u009B1m\xC2\xA0"},
        // Bytes that are no UTF-8: a stray continuation, a cut sequence, an overlong form.
        {"\x9B", "\\x9B"},
        {"\xE5\xA4", "\\xE5\\xA4"},
        {"\xC0\x9B", "\\xC0\\x9B"},
    };
    for (const auto& [text, printable] : cases) EXPECT_EQ(printableText(text), printable) << text;
}

}  // namespace
}  // namespace kvr
