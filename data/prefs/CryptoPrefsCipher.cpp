#include "data/prefs/CryptoPrefsCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace zephrin {

namespace {

constexpr int kIterations = 1000;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlockSize = 16;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct KeyMaterial {
    std::array<unsigned char, kKeySize + kIvSize> bytes{};
    ~KeyMaterial() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    const unsigned char* Key() const { return bytes.data(); }
    const unsigned char* Iv() const { return bytes.data() + kKeySize; }
};

std::map<std::string, std::unique_ptr<KeyMaterial>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<KeyMaterial>, std::less<>> cache;
    return cache;
}

const KeyMaterial& Derive(std::string_view password, const CryptoPrefsCipher::Salt& salt) {
    auto& cache = Cache();
    if (auto found = cache.find(password); found != cache.end()) {
        return *found->second;
    }
    auto material = std::make_unique<KeyMaterial>();
    int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), kIterations, EVP_sha1(),
                               static_cast<int>(material->bytes.size()), material->bytes.data());
    if (ok != 1) {
        throw std::runtime_error("key derivation failed");
    }
    return *cache.emplace(std::string(password), std::move(material)).first->second;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

/// Runs AES-256-CBC one way over the bytes; false when the final block does not unpad.
bool RunCipher(const KeyMaterial& material, bool encrypt, std::string_view in, std::string& out) {
    Context context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, material.Key(),
                                      material.Iv(), encrypt ? 1 : 0) != 1) {
        throw std::runtime_error("cipher set-up failed");
    }
    out.resize(in.size() + kBlockSize);
    int written = 0;
    int finalWritten = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), target, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1) {
        throw std::runtime_error("cipher failed");
    }
    bool finished = EVP_CipherFinal_ex(context.get(), target + written, &finalWritten) == 1;
    out.resize(finished ? static_cast<std::size_t>(written + finalWritten) : 0);
    return finished;
}

int AlphabetIndex(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string CryptoPrefsCipher::Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string CryptoPrefsCipher::EncryptBytes(std::string_view plain, std::string_view password, const Salt& salt) {
    std::string cipherText;
    RunCipher(Derive(password, salt), true, plain, cipherText);
    return ToBase64(cipherText);
}

std::optional<std::string> CryptoPrefsCipher::DecryptBytes(std::string_view base64, std::string_view password,
                                                           const Salt& salt, std::string& reason) {
    auto cipherText = FromBase64(base64);
    if (!cipherText) {
        reason = "not Base64";
        return std::nullopt;
    }
    if (cipherText->empty() || cipherText->size() % kBlockSize != 0) {
        reason = "wrong length";
        return std::nullopt;
    }
    std::string plain;
    if (!RunCipher(Derive(password, salt), false, *cipherText, plain)) {
        reason = "wrong padding";
        return std::nullopt;
    }
    return plain;
}

void CryptoPrefsCipher::ClearCache() { Cache().clear(); }

std::size_t CryptoPrefsCipher::CachedPasswordCount() { return Cache().size(); }

std::string CryptoPrefsCipher::ToBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (std::size_t n = 0; n < 3; ++n) {
            group = (group << 8) | (n < count ? static_cast<unsigned char>(bytes[i + n]) : 0u);
        }
        for (std::size_t n = 0; n < 4; ++n) {
            text += n <= count ? kAlphabet[(group >> (18 - 6 * n)) & 0x3F] : '=';
        }
    }
    return text;
}

std::optional<std::string> CryptoPrefsCipher::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 3] == '=' && text[i + 2] == '=') : 0;
        uint32_t group = 0;
        for (std::size_t n = 0; n < 4; ++n) {
            int index = n < 4 - padding ? AlphabetIndex(text[i + n]) : 0;
            if (index < 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<uint32_t>(index);
        }
        // Bits beyond the last byte must be zero, so every byte string has one text.
        uint32_t spareMask = padding == 2 ? 0xFFFFu : padding == 1 ? 0xFFu : 0u;
        if ((group & spareMask) != 0) {
            return std::nullopt;
        }
        for (std::size_t n = 0; n < 3 - padding; ++n) {
            bytes += static_cast<char>((group >> (16 - 8 * n)) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace zephrin
