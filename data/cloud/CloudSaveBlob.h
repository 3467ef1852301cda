#pragma once

#include "data/cloud/CloudSaveRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The two built-in secrets of the sealed blob. They must stay the same for the life of the stored
/// blobs (cloud copies and the local apply journal and backup); set others only in tests.
struct CloudSaveBlobSettings {
    std::array<uint8_t, 32> encryptionSecret = {
        0x3c, 0x91, 0x5e, 0x07, 0xd2, 0x48, 0xaf, 0x16, 0x6b, 0xe0, 0x23, 0x9d, 0x74, 0x0a, 0xc5, 0x58,
        0x81, 0x3f, 0xb6, 0x2c, 0xe9, 0x14, 0x67, 0xd0, 0x4a, 0x93, 0x0e, 0x75, 0xbc, 0x29, 0xf4, 0x6d};
    std::array<uint8_t, 32> authenticationSecret = {
        0xa7, 0x12, 0xcd, 0x84, 0x39, 0xf6, 0x5b, 0x20, 0x9e, 0x43, 0x78, 0xe1, 0x0d, 0xb2, 0x65, 0x9a,
        0x2f, 0xd8, 0x51, 0x06, 0xeb, 0x7c, 0x34, 0xa9, 0x62, 0x1f, 0xc0, 0x8b, 0x57, 0xfe, 0x13, 0x4e};
};

/// The outcome of opening a blob. `plainText` holds deciphered progress: never log it.
struct CloudOpenResult {
    bool ok = false;
    std::string plainText;
    std::string reason;
};

/// The outcome of opening and decoding a cloud copy: ok without a snapshot when there was no data.
struct CloudSnapshotResult {
    bool ok = false;
    std::optional<CloudSaveSnapshot> snapshot;
    std::string reason;
};

/// The sealed form of a snapshot, bound to a player id:
///   "ZPHS" | version 1 | 16-byte random IV | ciphertext length L (int32 LE) |
///   AES-256-CBC/PKCS#7 ciphertext of the snapshot's UTF-8 JSON (L bytes) |
///   HMAC-SHA256 over everything before it (32 bytes)          -- total L + 57 bytes.
/// The encryption and authentication keys are HMAC-SHA256 of the player id under the two secrets.
/// The tag is checked, in constant time, before anything is deciphered. Keys, secrets and
/// deciphered text are never logged.
class CloudSaveBlob {
public:
    static constexpr std::size_t kHeaderSize = 25;
    static constexpr std::size_t kTagSize = 32;
    /// Header, one cipher block and the tag.
    static constexpr std::size_t kMinimumSize = 73;

    struct Keys {
        std::array<uint8_t, 32> encryption{};
        std::array<uint8_t, 32> authentication{};
        ~Keys();
    };

    static Keys DeriveKey(std::string_view playerId);
    /// Nothing, with "CloudSaveStore.Seal: Cloud player ID is required." logged, for an empty id
    /// (or a failure of the cipher library, also logged).
    static std::optional<std::vector<uint8_t>> Seal(const CloudSaveSnapshot& snapshot,
                                                    std::string_view playerId);
    /// Checks, in order: player id, size, magic, version, length, tag; then deciphers.
    static CloudOpenResult TryOpen(std::span<const uint8_t> blob, std::string_view playerId);
    /// Empty data is a success with no snapshot. Otherwise opens, decodes and validates.
    static CloudSnapshotResult TryOpenSnapshot(std::span<const uint8_t> data, std::string_view playerId);

    static void SetSettings(const CloudSaveBlobSettings& settings);
    static const CloudSaveBlobSettings& Settings();
};

}  // namespace zephrin
