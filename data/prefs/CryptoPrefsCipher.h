#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// The store's cipher: MD5 names, and AES-256-CBC with PKCS#7 padding under a key and IV derived from
/// a password with PBKDF2-HMAC-SHA1 (1000 iterations, 48 bytes: key then IV). The derivation is
/// costly, so each password's key material is derived once and kept for the life of the process.
/// Key material never leaves this class and is never logged.
class CryptoPrefsCipher {
public:
    using Salt = std::array<uint8_t, 13>;

    /// MD5 of the bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Hex(std::string_view bytes);
    /// Enciphers the bytes under the password; standard Base64 with padding.
    static std::string EncryptBytes(std::string_view plain, std::string_view password, const Salt& salt);
    /// Deciphers Base64 text under the password. On failure returns nothing and sets the reason
    /// ("not Base64", "wrong length", "wrong padding").
    static std::optional<std::string> DecryptBytes(std::string_view base64, std::string_view password,
                                                   const Salt& salt, std::string& reason);
    /// Forgets every derived key (the salt changed).
    static void ClearCache();
    /// How many passwords have key material derived.
    static std::size_t CachedPasswordCount();

    static std::string ToBase64(std::string_view bytes);
    /// Strict standard Base64 with padding; nothing for any other text.
    static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace zephrin
