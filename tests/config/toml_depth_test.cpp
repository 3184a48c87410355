// The depth a configuration file nests, measured before the TOML reader goes down it.
#include "config/toml_depth.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <string>

namespace kvr {
namespace {

std::string repeated(const std::string& part, int times, const std::string& between = "") {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? between : "") + part;
    return out;
}

// How deep the reader goes: a list counts its elements' level even when it has none.
int readDepth(const toml::node& node, int depth) {
    int deepest = depth;
    if (const auto* table = node.as_table()) {
        for (const auto& [key, value] : *table)
            deepest = std::max(deepest, readDepth(value, depth + 1));
    } else if (const auto* array = node.as_array()) {
        deepest = depth + 1;
        for (const toml::node& value : *array)
            deepest = std::max(deepest, readDepth(value, depth + 1));
    }
    return deepest;
}

// Files the reader takes: the scan finds their depth exactly, whatever their strings and
// comments hold.
TEST(TomlDepth, IsTheDepthTheReaderGoesDown) {
    const std::vector<std::string> files = {
        "a = 1\n",
        "[sensitivity]\ndpi = [800, 1600]\ncurrent = 2\n",
        "[[macros]]\nname = \"Copy\"\nevents = [\"press Ctrl\", \"wait 24 ms\"]\n",
        "a.b.c = 1\n[x.y]\nz.w = 2\n",
        "[[a.b]]\nc = 1\n[[a.b]]\nd = {e = {f = [1, [2, [3]]]}}\n",
        "t = {a.b = 1, c = {d.e.f = 2}, g = []}\n",
        // Brackets, braces and dots inside strings, quoted keys and comments count for nothing.
        "\"a.b.c.d\" = \"[[[[{{{{\"\n'e.f' = 'x.y[{'\n# [[[[ a.b.c.d\nk = 1 # {{{{\n",
        "s = \"\"\"\n[[[[ \\\"\"\" still\n\"\"\"\nt = '''\n{{{{ a.b.c\n'''\n",
        "u = \"a \\\" [[[[\"\nv = [1.5, 2.25, 1979-05-27T07:32:00.999Z]\n",
        "w = [\n  [1, 2], # [[[\n  [3, [4]],\n]\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const int depth = readDepth(toml::parse(file), 0);
        EXPECT_FALSE(tooDeep(file, depth));
        EXPECT_TRUE(tooDeep(file, depth - 1));
    }
}

struct DeepCase {
    const char* name;
    std::string text;
    int line;
    int column;
};

TEST(TomlDepth, RefusesTheFirstPlaceTooDeepOfEveryKind) {
    // The limit is reached by the 33rd level: part 33 of a key, bracket 33 of a list.
    const std::vector<DeepCase> cases = {
        {"table header", "[" + repeated("a", 40000, ".") + "]\n", 1, 65},
        {"list of tables header", "[[" + repeated("a", 32, ".") + "]]\n", 1, 66},
        {"dotted key", "\n" + repeated("a", 40000, ".") + " = 1\n", 2, 64},
        {"lists", "a = " + repeated("[", 40000) + repeated("]", 40000) + "\n", 1, 36},
        {"inline tables", "a = " + repeated("{b=", 40000) + "1" + repeated("}", 40000) + "\n", 1,
         100},
        {"key inside an inline table", "a = {" + repeated("b", 40, ".") + " = 1}\n", 1, 67},
        {"header and key together",
         "[" + repeated("a", 20, ".") + "]\n" + repeated("b", 20, ".") + " = 1\n", 2, 24},
    };
    for (const DeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto excess = tooDeep(c.text);
        ASSERT_TRUE(excess);
        EXPECT_EQ(excess->line, c.line);
        EXPECT_EQ(excess->column, c.column);
    }
}

}  // namespace
}  // namespace kvr
