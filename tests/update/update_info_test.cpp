// The information file's entries, the file list, the version rules, the message table and
// the signature the file carries.
#include <gtest/gtest.h>

#include <regex>

#include "common/date_time.h"
#include "common/file_time.h"
#include "platform/signing.h"
#include "support/update_test_key.h"
#include "update/info_signature.h"
#include "update/update_info.h"
#include "update/updater_messages.h"

namespace {

// The cases expect the file list to follow "url" (or "url0") with numbered keys, to stop at a
// missing number, to match keys without regard to case and to keep only the first occurrence of a
// key. For example, url, url1 and url2 give only a and c, because the count after url resumes at
// 2.
TEST(UpdateInfo, FileListFollowsTheKeysInOrder) {
    struct Case {
        const char* label;
        const char* text;
        std::vector<std::string> files;
    };
    // The tab case shows that a value stops at a tab but keeps its inner spaces. "#url =x" shows
    // that a blank before "=" makes the line no entry at all, so nothing is listed.
    const Case cases[] = {
        {"url in upper case reads like url", "#URL=http://h/a.exe\r\n", {"http://h/a.exe"}},
        {"url, url1 and url2: the count goes on after url, so url1 is never read",
         "#url=http://h/a\n#url1=http://h/b\n#url2=http://h/c\n",
         {"http://h/a", "http://h/c"}},
        {"url1 and url2 alone give both",
         "#url1=http://h/b\n#url2=http://h/c\n",
         {"http://h/b", "http://h/c"}},
        {"url0 and url2 give both",
         "#url0=http://h/z\n#url2=http://h/c\n",
         {"http://h/z", "http://h/c"}},
        {"url and url0 then url3",
         "#url0=x0\n#url=x\n#url3=x3\n#url4=x4\n",
         {"x", "x0", "x3", "x4"}},
        {"the first empty numbered key ends the list", "#url1=a\n#url3=c\n", {"a"}},
        {"only the first occurrence counts", "#url=first\n#url=second\n", {"first"}},
        {"a value ends at a tab; spaces belong to it", "#url=a b\tc\n", {"a b"}},
        {"a value runs to the end of the file", "#url=end", {"end"}},
        {"no entries, no files", "version=8.1\nurl=x\n", {}},
        {"a blank between key and = is no entry", "#url =x\n", {}},
    };
    // SCOPED_TRACE attaches the label to any failure in this iteration, so the failing case can be
    // told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(InfoFileList(c.text), c.files);
    }
}

