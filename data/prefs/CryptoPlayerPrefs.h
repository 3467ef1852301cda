#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zephrin {

/// The kind of value a store notification is about; also kept in the cloud-save records.
enum class CryptoPlayerPrefsValueType : int32_t { Int = 0, Long = 1, Float = 2, String = 3 };

/// The fixed inputs of the store's key derivation. Both must stay the same for the life of the stored
/// data: changing either makes every stored value unreadable. Set other values only in tests, before
/// anything is stored.
struct CryptoPlayerPrefsSettings {
    /// Six characters, a decimal number with four decimals.
    std::string version = "1.0000";
    std::array<uint8_t, 13> salt = {0x5a, 0x65, 0x70, 0x68, 0x72, 0x69, 0x6e, 0x2e, 0x50, 0x72, 0x65, 0x66, 0x73};
};

/// The game's progress store: typed entries over the engine's plain preferences, each key stored as
/// the MD5 of its text (32 lower-case hex digits), each value scrambled with a number derived from
/// the key and enciphered (AES-256-CBC, PKCS#7, Base64). Every write, read of a present key, delete,
/// delete-all and save is announced to listeners, which is how cloud save learns the progress keys.
/// Main thread only; only the listener lists may be swapped from elsewhere.
class CryptoPlayerPrefs {
public:
    using KeyListener = std::function<void(const std::string& key, CryptoPlayerPrefsValueType type)>;
    using DeleteListener = std::function<void(const std::string& key)>;
    using Listener = std::function<void()>;
    /// Returned by the Add...Listener calls; pass it to the matching Remove...Listener.
    using ListenerHandle = uint64_t;

    static void SetInt(std::string_view key, int32_t value);
    static void SetLong(std::string_view key, int64_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    /// A stored entry that cannot be decoded reads as the default, with an error logged.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Deletes every entry of the engine's preferences, plain settings included.
    static void DeleteAll();
    /// Tells the save listeners first, then flushes the engine's preferences; false when the flush failed.
    static bool Save();

    static ListenerHandle AddReadListener(KeyListener listener);
    static ListenerHandle AddWriteListener(KeyListener listener);
    static ListenerHandle AddDeleteListener(DeleteListener listener);
    static ListenerHandle AddDeleteAllListener(Listener listener);
    static ListenerHandle AddSaveListener(Listener listener);
    static void RemoveReadListener(ListenerHandle handle);
    static void RemoveWriteListener(ListenerHandle handle);
    static void RemoveDeleteListener(ListenerHandle handle);
    static void RemoveDeleteAllListener(ListenerHandle handle);
    static void RemoveSaveListener(ListenerHandle handle);

    /// Values are enciphered (default true).
    static void SetUseRijndael(bool value);
    /// Values are scrambled with the per-key number (default true).
    static void SetUseXor(bool value);
    static bool UseRijndael();
    static bool UseXor();
    /// Gets reuse the decoded value while the stored text is unchanged (default true). Off only to
    /// compare against decoding every time (tests, benchmarks); stored bytes are the same either way.
    static void SetUseReadCache(bool value);
    static bool UseReadCache();

    /// Replaces the derivation inputs and empties every cache (tests only; see CryptoPlayerPrefsSettings).
    static void SetSettings(const CryptoPlayerPrefsSettings& settings);
    static const CryptoPlayerPrefsSettings& Settings();

    /// The stored entry name of a key text: MD5 of its UTF-8 bytes, 32 lower-case hex digits. Cached.
    static std::string HashKey(std::string_view key);
    /// Sum of i times the UTF-16 code of the version's character i (1-based), times 9.
    static int32_t VersionWeight();
    /// Sum of the UTF-16 codes of the hashed key plus the version weight. Cached per key text.
    static uint32_t KeyScrambleNumber(std::string_view key, std::string_view hashedKey);
    /// The cipher password of a hashed key.
    static std::string KeyPassword(std::string_view hashedKey);

    /// Writes and reads back ints and floats under every flag combination, logs one line per check,
    /// deletes its keys, restores the flags and returns whether all checks passed.
    static bool SelfTest();
};

}  // namespace zephrin
