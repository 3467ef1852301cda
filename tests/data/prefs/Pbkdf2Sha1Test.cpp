#include "data/prefs/Pbkdf2Sha1.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {
namespace {

std::vector<uint8_t> Reference(const std::string& password, const std::vector<uint8_t>& salt, int iterations,
                               std::size_t length) {
    std::vector<uint8_t> out(length);
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                                out.data()),
              1);
    return out;
}

std::vector<uint8_t> Derived(const std::string& password, const std::vector<uint8_t>& salt, int iterations,
                             std::size_t length) {
    std::vector<uint8_t> out(length);
    Pbkdf2HmacSha1(password, salt, iterations, out);
    return out;
}

// The store's form (a 32-digit password, a 13-byte salt, 1000 rounds, 48 bytes) and the edges
// around it: empty, a full pad block, a password longer than a block (hashed first), one round,
// lengths that end inside a block.
TEST(Pbkdf2Sha1Test, GivesOpenSslsBytes) {
    const std::vector<uint8_t> storeSalt = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9};
    struct Case {
        std::string password;
        std::vector<uint8_t> salt;
        int iterations;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"0cc175b9c0f1b6a831c399e269772661", storeSalt, 1000, 48},
        {"d41d8cd98f00b204e9800998ecf8427e", storeSalt, 1000, 48},
        {"", storeSalt, 1000, 48},
        {std::string(64, 'k'), storeSalt, 3, 48},
        {std::string(65, 'k'), storeSalt, 3, 48},
        {std::string(200, 'z'), {}, 2, 20},
        {"password", {'s', 'a', 'l', 't'}, 1, 20},
        {"password", {'s', 'a', 'l', 't'}, 4096, 25},
        {std::string("pass\0word", 9), {'s', 'a', 0, 't'}, 7, 61},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Derived(c.password, c.salt, c.iterations, c.length),
                  Reference(c.password, c.salt, c.iterations, c.length))
            << "password of " << c.password.size() << " bytes, " << c.iterations << " rounds";
    }
}

// RFC 6070's second vector, independent of the library: two rounds of "password" / "salt".
TEST(Pbkdf2Sha1Test, MatchesThePublishedVector) {
    const std::vector<uint8_t> expected = {0xea, 0x6c, 0x01, 0x4d, 0xc7, 0x2d, 0x6f, 0x8c, 0xcd, 0x1e,
                                           0xd9, 0x2a, 0xce, 0x1d, 0x41, 0xf0, 0xd8, 0xde, 0x89, 0x57};
    EXPECT_EQ(Derived("password", {'s', 'a', 'l', 't'}, 2, 20), expected);
}

}  // namespace
}  // namespace zephrin
