#include "data/prefs/Pbkdf2Sha1.h"

// The one-block SHA-1 calls (SHA1_Transform) are deprecated in OpenSSL 3 but kept; the generic
// digest interface has no way to hash a prepared block without its context copies.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace zephrin {

namespace {

constexpr std::size_t kBlock = 64;
constexpr std::size_t kDigest = 20;
using Digest = std::array<uint8_t, kDigest>;

/// SHA-1 state after one pad block, and the final block of a 20-byte message after it, padded once:
/// each HMAC half of an iteration is then a single compression.
struct HalfHash {
    SHA_CTX afterPad;

    void Finish(std::array<uint8_t, kBlock>& block, Digest& into) const {
        SHA_CTX state = afterPad;
        SHA1_Transform(&state, block.data());
        const uint32_t words[5] = {state.h0, state.h1, state.h2, state.h3, state.h4};
        for (std::size_t i = 0; i < 5; ++i) {
            into[4 * i] = static_cast<uint8_t>(words[i] >> 24);
            into[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
            into[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
            into[4 * i + 3] = static_cast<uint8_t>(words[i]);
        }
    }
};

}  // namespace

void Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                    std::span<uint8_t> out) {
    std::array<uint8_t, kBlock> key{};
    if (password.size() > kBlock) {
        SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key.data());
    } else {
        std::copy(password.begin(), password.end(), key.begin());
    }
    std::array<uint8_t, kBlock> innerPad{}, outerPad{};
    for (std::size_t i = 0; i < kBlock; ++i) {
        innerPad[i] = key[i] ^ 0x36;
        outerPad[i] = key[i] ^ 0x5c;
    }
    HalfHash inner{}, outer{};
    SHA1_Init(&inner.afterPad);
    SHA1_Update(&inner.afterPad, innerPad.data(), kBlock);
    SHA1_Init(&outer.afterPad);
    SHA1_Update(&outer.afterPad, outerPad.data(), kBlock);

    // A 20-byte message after a 64-byte pad: 0x80, zeros, then the length of 84 bytes in bits.
    std::array<uint8_t, kBlock> block{};
    block[kDigest] = 0x80;
    constexpr uint32_t kBits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<uint8_t>(kBits >> 8);
    block[kBlock - 1] = static_cast<uint8_t>(kBits);

    std::size_t written = 0;
    for (uint32_t index = 1; written < out.size(); ++index) {
        Digest u{};
        SHA_CTX first = inner.afterPad;
        SHA1_Update(&first, salt.data(), salt.size());
        const uint8_t counter[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                    static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
        SHA1_Update(&first, counter, sizeof counter);
        SHA1_Final(u.data(), &first);
        std::copy(u.begin(), u.end(), block.begin());
        outer.Finish(block, u);
        Digest sum = u;
        for (int i = 1; i < iterations; ++i) {
            std::copy(u.begin(), u.end(), block.begin());
            inner.Finish(block, u);
            std::copy(u.begin(), u.end(), block.begin());
            outer.Finish(block, u);
            for (std::size_t k = 0; k < kDigest; ++k) {
                sum[k] ^= u[k];
            }
        }
        const std::size_t n = std::min(kDigest, out.size() - written);
        std::copy_n(sum.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(written));
        written += n;
        OPENSSL_cleanse(sum.data(), sum.size());
        OPENSSL_cleanse(u.data(), u.size());
    }
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(innerPad.data(), innerPad.size());
    OPENSSL_cleanse(outerPad.data(), outerPad.size());
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
}

}  // namespace zephrin
