/*
 * Signs and checks update information files. SignInfoFile removes entries it wrote earlier, then
 * appends a SHA-256 digest line and a size line for each given content, an expiry line, and a
 * signature over all the text before the signature line. InfoFileIsSigned verifies the last
 * signature line against a public key. ReadSignedEntries collects the digests, the sizes and the
 * first expiry, and MatchesInfoDigest and InfoFileIsCurrent test downloaded content and the
 * current time against them. Times are file-time ticks in universal time.
 */
#include "update/info_signature.h"

#include <cstdio>
#include <string>

#include "common/ascii_text.h"
#include "common/date_time.h"
#include "common/file_time.h"
#include "platform/signing.h"
#include "update/update_info.h"

#ifndef QUOR_UPDATE_PUBLIC_KEY
#error "QUOR_UPDATE_PUBLIC_KEY names the key information files are checked against"
#endif

namespace {

const char* const kSignatureKey = "#signature=";
const char* const kDigestKey = "#sha256:";
const char* const kSizeKey = "#size:";
const char* const kExpiresKey = "#expires=";

// True when the line begins with `key`, letters in any case.
bool startsWithKey(const std::string& text, std::size_t at, const char* key) {
    return StartsText(std::string_view(text).substr(at), key);
}

// withoutOwnEntries uses this, so signing an already signed file replaces its old digest, size,
// expiry and signature lines instead of adding more.
bool isOwnEntry(const std::string& text, std::size_t lineStart) {
    for (const char* key : {kSignatureKey, kDigestKey, kSizeKey, kExpiresKey})
        if (startsWithKey(text, lineStart, key))
            return true;
    return false;
}

// Calls `line(start, end)` for every line of the text; `end` excludes the line end.
template <typename F> void forEachLine(const std::string& text, F line) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A CR LF pair ends a line at the CR, and the LF then yields an empty line: for "a\r\nb"
        // the calls are (0,1), (2,2) and (3,4). The key checks in the callers skip the empty line.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        line(pos, end);
        pos = end + 1;
    }
}

// The text without the lines that begin with one of the entries this file writes; a line
// ends at a carriage return, a line feed or both, as the reader sees it.
std::string withoutOwnEntries(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Unlike forEachLine, each line keeps its line end, and a CR LF pair is taken whole, so
        // the lines that are kept are copied back unchanged.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else
            end += 1;
        if (!isOwnEntry(text, pos))
            out.append(text, pos, end - pos);
        pos = end;
    }
    return out;
}

