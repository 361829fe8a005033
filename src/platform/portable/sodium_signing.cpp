// Digests and signatures through libsodium.
#include <sodium.h>

#include "platform/signing.h"

namespace platform {

namespace {

// libsodium is initialized on the first call only and the outcome cached, so every later call
// returns the same answer without initializing again.
bool ready() {
    static const bool ok = ::sodium_init() >= 0;
    return ok;
}

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

// The program's key and signature sizes must equal libsodium's, so a mismatch stops the build
// instead of truncating keys.
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES &&
              kSecretKeyBytes == crypto_sign_SECRETKEYBYTES &&
              kSignatureBytes == crypto_sign_BYTES);

// Returns the 32 raw digest bytes, not hex text.
std::string sha256(const std::string& data) {
    std::string out(crypto_hash_sha256_BYTES, '\0');
    ready();
    ::crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()), bytes(data), data.size());
    return out;
}

// Hashes a stream in 64 KiB chunks: read fills up to n bytes and returns how many, 0 at the end; a
// negative count abandons the hash and returns an empty string, which a finished 32-byte digest
// can never be.
std::string sha256Of(const std::function<std::int64_t(char* into, std::size_t n)>& read) {
    ready();
    crypto_hash_sha256_state state;
    ::crypto_hash_sha256_init(&state);
    std::string buffer(std::size_t{64} * 1024, '\0');
    for (;;) {
        const std::int64_t n = read(buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        ::crypto_hash_sha256_update(&state, bytes(buffer), static_cast<unsigned long long>(n));
    }
    std::string out(crypto_hash_sha256_BYTES, '\0');
    ::crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// A signature or key of the wrong length is rejected before libsodium sees it; the signature is
// detached, so message and signature arrive separately.
bool verifySignature(const std::string& message, const std::string& signature,
                     const std::string& publicKey) {
    if (!ready() || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return ::crypto_sign_verify_detached(bytes(signature), bytes(message), message.size(),
                                         bytes(publicKey)) == 0;
}

// Both strings are sized first so libsodium can write the pair into them; false when
// initialization failed.
bool makeKeyPair(std::string& publicKey, std::string& secretKey) {
    if (!ready())
        return false;
    publicKey.assign(crypto_sign_PUBLICKEYBYTES, '\0');
    secretKey.assign(crypto_sign_SECRETKEYBYTES, '\0');
    return ::crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

// Returns an empty string when libsodium is not ready or the secret key has the wrong length,
// otherwise the detached signature of crypto_sign_BYTES bytes.
std::string signMessage(const std::string& message, const std::string& secretKey) {
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    std::string sig(crypto_sign_BYTES, '\0');
    ::crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, bytes(message),
                           message.size(), bytes(secretKey));
    return sig;
}

} // namespace platform
