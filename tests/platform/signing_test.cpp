// Digests and signatures: known vectors, so every build's library gives the same bytes.
#include <gtest/gtest.h>

#include "common/ascii_text.h"
#include "platform/signing.h"
#include "support/update_test_key.h"

using namespace platform;

// Each vector is hashed whole and again through sha256Of's reader. The reader is given a buffer
// and its room and returns the count it wrote. This reader gives at most 1000 bytes a call, so the
// million-byte message takes 1000 calls, and it returns 0 once the message is used up.
TEST(Signing, Sha256Vectors) {
    struct Case {
        const char* label;
        std::string message, digest;
    };
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ToHex(sha256(c.message)), c.digest);
        // Piece by piece, in pieces that do not match the digest's blocks.
        std::size_t at = 0;
        const std::string streamed = sha256Of([&](char* into, std::size_t n) -> std::int64_t {
            // at never passes the message size, so the last call gives k = 0 and the empty message
            // gives 0 on the first call.
            const std::size_t k = std::min({n, std::size_t(1000), c.message.size() - at});
            c.message.copy(into, k, at);
            at += k;
            return std::int64_t(k);
        });
        EXPECT_EQ(ToHex(streamed), c.digest);
    }
    // The reader gives 10 bytes and then -1. A read failure after some input has been hashed makes
    // sha256Of return an empty string rather than a digest.
    int calls = 0;
    EXPECT_EQ(sha256Of([&](char*, std::size_t) -> std::int64_t { return ++calls == 1 ? 10 : -1; }),
              "");
}

TEST(Signing, Ed25519Vectors) {
    struct Case {
        const char* label;
        std::string seed, publicKey, message, signature;
    };
    const Case cases[] = {
        {"empty message", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701"
         "cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"one byte", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d"
         "0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"two bytes", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f7609"
         "84dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string secret = FromHex(c.seed + c.publicKey), message = FromHex(c.message);
        EXPECT_EQ(ToHex(signMessage(message, secret)), c.signature);
        EXPECT_TRUE(verifySignature(message, FromHex(c.signature), FromHex(c.publicKey)));
        std::string changed = FromHex(c.signature);
        // Flipping one bit of the signature, or appending a byte to the message, must each make
        // verification fail.
        changed[10] = char(changed[10] ^ 1);
        EXPECT_FALSE(verifySignature(message, changed, FromHex(c.publicKey)));
        EXPECT_FALSE(verifySignature(message + "x", FromHex(c.signature), FromHex(c.publicKey)));
    }
}

// Signs with the fixed test key pair from the support files, then checks fresh pairs from
// makeKeyPair on messages of 0 to 49 bytes.
TEST(Signing, TheUpdateKeyAndFreshPairs) {
    const std::string secret = FromHex(testsupport::kUpdateTestSecretKey);
    const std::string publicKey = FromHex(testsupport::kUpdateTestPublicKey);
    const std::string message = "#version=2008.8.1\r\n";
    const std::string signature = signMessage(message, secret);
    ASSERT_EQ(signature.size(), kSignatureBytes);
    EXPECT_TRUE(verifySignature(message, signature, publicKey));

    std::string pub, sec;
    ASSERT_TRUE(makeKeyPair(pub, sec));
    ASSERT_EQ(pub.size(), kPublicKeyBytes);
    ASSERT_EQ(sec.size(), kSecretKeyBytes);
    EXPECT_EQ(sec.substr(32), pub); // the seed, then the public key
    for (int i = 0; i < 50; ++i) {
        const std::string m(std::size_t(i), char('a' + i % 26));
        EXPECT_TRUE(verifySignature(m, signMessage(m, sec), pub)) << i;
    }
    // A signature made with the test secret key must not verify under a fresh, unrelated public
    // key.
    EXPECT_FALSE(verifySignature(message, signature, pub));

    // Sizes that are no key or signature.
    EXPECT_EQ(signMessage(message, secret.substr(1)), "");
    // A short signature or an over-long public key is refused by verifySignature as false, without
    // throwing.
    EXPECT_FALSE(verifySignature(message, signature.substr(1), publicKey));
    EXPECT_FALSE(verifySignature(message, signature, publicKey + "x"));
}