bool decimal(const std::string& s, std::int64_t& value) {
    // At most 18 digits keeps the value below 10^18, so it fits an int64 without an overflow
    // check.
    if (s.empty() || s.size() > 18)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

const std::string& UpdatePublicKey() {
    static const std::string key = QUOR_UPDATE_PUBLIC_KEY;
    return key;
}

bool InfoFileIsSigned(const std::string& text, const std::string& publicKeyHex) {
    // Upper-casing both sides finds the key in any case. The last occurrence is taken, so any
    // earlier signature text is part of the signed message.
    const std::size_t at = AsciiUpper(text).rfind(AsciiUpper(kSignatureKey));
    if (at == std::string::npos)
        return false;
    std::size_t end = at + std::string(kSignatureKey).size();
    const std::size_t valueStart = end;
    // The hex value runs up to the first control character, which is the line end.
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    for (std::size_t i = end; i < text.size(); ++i)
        if (text[i] != '\r' && text[i] != '\n')
            return false; // nothing unsigned may follow
    // The message is everything before the key, including the line end before it, which is exactly
    // the body that SignInfoFile signed.
    const std::string signature = FromHex(text.substr(valueStart, end - valueStart));
    const std::string key = FromHex(publicKeyHex);
    return platform::verifySignature(text.substr(0, at), signature, key);
}

SignedEntries ReadSignedEntries(const std::string& text) {
    SignedEntries e;
    forEachLine(text, [&](std::size_t start, std::size_t end) {
        const std::string line = text.substr(start, end - start);
        auto addressed = [&](const char* key, std::string& address, std::string& value) {
            if (!startsWithKey(line, 0, key))
                return false;
            const std::size_t from = std::char_traits<char>::length(key);
            // The value is the text after the last "=": an address may hold "=" itself.
            const std::size_t eq = line.rfind('=');
            if (eq == std::string::npos || eq < from)
                return false;
            address = line.substr(from, eq - from);
            value = line.substr(eq + 1);
            return true;
        };
        std::string address, value;
        // emplace keeps the first entry for an address, so a later duplicate line is ignored.
        // Likewise, only the first expiry line counts.
        if (addressed(kDigestKey, address, value)) {
            const std::string digest = FromHex(value);
            // A value that does not decode to 32 bytes, the length of a SHA-256 digest, is
            // dropped.
            if (digest.size() == 32)
                e.digests.emplace(address, digest);
        } else if (addressed(kSizeKey, address, value)) {
            std::int64_t size;
            if (decimal(value, size))
                e.sizes.emplace(address, size);
        } else if (startsWithKey(line, 0, kExpiresKey) && !e.expires) {
            e.expires = ParseExpiry(line.substr(std::char_traits<char>::length(kExpiresKey)));
        }
    });
    return e;
}

std::string InfoDigestOf(const std::string& text, const std::string& address) {
    const SignedEntries e = ReadSignedEntries(text);
    auto it = e.digests.find(address);
    return it == e.digests.end() ? std::string() : it->second;
}

bool MatchesInfoDigest(const std::string& text, const std::string& address,
                       const std::string& content) {
    const std::string digest = InfoDigestOf(text, address);
    // An address with no digest line never matches, even when the content is empty.
    return !digest.empty() && digest == platform::sha256(content);
}

bool InfoFileIsCurrent(const std::string& text, platform::FileTime nowUtc) {
    const SignedEntries e = ReadSignedEntries(text);
    // A file without a valid expiry line is never current, and the expiry moment itself already
    // counts as expired.
    return e.expires && nowUtc < *e.expires;
}

std::string ExpiryText(platform::FileTime utc) {
    // Ticks below a whole second are dropped. The day count from 1601 is shifted into the
    // date-time epoch that DecodeDateTime expects. For example, an inDay of 45296 prints as
    // 12:34:56.
    const std::int64_t seconds = utc / kFileTimeTicksPerSecond;
    const std::int64_t days = seconds / 86400, inDay = seconds % 86400;
    const SystemTime d = DecodeDateTime(static_cast<double>(days - kDaysFrom1601To1899));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                  static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return buf;
}

std::optional<platform::FileTime> ParseExpiry(const std::string& text) {
    // yyyy-mm-ddThh:mm:ssZ, nothing else.
    static const char shape[] = "0000-00-00T00:00:00Z";
    // Exactly 20 characters are required. Each '0' in the shape stands for any digit, and every
    // other character must match as written, so std::stoi below always receives digits.
    if (text.size() != sizeof shape - 1)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return std::nullopt;
    auto number = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    const std::int64_t h = number(11, 2), mi = number(14, 2), s = number(17, 2);
    double date;
    // Dates that do not exist, such as month 13 or 31 February, are rejected by TryEncodeDate.
    if (h > 23 || mi > 59 || s > 59 ||
        !TryEncodeDate(number(0, 4), number(5, 2), number(8, 2), date))
        return std::nullopt;
    // This is the inverse of ExpiryText, so a whole-second time written there and read back here
    // comes out unchanged.
    const std::int64_t days = static_cast<std::int64_t>(date) + kDaysFrom1601To1899;
    return (days * 86400 + h * 3600 + mi * 60 + s) * kFileTimeTicksPerSecond;
}

std::string SignInfoFile(const std::string& text,
                         const std::map<std::string, std::string>& contents,
                         const std::string& secretKey, platform::FileTime expiresUtc) {
    std::string body = withoutOwnEntries(text);
    // A last line without a line end gets one, so the first digest line starts on a line of its
    // own.
    if (!body.empty() && body.back() != '\n')
        body += "\r\n";
    // std::map iterates in address order, so the same contents always produce the same text to
    // sign.
    for (const auto& [address, content] : contents) {
        body += kDigestKey + address + "=" + ToHex(platform::sha256(content)) + "\r\n";
        body += kSizeKey + address + "=" + std::to_string(content.size()) + "\r\n";
    }
    body += kExpiresKey + ExpiryText(expiresUtc) + "\r\n";
    const std::string signature = platform::signMessage(body, secretKey);
    // signMessage reports failure with an empty signature, and then no file text is produced.
    if (signature.empty())
        return {};
    // The signature line goes last because InfoFileIsSigned rejects anything other than line ends
    // after it.
    return body + kSignatureKey + ToHex(signature) + "\r\n";
}
