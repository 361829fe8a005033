#pragma once
// The signature an information file carries of itself, and what it vouches for of each
// file it lists. All are entries the file format reads as comment, so older readers are
// not disturbed:
//   #sha256:<address>=<64 hex digits>    the SHA-256 digest of the file at that address
//   #size:<address>=<decimal>            its length in bytes
//   #expires=<yyyy-mm-ddThh:mm:ssZ>      the moment (UTC) after which the file is refused
//   #signature=<128 hex digits>          the last line: the Ed25519 signature of every
//                                        byte before it
// These entries count only at the start of a line, with the address exactly as listed: the
// same rule decides what the signing tool replaces and what the program reads, so a
// comment that quotes an old entry, or two addresses that differ in letter case, cannot
// make the one disagree with the other.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/ascii_text.h"

#include "platform/file_system.h"

// The public key (hex) the program checks information files against: a build setting.
const std::string& UpdatePublicKey();

// True when the text ends with a signature entry that is valid under `publicKeyHex` for
// everything before it; nothing but line ends may follow the signature.
bool InfoFileIsSigned(const std::string& text, const std::string& publicKeyHex);

// What the signed entries of a file say, read in one pass; the first entry of each kind
// (and address) counts.
struct SignedEntries {
    std::map<std::string, std::string> digests; // address -> 32 raw bytes
    std::map<std::string, std::int64_t> sizes;  // address -> length in bytes
    std::optional<platform::FileTime> expires;  // UTC
};
SignedEntries ReadSignedEntries(const std::string& text);

// The digest the file publishes for an address, as 32 raw bytes; empty when it has none.
std::string InfoDigestOf(const std::string& text, const std::string& address);
// True when `content` has the digest the file publishes for the address.
bool MatchesInfoDigest(const std::string& text, const std::string& address,
                       const std::string& content);
// True while the file's signed expiry lies ahead of `nowUtc`; a file without one never is.
bool InfoFileIsCurrent(const std::string& text, platform::FileTime nowUtc);

// The expiry entry's text of a moment, and back; nothing for a text that is no such moment.
std::string ExpiryText(platform::FileTime utc);
std::optional<platform::FileTime> ParseExpiry(const std::string& text);

// The file signed: any earlier signed entries removed, a digest and a size entry for every
// address in `contents`, the expiry, and the signature line last. Empty for a bad secret key.
std::string SignInfoFile(const std::string& text,
                         const std::map<std::string, std::string>& contents,
                         const std::string& secretKey, platform::FileTime expiresUtc);
