#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zephrin {

/// PBKDF2 (RFC 2898) with HMAC-SHA1, into `out`: the same bytes as OpenSSL's PKCS5_PBKDF2_HMAC with
/// SHA-1. The store derives a key for every key it reads at start-up; OpenSSL's generic HMAC copies
/// its contexts at every iteration, which costs more than the hashing.
void Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                    std::span<uint8_t> out);

}  // namespace zephrin