// UnreadFileEntries returns the raw "#key=value" lines that InfoFileList skips, so a file whose
// numbering hides a download can be spotted. An empty value is left out because there is nothing
// to fetch.
TEST(UpdateInfo, EntriesNoReaderFetchesAreNamed) {
    struct Case {
        const char* label;
        const char* text;
        std::vector<std::string> unread;
    };
    // In the skipped-number case, url3 is missing, so the list ends after url2 and url4 and url5
    // come back unread.
    const Case cases[] = {
        {"url then url1: url1 is never read", "#url=a\n#url1=b\n", {"#url1=b"}},
        {"url then url2 reads both", "#url=a\n#url2=b\n", {}},
        {"a skipped number leaves the rest unread",
         "#url1=a\n#url2=b\n#url4=d\n#url5=e\n",
         {"#url4=d", "#url5=e"}},
        {"a second entry of a key is unread", "#url1=a\n#URL1=b\n", {"#URL1=b"}},
        {"an empty value is nothing to fetch", "#url=a\n#url1=\n", {}},
        {"url0 counts like url", "#url0=a\n#url2=b\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UnreadFileEntries(c.text), c.unread);
    }
}

// Here 100000 numbered keys with CRLF endings must all be read. The last element matching and an
// empty unread list together show that every entry was reached.
TEST(UpdateInfo, ALongListIsReadWhole) {
    std::string text;
    for (int k = 1; k <= 100000; ++k)
        text += "#url" + std::to_string(k) + "=http://h/f" + std::to_string(k) + "\r\n";
    const std::vector<std::string> files = InfoFileList(text);
    ASSERT_EQ(files.size(), 100000u);
    EXPECT_EQ(files.back(), "http://h/f100000");
    EXPECT_TRUE(UnreadFileEntries(text).empty());
}

// Key lookup ignores case, so "#Version" answers "version", but the value keeps its own case. A
// "{...}" block runs across line breaks up to its closing brace.
TEST(UpdateInfo, ValuesKeepTheirCaseAndBlocksSpanLines) {
    const std::string text =
        "comment\r\n#Version=8.1Beta\r\n#message={Line one\r\nLine two\r\nLine three}\r\n"
        "#method=2nd\r\n";
    EXPECT_EQ(InfoValue(text, "version"), "8.1Beta");
    EXPECT_EQ(InfoBlock(text, "message"), "Line one\r\nLine two\r\nLine three");
    // "2nd" is accepted as method 2 and gives umRedirectToURL. Method 1 selects the external
    // setup, while 3 and an absent key both give umSelfUpgrade.
    EXPECT_EQ(InfoUpgradeMethod(text), umRedirectToURL);
    // A block with no closing brace runs to the end of the text.
    EXPECT_EQ(InfoBlock("#message={open to the end", "message"), "open to the end");
    // A blank between "=" and "{" means the value is not a block, so the result is empty.
    EXPECT_EQ(InfoBlock("#message= {x}", "message"), "");
    EXPECT_EQ(InfoUpgradeMethod("#method=1"), umUseExternalSetup);
    EXPECT_EQ(InfoUpgradeMethod("#method=3"), umSelfUpgrade);
    EXPECT_EQ(InfoUpgradeMethod(""), umSelfUpgrade);
}

TEST(UpdateInfo, DottedVersions) {
    struct Case {
        const char* published;
        const char* own;
        int sign;
    };
    const Case cases[] = {
        {"8.0.0.0", "8.0", 0},       {"8.0.0.1", "8.0", 1}, {"8.1", "8.0", 1},
        {"7.9.9", "8.0", -1},        {"8.1beta", "8.0", 1}, {"8.0beta", "8.1", -1},
        {"8.0.1.2.5", "8.0.1.2", 0}, {"10.0", "9.9", 1},    {"", "8.0", -1},
        {"8", "8.0.0.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.published) + " against " + c.own);
        const int got = CompareVersionNumbers(c.published, c.own);
        // (got > 0) - (got < 0) folds any positive result to 1 and any negative one to -1, so only
        // the sign is tied down.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }
}

// ParseMonthDayYear reads MM/DD/YYYY. On any malformed or impossible input, such as month 13,
// February 30 or a letter in the year, it returns the fallback it was given, here today.
TEST(UpdateInfo, MonthDayYearDates) {
    double today, d;
    ASSERT_TRUE(TryEncodeDate(2026, 12, 11, today));
    ASSERT_TRUE(TryEncodeDate(2008, 9, 1, d));
    EXPECT_EQ(ParseMonthDayYear("09/01/2008", today), d);
    for (const char* bad :
         {"", "09-01-2008", "09/01", "13/01/2008", "02/30/2008", "x/01/2008", "09/01/20o8"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseMonthDayYear(bad, today), today);
    }
    // In byDate mode the file's #date is compared with the program's date. A file with no #date
    // falls back to today (2026), which is after 2008, so it counts as newer.
    EXPECT_TRUE(IsNewerVersion("#date=10/15/2008", byDate, "", "09/01/2008", today));
    EXPECT_FALSE(IsNewerVersion("#date=09/01/2008", byDate, "", "09/01/2008", today));
    EXPECT_TRUE(IsNewerVersion("no date at all", byDate, "", "09/01/2008", today));
    // In byNumber mode the old #date is ignored, and 8.1 against 8.0 decides the result.
    EXPECT_TRUE(
        IsNewerVersion("#version=8.1\n#date=01/01/2000", byNumber, "8.0", "09/01/2008", today));
}

// In every case the name is the text after the last '/', '\\' or ':', so an address ending in a
// slash gives an empty name.
TEST(UpdateInfo, AddressFileNames) {
    EXPECT_EQ(AddressFileName("http://h/update/quorcleaner"), "quorcleaner");
    EXPECT_EQ(AddressFileName("http://h/a\\b.dll"), "b.dll");
    EXPECT_EQ(AddressFileName("http://h/dir/"), "");
    EXPECT_EQ(AddressFileName("C:x.exe"), "x.exe");
}

// Message ids come in blocks of 50 from 41000, with English first, so message n of language l is
// 41000 + 50*(l-1) + n. For example, language 3, message 4 is 41104.
TEST(UpdaterMessages, EveryLanguageHasEveryMessageWithTheEnglishPlaceholders) {
    // The pattern matches %s, %d and %f, with an optional one-digit precision such as %.2f.
    // Joining the matches in order checks both the kinds of placeholder and their order.
    const std::regex placeholder("%(\\.[0-9])?[sdf]");
    auto placeholders = [&](const std::string& s) {
        std::string out;
        for (std::sregex_iterator i(s.begin(), s.end(), placeholder), e; i != e; ++i)
            out += i->str();
        return out;
    };
    for (int n = 0; n < kUpdaterMessages; ++n) {
        const std::string english = UpdaterString(41000 + n);
        for (int l = 1; l <= kUpdaterLanguages; ++l) {
            SCOPED_TRACE("language " + std::to_string(l) + ", message " + std::to_string(n));
            const std::string text = UpdaterString(41000 + 50 * (l - 1) + n);
            // ASSERT stops this message's loop at the first missing translation, so the
            // placeholder checks never compare an empty string.
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(placeholders(text), placeholders(english));
            // Every other "%" would be read as a placeholder.
            EXPECT_EQ(std::count(text.begin(), text.end(), '%'),
                      std::count(english.begin(), english.end(), '%'));
        }
    }
    // Id 40999 holds the updater's name. Ids 41031 and 42250, the start of block 25, fall outside
    // the table and return empty strings.
    EXPECT_EQ(UpdaterString(40999), "SelfUpdater");
    EXPECT_EQ(UpdaterString(41031), "");
    EXPECT_EQ(UpdaterString(41000 + 50 * 25), "");
    // The "\r" inside the message is its line break and must survive as stored.
    EXPECT_EQ(UpdaterString(41024),
              "Newer version not found. You actually are\rusing most recent version of this "
              "program.");
}

// An explicitly set language is kept. wlAuto, or an out-of-range value such as 99, picks a
// language from the language id. The high bits separate Brazilian from European Portuguese (0x0416
// vs 0x0816) and Simplified from Traditional Chinese, and an unlisted id falls back to English.
TEST(UpdaterMessages, LanguageChoice) {
    struct Case {
        const char* label;
        int value;
        std::uint16_t languageId;
        TupSelfUpdaterLanguage want;
    };
    const Case cases[] = {
        {"a set language stands", wlGerman, 0x0419, wlGerman},
        {"auto: Russian", wlAuto, 0x0419, wlRussian},
        {"auto: Brazilian Portuguese", wlAuto, 0x0416, wlPortugueseBrazilian},
        {"auto: Portuguese of Portugal", wlAuto, 0x0816, wlPortuguese},
        {"auto: Simplified Chinese", wlAuto, 0x0804, wlChineseSimplified},
        {"auto: Chinese of Taiwan", wlAuto, 0x0404, wlChineseTraditional},
        {"auto: Icelandic", wlAuto, 0x040F, wlIcelandic},
        {"auto: unknown language is English", wlAuto, 0x0411, wlEnglish},
        {"out of range is auto", 99, 0x0407, wlGerman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ResolveUpdaterLanguage(c.value, c.languageId), c.want);
    }
    // LanguageIdOfLocale maps a POSIX locale name to the same ids, ignoring the encoding or
    // "@euro" suffix. The "C" locale yields 0.
    EXPECT_EQ(LanguageIdOfLocale("pt_BR.UTF-8"), 0x0416);
    EXPECT_EQ(LanguageIdOfLocale("pt_PT.UTF-8"), 0x0816);
    EXPECT_EQ(LanguageIdOfLocale("zh_CN.UTF-8"), 0x0804);
    EXPECT_EQ(LanguageIdOfLocale("zh_TW.UTF-8"), 0x0404);
    EXPECT_EQ(LanguageIdOfLocale("de_DE@euro"), 0x0407);
    EXPECT_EQ(LanguageIdOfLocale("C"), 0);

    // The chosen language is global state, so it is saved and restored to keep later tests from
    // seeing German text.
    const auto before = UpdaterLanguage();
    SetUpdaterLanguage(wlGerman);
    EXPECT_EQ(UpdaterMessage(14), "&Ja");
    SetUpdaterLanguage(before);
}

// 2030-01-01 00:00:00 UTC as a file time.
constexpr platform::FileTime kIn2030 = FileTimeOfUnixTime(1893456000);

// The fixture holds the test secret key decoded from hex, an expiry in 2030, a minimal info text
// and download contents keyed by address. With these, digests and sizes are computed without
// fetching anything.
class SignedInfo : public ::testing::Test {
protected:
    std::string secret = FromHex(testsupport::kUpdateTestSecretKey);
    platform::FileTime expires = kIn2030;
    std::string text = "; QuorCleaner update\r\n#version=8.1\r\n#url=http://h/quorcleaner\r\n";
    std::map<std::string, std::string> contents{{"http://h/quorcleaner", "program bytes"}};
};

// The signature checks below verify against UpdatePublicKey, so the build under test must carry
// the test public key.
TEST_F(SignedInfo, TheBuildCarriesTheTestKey) {
    EXPECT_EQ(UpdatePublicKey(), testsupport::kUpdateTestPublicKey);
}

TEST_F(SignedInfo, SignedFileIsAcceptedAndEveryChangeRefused) {
    // ASSERT stops the test if signing produced nothing, since every later check reads this text.
    const std::string good = SignInfoFile(text, contents, secret, expires);
    ASSERT_FALSE(good.empty());
    EXPECT_TRUE(InfoFileIsSigned(good, UpdatePublicKey()));
    EXPECT_TRUE(MatchesInfoDigest(good, "http://h/quorcleaner", "program bytes"));
    EXPECT_FALSE(MatchesInfoDigest(good, "http://h/quorcleaner", "program bytez"));
    EXPECT_FALSE(MatchesInfoDigest(good, "http://h/other", "program bytes"));
    // Older readers see the same entries.
    EXPECT_EQ(InfoFileList(good), std::vector<std::string>{"http://h/quorcleaner"});

    const std::string otherSec = FromHex(testsupport::kOtherTestSecretKey);
    struct Case {
        const char* label;
        std::string text;
    };
    // Replacing the "1" of "8.1" with "2" changes a single byte inside the signed text.
    std::string changed = good;
    changed[good.find("8.1") + 2] = '2';
    // An entry appended after the signature is refused, so the signature covers the text through
    // to its end.
    const Case refused[] = {
        {"no signature", text},
        {"a changed byte", changed},
        {"an entry after the signature", good + "#url1=http://evil/x\r\n"},
        {"signed with another key", SignInfoFile(text, contents, otherSec, expires)},
        {"a signature that is no hex", text + "#signature=zz\r\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(InfoFileIsSigned(c.text, UpdatePublicKey()));
    }
}

// Signing an already signed text replaces its digest, size, expiry and signature entries rather
// than stacking new ones. The count of 6 '#' holds only if each entry appears once, because the
// leading ";" comment has no '#'.
TEST_F(SignedInfo, SigningAgainReplacesTheOldEntries) {
    const std::string once = SignInfoFile(text, contents, secret, expires);
    contents["http://h/quorcleaner"] = "new bytes";
    const std::string twice = SignInfoFile(once, contents, secret, expires);
    EXPECT_TRUE(InfoFileIsSigned(twice, UpdatePublicKey()));
    EXPECT_TRUE(MatchesInfoDigest(twice, "http://h/quorcleaner", "new bytes"));
    // version, url, one digest, one size, the expiry, one signature
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '#'), 6);
}

// What the signing tool writes is what the program reads back: one rule for where a signed
// entry stands.
TEST_F(SignedInfo, WhatIsSignedIsWhatIsRead) {
    // The cases check that signer and reader agree. Addresses differing only in case keep separate
    // digests, and a digest quoted inside a ";" comment is not taken as an entry. An old entry
    // after a lone CR does not shadow the new one, and an "=" inside an address does not split the
    // key.
    struct Case {
        const char* label;
        std::string text;
        std::map<std::string, std::string> contents;
    };
    const Case cases[] = {
        {"two addresses that differ only in case",
         "#version=8.1\r\n#url=http://h/App\r\n#url2=http://h/app\r\n",
         {{"http://h/App", "upper"}, {"http://h/app", "lower"}}},
        {"a comment that quotes an old digest entry",
         "#version=8.1\r\n; was #sha256:http://h/a=" + std::string(64, '0') +
             "\r\n#url=http://h/a\r\n",
         {{"http://h/a", "bytes"}}},
        {"an old entry after a lone carriage return",
         "#version=8.1\r#sha256:http://h/a=" + std::string(64, '1') + "\r#url=http://h/a\r",
         {{"http://h/a", "bytes"}}},
        {"an address holding an equals sign",
         "#url=http://h/a?x=1\r\n",
         {{"http://h/a?x=1", "bytes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string signedText = SignInfoFile(c.text, c.contents, secret, expires);
        EXPECT_TRUE(InfoFileIsSigned(signedText, UpdatePublicKey()));
        // ReadSignedEntries gives each address's size and the expiry, and both must equal what was
        // signed.
        const SignedEntries e = ReadSignedEntries(signedText);
        for (const auto& [address, content] : c.contents) {
            EXPECT_TRUE(MatchesInfoDigest(signedText, address, content)) << address;
            EXPECT_EQ(e.sizes.at(address), static_cast<std::int64_t>(content.size())) << address;
        }
        EXPECT_EQ(e.expires, expires);
    }
}

// The expiry is written as UTC with "T" and "Z". InfoFileIsCurrent holds strictly before the
// expiry, so expires - 1 passes and expires itself does not.
TEST_F(SignedInfo, TheExpiryIsSignedAndRead) {
    const std::string good = SignInfoFile(text, contents, secret, expires);
    EXPECT_NE(good.find("\r\n#expires=2030-01-01T00:00:00Z\r\n"), std::string::npos);
    EXPECT_TRUE(InfoFileIsCurrent(good, expires - 1));
    EXPECT_FALSE(InfoFileIsCurrent(good, expires));
    EXPECT_FALSE(InfoFileIsCurrent(text, 0)) << "a file without an expiry is never current";
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2030-01-01T00:00:00Z", true},  {"2030-02-30T00:00:00Z", false},
        {"2030-01-01 00:00:00Z", false}, {"2030-01-01T24:00:00Z", false},
        {"2030-01-01T00:00:00", false},  {"9999-12-31T23:59:59Z", true},
    };
    // ParseExpiry rejects impossible dates, hour 24, a space separator and a missing "Z". Every
    // accepted text, up to year 9999, must come back unchanged from ExpiryText.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = ParseExpiry(c.text);
        EXPECT_EQ(t.has_value(), c.valid);
        if (t) {
            EXPECT_EQ(ExpiryText(*t), c.text);
        }
    }
}

} // namespace
