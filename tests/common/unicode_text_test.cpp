/*
 * Checks the Unicode helpers: AppendUtf8 writes one code point, Utf16leToUtf8 turns little-endian
 * UTF-16 bytes into UTF-8, and IsValidUtf8 accepts only well-formed UTF-8. Surrogates, values
 * above U+10FFFF and unpaired surrogate units become U+FFFD instead of bad bytes. For that reason
 * each output of the first two tests is also passed through IsValidUtf8.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/unicode_text.h"

namespace {

// These are the three UTF-8 bytes of the replacement character, written for any code point or unit
// that can't be encoded.
const std::string kMark = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

TEST(UnicodeText, EncodesEachCodePointAsUtf8) {
    struct Case {
        const char* label;
        char32_t cp;
        std::string bytes;
    } cases[] = {
        {"NUL stays a character", 0, std::string(1, '\0')},
        {"last of one byte", 0x7F, "\x7F"},
        {"first of two bytes", 0x80, "\xC2\x80"},
        {"last of two bytes", 0x7FF, "\xDF\xBF"},
        {"first of three bytes", 0x800, "\xE0\xA0\x80"},
        {"Chinese", 0x6E05, "清"},
        {"just below the surrogates", 0xD7FF, "\xED\x9F\xBF"},
        {"high surrogate", 0xD800, kMark},
        {"low surrogate", 0xDFFF, kMark},
        {"just above the surrogates", 0xE000, "\xEE\x80\x80"},
        {"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
        {"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
        {"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {"above the last code point", 0x110000, kMark},
        {"far above", 0xFFFFFFFF, kMark},
    };
    // Appending after "<" shows that the bytes are added to what the string already holds rather
    // than written over it.
    for (const Case& c : cases) {
        std::string out = "<";
        AppendUtf8(out, c.cp);
        EXPECT_EQ(out, "<" + c.bytes) << c.label;
        EXPECT_TRUE(IsValidUtf8(out)) << c.label;
    }
}

TEST(UnicodeText, ReadsUtf16leAndMarksUnpairedSurrogates) {
    struct Case {
        const char* label;
        std::u16string units;
        std::string text;
    } cases[] = {
        {"empty", u"", ""},
        {"ASCII and Chinese", u"a\x6E05", "a清"},
        {"a pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"a high surrogate at the end", u"a\xD83D", "a" + kMark},
        {"a high surrogate before no low one", u"\xD83Dz", kMark + "z"},
        {"a low surrogate alone", u"\xDE00y", kMark + "y"},
        {"a pair the wrong way round", u"\xDE00\xD83D", kMark + kMark},
        {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00", kMark + "\xF0\x9F\x98\x80"},
        {"zeros stay", std::u16string(u"x\0\0", 3), std::string("x\0\0", 3)},
    };
    // Each unit is laid out low byte first, so u"a" becomes the bytes 'a' and 0.
    for (const Case& c : cases) {
        std::string bytes;
        for (char16_t u : c.units) {
            bytes += char(u & 0xFF);
            bytes += char(u >> 8);
        }
        const std::string text = Utf16leToUtf8(bytes);
        EXPECT_EQ(text, c.text) << c.label;
        EXPECT_TRUE(IsValidUtf8(text)) << c.label;
    }
    // The bytes y and 0 make the unit y, and the lone z left over is dropped.
    EXPECT_EQ(Utf16leToUtf8(std::string("y\0z", 3)), "y") << "an odd last byte is no unit";
}

TEST(UnicodeText, Utf8IsStrict) {
    struct Case {
        const char* label;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "Tips.CFG", true},
        {"Chinese", "每日技巧", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"GBK", "\xC4\xE3\xBA\xC3", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut off", "\xE6\xAF", false},
        {"stray continuation", "a\x80", false},
    };
    // Only the shortest encoding of a code point up to U+10FFFF outside the surrogates is valid.
    // GBK bytes, overlong forms, encoded surrogates, values past U+10FFFF, a cut-off sequence and
    // a stray continuation byte all fail.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.label;
}
