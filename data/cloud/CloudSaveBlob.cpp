/*
 * Turns a snapshot into an enciphered, authenticated byte blob tied to a player id, and back.
 * Sealing goes from JSON text through key derivation and the cipher to the frame, and computes the
 * tag last; opening checks the frame and the tag before it deciphers, decodes and validates. Both
 * directions derive their keys from the same process-wide settings, so a blob opens only under the
 * id and secrets that sealed it. Sealing reports failure as an empty optional, opening as a reason
 * string.
 */
#include "data/cloud/CloudSaveBlob.h"

#include "data/cloud/CloudSaveValidation.h"
#include "engine/log/Log.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace zephrin {

namespace {

constexpr std::array<uint8_t, 4> kMagic = {'Z', 'P', 'H', 'S'};
constexpr uint8_t kVersion = 1;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlockSize = 16;
// The offsets follow from the field sizes: 4 magic bytes and 1 version byte put the IV at 5, its
// 16 bytes put the length at 21, and the 4 length bytes end the header at 25, which is
// kHeaderSize.
constexpr std::size_t kIvOffset = 5;
constexpr std::size_t kLengthOffset = 21;

CloudSaveBlobSettings& MutableSettings() {
    static CloudSaveBlobSettings settings;
    return settings;
}

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

/// Wipes the bytes it holds when it goes, so deciphered or plain progress does not linger.
struct SecretBytes {
    std::vector<uint8_t> bytes;
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Writes 32 bytes to out, so the caller must provide that much room.
bool Hmac(std::span<const uint8_t> key, std::span<const uint8_t> data, uint8_t* out) {
    unsigned int size = 0;
    return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out,
                &size) != nullptr &&
           size == 32;
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// AES-256-CBC with PKCS#7 one way; false when the library fails or the padding is wrong.
bool RunCipher(bool encrypt, const std::array<uint8_t, 32>& key, const uint8_t* iv,
               std::span<const uint8_t> in, std::vector<uint8_t>& out) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1) {
        return false;
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough: 32 bytes in become 48 out.
    out.resize(in.size() + kBlockSize);
    int written = 0;
    int last = 0;
    // Final appends the last block after the bytes Update wrote; when deciphering, it is also the
    // step that detects wrong padding.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
        // A failed run may already have written plain text here, and clear() alone would leave
        // those bytes in memory.
        OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        return false;
    }
    // Cuts the spare room off: enciphering 20 bytes writes 16 in Update and 16 in Final, so 32
    // remain.
    out.resize(static_cast<std::size_t>(written + last));
    return true;
}

void AppendLength(std::vector<uint8_t>& blob, uint32_t length) {
    // Lowest byte first: a length of 272 (0x110) is stored as 10 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<uint8_t>(length >> shift));
}

// Reads up to index 24, so the blob must already have passed the minimum size check. Going through
// int32_t makes a length with its top bit set negative, which CheckFrame then rejects.
int64_t ReadLength(std::span<const uint8_t> blob) {
    uint32_t raw = 0;
    for (int index = 3; index >= 0; --index)
        raw = (raw << 8) | blob[kLengthOffset + static_cast<std::size_t>(index)];
    return static_cast<int32_t>(raw);
}

CloudOpenResult OpenFailure(std::string reason) {
    return {false, {}, std::move(reason)};
}

/// The size, magic, version and length checks, in that order; empty when the frame is sound.
std::string CheckFrame(std::span<const uint8_t> blob) {
    // Must come first, because the later checks read fixed offsets without testing the size.
    if (blob.size() < CloudSaveBlob::kMinimumSize)
        return "encrypted payload is too short";
    if (!std::equal(kMagic.begin(), kMagic.end(), blob.begin()))
        return "encrypted payload header is invalid";
    if (blob[4] != kVersion)
        return "unsupported encrypted payload version " + std::to_string(blob[4]);
    int64_t length = ReadLength(blob);
    // The length must account for the blob exactly: 48 ciphertext bytes need a blob of 105, so
    // both cut and extended blobs fail. The sum is done in 64 bits and cannot overflow.
    if (length <= 0 || length % static_cast<int64_t>(kBlockSize) != 0 ||
        length + static_cast<int64_t>(CloudSaveBlob::kHeaderSize + CloudSaveBlob::kTagSize) !=
            static_cast<int64_t>(blob.size())) {
        return "encrypted payload length is invalid";
    }
    return {};
}

}  // namespace

CloudSaveBlob::Keys::~Keys() {
    OPENSSL_cleanse(encryption.data(), encryption.size());
    OPENSSL_cleanse(authentication.data(), authentication.size());
}

CloudSaveBlob::Keys CloudSaveBlob::DeriveKey(std::string_view playerId) {
    Keys keys;
    const auto& settings = Settings();
    // The result depends only on the id and the secrets, so the blob carries no key material and
    // opening derives the same pair again.
    bool ok = Hmac(settings.encryptionSecret, Bytes(playerId), keys.encryption.data()) &&
              Hmac(settings.authenticationSecret, Bytes(playerId), keys.authentication.data());
    if (!ok)
        engine::Log::Error("CloudSaveStore.DeriveKey: key derivation failed.");
    return keys;
}

