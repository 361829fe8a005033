// Digests and signatures through libgcrypt. Keys and signatures have the same bytes as
// elsewhere: a public key is the 32-byte point, a secret key the 32-byte seed followed by
// the public key, a signature R then S.
#include <windows.h>
// After windows.h: the system's random source.
#include <ntsecapi.h>

#include <gcrypt.h>

#include <mutex>

#include "platform/signing.h"

namespace platform {

namespace {

bool ready() {
    static const bool ok = [] {
        if (!::gcry_check_version(GCRYPT_VERSION))
            return false;
        // Keys live in ordinary memory here, as they do in the rest of the program.
        ::gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        ::gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ok;
}

// An s-expression, released whatever happens.
class Sexp {
public:
    Sexp() = default;
    explicit Sexp(gcry_sexp_t s) : s_(s) {}
    ~Sexp() { ::gcry_sexp_release(s_); }
    Sexp(const Sexp&) = delete;
    Sexp& operator=(const Sexp&) = delete;
    gcry_sexp_t* out() {
        ::gcry_sexp_release(s_);
        s_ = nullptr;
        return &s_;
    }
    gcry_sexp_t get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    // The data of the first element of the list named `token` inside this one.
    std::string data(const char* token) const {
        if (!s_)
            return {};
        Sexp part(::gcry_sexp_find_token(s_, token, 0));
        std::size_t n = 0;
        const char* d = part ? ::gcry_sexp_nth_data(part.get(), 1, &n) : nullptr;
        return d ? std::string(d, n) : std::string();
    }

private:
    gcry_sexp_t s_ = nullptr;
};

// A point may come with the 0x40 prefix of its compressed form.
std::string point(std::string q) {
    if (q.size() == kPublicKeyBytes + 1 && static_cast<unsigned char>(q[0]) == 0x40)
        q.erase(0, 1);
    return q;
}

// R and S are fixed-length little-endian strings; one shorter lost its leading zero bytes.
std::string fixed(std::string v) {
    if (v.size() < 32)
        v.insert(0, 32 - v.size(), '\0');
    return v;
}

bool messageData(const std::string& message, Sexp& data) {
    return ::gcry_sexp_build(data.out(), nullptr,
                             "(data (flags eddsa) (hash-algo sha512) (value %b))",
                             int(message.size()), message.data()) == 0;
}

} // namespace

std::string sha256(const std::string& data) {
    if (!ready())
        return {};
    std::string out(32, '\0');
    ::gcry_md_hash_buffer(GCRY_MD_SHA256, out.data(), data.data(), data.size());
    return out;
}

std::string sha256Of(const std::function<std::int64_t(char* into, std::size_t n)>& read) {
    gcry_md_hd_t md = nullptr;
    if (!ready() || ::gcry_md_open(&md, GCRY_MD_SHA256, 0) != 0)
        return {};
    std::string buffer(std::size_t{64} * 1024, '\0');
    std::string out;
    for (;;) {
        const std::int64_t n = read(buffer.data(), buffer.size());
        if (n < 0)
            break;
        if (n == 0) {
            const unsigned char* digest = ::gcry_md_read(md, GCRY_MD_SHA256);
            out.assign(reinterpret_cast<const char*>(digest), 32);
            break;
        }
        ::gcry_md_write(md, buffer.data(), static_cast<std::size_t>(n));
    }
    ::gcry_md_close(md);
    return out;
}

bool verifySignature(const std::string& message, const std::string& signature,
                     const std::string& publicKey) {
    if (!ready() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return false;
    Sexp key, sig, data;
    if (::gcry_sexp_build(key.out(), nullptr,
                          "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                          int(publicKey.size()), publicKey.data()) != 0 ||
        ::gcry_sexp_build(sig.out(), nullptr, "(sig-val (eddsa (r %b) (s %b)))", 32,
                          signature.data(), 32, signature.data() + 32) != 0 ||
        !messageData(message, data))
        return false;
    return ::gcry_pk_verify(sig.get(), data.get(), key.get()) == 0;
}

bool makeKeyPair(std::string& publicKey, std::string& secretKey) {
    if (!ready())
        return false;
    // The seed comes from the system's own random source: libgcrypt's key generation
    // gathers its entropy by polling the system, which can take a minute or more.
    std::string seed(kSecretKeyBytes - kPublicKeyBytes, '\0');
    if (!::RtlGenRandom(seed.data(), ULONG(seed.size())))
        return false;
    Sexp key;
    if (::gcry_sexp_build(key.out(), nullptr,
                          "(private-key (ecc (curve Ed25519) (flags eddsa) (d %b)))",
                          int(seed.size()), seed.data()) != 0)
        return false;
    gcry_ctx_t ctx = nullptr;
    if (::gcry_mpi_ec_new(&ctx, key.get(), nullptr) != 0)
        return false;
    // The point the seed makes, in its 32-byte encoding.
    gcry_mpi_t q = ::gcry_mpi_ec_get_mpi("q@eddsa", ctx, 1);
    ::gcry_ctx_release(ctx);
    if (!q)
        return false;
    unsigned int bits = 0;
    const void* bytes = ::gcry_mpi_get_opaque(q, &bits);
    const std::string encoded =
        point(bytes ? std::string(static_cast<const char*>(bytes), bits / 8) : std::string());
    ::gcry_mpi_release(q);
    if (encoded.size() != kPublicKeyBytes)
        return false;
    publicKey = encoded;
    secretKey = seed + encoded;
    return true;
}

std::string signMessage(const std::string& message, const std::string& secretKey) {
    if (!ready() || secretKey.size() != kSecretKeyBytes)
        return {};
    Sexp key, data, sig;
    if (::gcry_sexp_build(key.out(), nullptr,
                          "(private-key (ecc (curve Ed25519) (flags eddsa) (d %b)))", 32,
                          secretKey.data()) != 0 ||
        !messageData(message, data) || ::gcry_pk_sign(sig.out(), data.get(), key.get()) != 0)
        return {};
    const std::string r = sig.data("r"), s = sig.data("s");
    if (r.empty() || s.empty() || r.size() > 32 || s.size() > 32)
        return {};
    return fixed(r) + fixed(s);
}

} // namespace platform
