/*
 * Tests reading language tables: cutting text into items at blanks with quoting rules, decoding
 * little-endian UTF-16 only behind its byte order mark, and taking the quoted entries of one
 * numbered section. utf16Table turns test text into the raw bytes that decodeUtf16Le and
 * LanguageTable::fromBytes read, so tables can be written as literals. The later tests pin the
 * built-in tables reached through LoadLanguageTable, LanguageText, FindTextKey and MessageTexts:
 * their key count and key set, chosen texts per language, which keys the third language overrides,
 * and how a text is found back from its key.
 */
#include "base/language_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kvr {
namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian UTF-16: the 0xFF 0xFE mark when withMark is set, then each code unit low byte
// first, so u"a" becomes FF FE 61 00. Characters outside the basic plane arrive as two surrogate
// units and are written as four bytes.
Bytes utf16Table(std::u16string_view text, bool withMark = true) {
    Bytes bytes;
    if (withMark) bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

TEST(LanguageTable, CutsItemsAtBlanksExceptInsideQuotes) {
    struct Case {
        std::u32string_view text;
        std::vector<std::string> items;
    };
    // The cases show CR, LF, tab and other control characters below space acting as blanks, while
    // 0x7F stays inside an item. A doubled quote inside quotes gives one quote, a closing quote
    // ends the item (as in "a b"c), and an unclosed quote runs to the end. An empty quoted item is
    // kept, but text of blanks alone gives no items. Input is UTF-32 and items come out as UTF-8.
    const Case cases[] = {
        {U"[lang2]\r\n\r\n\"Str000=Confirm\"\r\n", {"[lang2]", "Str000=Confirm"}},
        {U"\"Str417=Delay Time\"", {"Str417=Delay Time"}},
        {U"Str417=Delay Time", {"Str417=Delay", "Time"}},
        {U"\"Str1=say \"\"hi\"\"\"", {"Str1=say \"hi\""}},
        {U"\"\"\"\"", {"\""}},
        {U"\"\"", {""}},
        {U"a\tb\x01"
         U"c\x7F"
         U"d",
         {"a", "b",
          "c\x7F"
          "d"}},
        {U"\"a b\"c d", {"a b", "c", "d"}},
        {U"\"a b", {"a b"}},
        {U"\"Str007=Avan\u00E7ado\" \"x=\U0001F600\"",
         {"Str007=Avan\xC3\xA7"
          "ado",
          "x=\xF0\x9F\x98\x80"}},
        {U"  \r\n\t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cutLanguageItems(c.text), c.items);
}

TEST(LanguageTable, DecodesUtf16OnlyAfterTheByteOrderMark) {
    // Decoding fails without the mark, with the mark in big-endian order, or with one byte only;
    // the mark alone gives empty text.
    EXPECT_FALSE(decodeUtf16Le(utf16Table(u"[lang1]", false)));
    EXPECT_FALSE(decodeUtf16Le(Bytes{0xFE, 0xFF, 0, 'a'}));
    EXPECT_FALSE(decodeUtf16Le(Bytes{0xFF}));
    EXPECT_EQ(decodeUtf16Le(Bytes{0xFF, 0xFE}), U"");
    // A cut last unit is dropped; surrogates pair up or read as a replacement character.
    EXPECT_EQ(decodeUtf16Le(Bytes{0xFF, 0xFE, 'a', 0, 'b'}), U"a");
    EXPECT_EQ(decodeUtf16Le(utf16Table(u"\U0001F600")), U"\U0001F600");
    // A high surrogate followed by a non-surrogate, and a low surrogate seen before any high one,
    // each become U+FFFD.
    EXPECT_EQ(decodeUtf16Le(utf16Table(std::u16string{u'x', char16_t(0xD83D), u'y'})), U"x\uFFFDy");
    EXPECT_EQ(decodeUtf16Le(utf16Table(std::u16string{char16_t(0xDE00), char16_t(0xD83D)})),
              U"\uFFFD\uFFFD");
}

TEST(LanguageTable, ReadsQuotedEntriesOfItsOwnSection) {
    const Bytes bytes = utf16Table(
        u"[lang1]\r\n\"Str204=Fun\u00E7\u00E3o \"\r\n\"Str417=Tempo de Atraso\"\r\n"
        u"\"str417=second\"\r\n\";Str999=comment\"\r\n");
    // Section 1 only. The trailing blank inside Str204's quotes is trimmed, key lookup ignores
    // case (STR417), the later "str417" entry does not replace the first, and the ";"-prefixed
    // entry is not read as Str999. An absent key reads as empty text, not as an error.
    const LanguageTableResult one = LanguageTable::fromBytes(bytes, 1);
    ASSERT_TRUE(one.table) << one.error;
    EXPECT_EQ(one.table->text("Str204"), "Fun\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(one.table->text("STR417"), "Tempo de Atraso");
    EXPECT_EQ(one.table->text("Str999"), "");
    EXPECT_EQ(one.table->text("Str000"), "");

    // The same bytes hold no section 2, yet loading still gives a table; it just has no text for
    // Str417.
    const LanguageTableResult two = LanguageTable::fromBytes(bytes, 2);
    ASSERT_TRUE(two.table);
    EXPECT_EQ(two.table->text("Str417"), "");

    const LanguageTableResult unmarked =
        LanguageTable::fromBytes(utf16Table(u"[lang1]\r\n\"Str000=a\"", false), 1);
    // Without the mark, loading fails and the error names the section that was asked for.
    EXPECT_FALSE(unmarked.table);
    EXPECT_NE(unmarked.error.find("lang1"), std::string::npos);
}

// Every built-in table must hold 125 keys, the same set as table 1, with no empty text; number 4
// has no table.
TEST(LanguageTable, BuiltInTablesHoldTheSameKeys) {
    std::set<std::string> firstKeys;
    for (int n = 1; n <= kLanguageCount; ++n) {
        const LanguageTableResult loaded = LanguageTable::LoadLanguageTable(n);
        ASSERT_TRUE(loaded.table) << loaded.error;
        const std::vector<std::string> keys = loaded.table->keys();
        EXPECT_EQ(keys.size(), 125u) << n;
        const std::set<std::string> set(keys.begin(), keys.end());
        if (n == 1) firstKeys = set;
        EXPECT_EQ(set, firstKeys) << n;
        for (const std::string& key : keys) {
            EXPECT_FALSE(loaded.table->text(key).empty()) << key;
        }
    }
    EXPECT_FALSE(LanguageTable::LoadLanguageTable(4).table);
}

TEST(LanguageTable, BuiltInTextsOfEachLanguage) {
    struct Case {
        int language;
        const char* key;
        const char* text;
    };
    // Str204 in language 1 is stored with a trailing blank and comes back without it. The step
    // texts Str302..Str307 differ between languages 2 and 3.
    const Case cases[] = {
        {1, "Title", "KVR5507 Gaming Mouse"},
        {2, "Title", "KVR5507 Gaming Mouse"},
        {3, "Title", "KVR5507S Gaming Mouse"},
        {1, "Str204", "Fun\xC3\xA7\xC3\xA3o"},  // stored with a trailing blank
        {2, "Str204", "Fn"},
        {3, "Str204", "WWW Fn"},
        {1, "Str101", "Por favor, confira se o dispositivo est\xC3\xA1 conectado na porta USB"},
        {2, "Str020", "The specified device was not found"},
        {1, "Str400", "Grava\xC3\xA7\xC3\xA3o"},
        {2, "Str433", "Delete Macro"},
        {1, "Str304", "2400"},
        {2, "Str305", "2400"},
        {3, "Str302", "1000"},
        {3, "Str307", "3200"},
        {3, "Str231", "CPI"},
        {3, "Str262", "WWW Back"},
        {3, "Str011", "Language1"},
        {3, "Str013", "Language3"},
        {2, "Str200", "*"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageText(c.language, c.key), c.text) << c.key;
    // An unknown key in a known language, and any key in a language number without a table, both
    // read as empty.
    EXPECT_EQ(LanguageText(2, "Str999"), "");
    EXPECT_EQ(LanguageText(7, "Str000"), "");
}

TEST(LanguageTable, ThirdLanguageIsTheSecondWithItsOwnTexts) {
    // The keys where language 3 must differ from language 2; every other key must give the very
    // same text.
    const std::set<std::string> own = {"Title",  "Str011", "Str012", "Str204", "Str231",
                                       "Str232", "Str233", "Str260", "Str261", "Str262",
                                       "Str263", "Str264", "Str265", "Str266", "Str302",
                                       "Str304", "Str305", "Str306", "Str307"};
    const LanguageTableResult english = LanguageTable::LoadLanguageTable(2);
    const LanguageTableResult third = LanguageTable::LoadLanguageTable(3);
    ASSERT_TRUE(english.table && third.table);
    for (const std::string& key : english.table->keys()) {
        if (own.contains(key)) {
            EXPECT_NE(third.table->text(key), english.table->text(key)) << key;
        } else {
            EXPECT_EQ(third.table->text(key), english.table->text(key)) << key;
        }
    }
}

TEST(LanguageTable, FindTextKeyTakesTheLastMatch) {
    struct Case {
        const char* text;
        const char* key;
    };
    // Matching is exact and case-sensitive, so "left key" finds nothing. A text that no table
    // holds gives an empty key, and an empty text gives the first key number that no table has.
    const Case cases[] = {
        {"Backward", "Str213"},  // Str262 too, but only in language 2
        {"Stop", "Str401"},
        {"Bot\xC3\xA3o Esquerdo", "Str210"},
        {"Left Key", "Str210"},
        {"WWW Back", "Str262"},
        {"1600", "Str304"},     // language 3 moves it
        {"Confirm", "Str501"},  // Str000 is never formed: keys have no leading zeros
        {"Exit", ""},
        {"left key", ""},
        {"Ctrl+Alt+A", ""},
        {"", "Str600"},  // an empty text matches every key that no table has
    };
    for (const Case& c : cases) EXPECT_EQ(FindTextKey(c.text), c.key) << c.text;
}

TEST(LanguageTable, MessageTextsKeepOnlyTheStoredKeys) {
    const LanguageTableResult english = LanguageTable::LoadLanguageTable(2);
    ASSERT_TRUE(english.table);
    MessageTexts messages;
    // store copies only the keys named here out of a table; any other key, such as Str101, reads
    // as empty, and lookup() returns a callable that gives the stored texts by key.
    for (const char* key : {"Title", "Str020", "Str000", "Str307"})
        messages.store(*english.table, key);
    EXPECT_EQ(messages.TitleText(), "KVR5507 Gaming Mouse");
    EXPECT_EQ(messages.text("Str020"), "The specified device was not found");
    EXPECT_EQ(messages.lookup()("Str307"), "4000");
    EXPECT_EQ(messages.text("Str000"), "");
    EXPECT_EQ(messages.text("Str101"), "");
}

}  // namespace
}  // namespace kvr