std::optional<std::vector<uint8_t>> CloudSaveBlob::Seal(const CloudSaveSnapshot& snapshot,
                                                        std::string_view playerId) {
    if (playerId.empty()) {
        engine::Log::Error("CloudSaveStore.Seal: Cloud player ID is required.");
        return std::nullopt;
    }
    SecretBytes plain;
    std::string text = CloudSaveJson::SnapshotToText(snapshot);
    plain.bytes.assign(text.begin(), text.end());
    // SecretBytes wipes only its own copy, so the JSON string is wiped separately.
    OPENSSL_cleanse(text.data(), text.size());
    Keys keys = DeriveKey(playerId);
    std::array<uint8_t, kIvSize> iv{};
    std::vector<uint8_t> cipher;
    // A fresh IV makes two seals of the same snapshot differ. If the random bytes fail, the cipher
    // does not run.
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1 ||
        !RunCipher(true, keys.encryption, iv.data(), plain.bytes, cipher)) {
        engine::Log::Error("CloudSaveStore.Seal: the snapshot could not be enciphered.");
        return std::nullopt;
    }
    std::vector<uint8_t> blob(kMagic.begin(), kMagic.end());
    blob.push_back(kVersion);
    blob.insert(blob.end(), iv.begin(), iv.end());
    AppendLength(blob, static_cast<uint32_t>(cipher.size()));
    blob.insert(blob.end(), cipher.begin(), cipher.end());
    // Room for the tag is made before the span and pointer below are taken, since growing the
    // vector later could move its buffer. The HMAC covers all but these last 32 bytes.
    blob.resize(blob.size() + kTagSize);
    if (!Hmac(keys.authentication, std::span(blob).first(blob.size() - kTagSize),
              blob.data() + blob.size() - kTagSize)) {
        engine::Log::Error("CloudSaveStore.Seal: the snapshot could not be authenticated.");
        return std::nullopt;
    }
    return blob;
}

CloudOpenResult CloudSaveBlob::TryOpen(std::span<const uint8_t> blob, std::string_view playerId) {
    if (playerId.empty())
        return OpenFailure("Cloud player ID is missing");
    if (std::string problem = CheckFrame(blob); !problem.empty())
        return OpenFailure(std::move(problem));
    Keys keys = DeriveKey(playerId);
    std::size_t signedSize = blob.size() - kTagSize;
    std::array<uint8_t, kTagSize> tag{};
    // The header is signed along with the ciphertext, so a changed IV fails here as well. Another
    // player's id gives another key and also ends here, before the cipher runs.
    if (!Hmac(keys.authentication, blob.first(signedSize), tag.data()) ||
        CRYPTO_memcmp(tag.data(), blob.data() + signedSize, kTagSize) != 0) {
        return OpenFailure("encrypted payload authentication failed");
    }
    SecretBytes plain;
    if (!RunCipher(false, keys.encryption, blob.data() + kIvOffset,
                   blob.subspan(kHeaderSize, signedSize - kHeaderSize), plain.bytes)) {
        return OpenFailure("encrypted payload could not be deciphered");
    }
    // The local buffer is wiped on return, but the returned string is a separate copy that the
    // caller has to wipe, as TryOpenSnapshot does.
    return {true, std::string(plain.bytes.begin(), plain.bytes.end()), {}};
}

CloudSnapshotResult CloudSaveBlob::TryOpenSnapshot(std::span<const uint8_t> data, std::string_view playerId) {
    // Tested before TryOpen, which would reject empty data as too short.
    if (data.empty())
        return {true, std::nullopt, {}};
    CloudOpenResult opened = TryOpen(data, playerId);
    if (!opened.ok)
        return {false, std::nullopt, std::move(opened.reason)};
    auto decoded = CloudSaveJson::SnapshotFromText(opened.plainText);
    // Wiped before the checks below, so their early returns leave no deciphered text behind.
    OPENSSL_cleanse(opened.plainText.data(), opened.plainText.size());
    if (!decoded.record)
        return {false, std::nullopt, std::move(decoded.reason)};
    CloudSaveStatus valid = ValidateSnapshot(&*decoded.record, !decoded.listMissing);
    if (!valid)
        return {false, std::nullopt, std::move(valid.reason)};
    return {true, std::move(decoded.record), {}};
}

// Takes effect at the next key derivation; blobs sealed under other secrets then fail
// authentication.
void CloudSaveBlob::SetSettings(const CloudSaveBlobSettings& settings) {
    MutableSettings() = settings;
}

const CloudSaveBlobSettings& CloudSaveBlob::Settings() {
    return MutableSettings();
}

}  // namespace zephrin
