/*
 * Enciphers bytes to Base64 text and back with AES-256-CBC, and makes the MD5 texts used as entry
 * names. Encrypting derives key and IV from the password, runs the cipher and encodes; decrypting
 * goes the other way and names the step that failed. Derived material stays in a static map that
 * has no lock and is looked up by password alone, so callers must stay on one thread and call
 * ClearCache when the salt changes. Input that does not decode gives nullopt, while a failing
 * library call throws.
 */
#include "data/prefs/CryptoPrefsCipher.h"

#include "data/prefs/Pbkdf2Sha1.h"

#include "engine/storage/PlayerPrefsFormat.h"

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

// One 48-byte derivation split in two: bytes 0..31 are the key and 32..47 the IV. The destructor
// wipes them with OPENSSL_cleanse, which the compiler may not drop as it could a plain memset of
// dying memory.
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

// The 1000 rounds run once per password; later calls return the kept material without looking at
// `salt`. The reference stays valid while the map grows, until ClearCache.
const KeyMaterial& Derive(std::string_view password, const CryptoPrefsCipher::Salt& salt) {
    auto& cache = Cache();
    if (auto found = cache.find(password); found != cache.end()) {
        return *found->second;
    }
    auto material = std::make_unique<KeyMaterial>();
    Pbkdf2HmacSha1(password, salt, kIterations, material->bytes);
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
    // Padding adds 1 to 16 bytes, so one extra block is always enough: 20 bytes in give 32 out, 32
    // give 48.
    out.resize(in.size() + kBlockSize);
    int written = 0;
    int finalWritten = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), target, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1) {
        throw std::runtime_error("cipher failed");
    }
    // The padding is checked here when decrypting. On failure the output is emptied, so no partly
    // deciphered text gets out.
    bool finished = EVP_CipherFinal_ex(context.get(), target + written, &finalWritten) == 1;
    out.resize(finished ? static_cast<std::size_t>(written + finalWritten) : 0);
    return finished;
}

// Bits beyond the last byte must be zero, so every byte string has one text: the last group of
// the text must be the one its bytes encode to.
bool EndsCanonically(std::string_view bytes, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    // The number of bytes in the last group of four characters: 16 bytes leave 1, while 15 leave a
    // full 3. "QR==" holds the byte 'A' plus a stray bit; 'A' encodes to "QQ==", so the text is
    // refused.
    std::size_t tail = bytes.size() % 3 == 0 ? 3 : bytes.size() % 3;
    return engine::PlayerPrefsFormat::Base64Encode(bytes.substr(bytes.size() - tail)) ==
           text.substr(text.size() - 4);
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
        // High half first, so 0x5a becomes "5a"; the 16 bytes of an MD5 give 32 digits.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

// Padding is always added, so even an empty input yields one 16-byte block, 24 Base64 characters.
std::string CryptoPrefsCipher::EncryptBytes(std::string_view plain, std::string_view password, const Salt& salt) {
    std::string cipherText;
    RunCipher(Derive(password, salt), true, plain, cipherText);
    return ToBase64(cipherText);
}

// `reason` is written only on failure. A returned value means that the padding fitted, which a
// wrong password can also produce by chance.
std::optional<std::string> CryptoPrefsCipher::DecryptBytes(std::string_view base64, std::string_view password,
                                                           const Salt& salt, std::string& reason) {
    auto cipherText = FromBase64(base64);
    if (!cipherText) {
        reason = "not Base64";
        return std::nullopt;
    }
    // Padded CBC output is at least one whole block, so other lengths are refused before the
    // costly derivation.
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

// Destroying the entries also wipes their bytes, and ends the life of references returned by
// Derive.
void CryptoPrefsCipher::ClearCache() { Cache().clear(); }

std::size_t CryptoPrefsCipher::CachedPasswordCount() { return Cache().size(); }

std::string CryptoPrefsCipher::ToBase64(std::string_view bytes) {
    return engine::PlayerPrefsFormat::Base64Encode(bytes);
}

std::optional<std::string> CryptoPrefsCipher::FromBase64(std::string_view text) {
    std::optional<std::string> bytes = engine::PlayerPrefsFormat::Base64Decode(text);
    if (!bytes || !EndsCanonically(*bytes, text)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zephrin
