/*
 * Turns typed gets and sets into entries of the engine's plain preferences and back. A set hashes
 * the key, scrambles the value, enciphers it, stores the text and then announces the write; a get
 * runs those steps backwards into a ReadResult, from which Resolve picks the stored value or the
 * default. Flags, settings and memoised hashes sit in one static state, decoded entries and
 * listener lists in two more. Hash, scramble number and password all derive from the key text and
 * the settings, so a get has to run under the same settings and flags as the set that wrote the
 * entry.
 */
#include "data/prefs/CryptoPlayerPrefs.h"

#include "data/prefs/CryptoPrefsCipher.h"
#include "data/prefs/PrefsListenerList.h"
#include "data/prefs/Utf16Text.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"

#include <charconv>
#include <map>
#include <optional>
#include <unordered_map>

namespace zephrin {

namespace {

// Both maps are keyed by key text, and `std::less<>` lets them be searched with a string_view
// without building a string. `hashedKeys` also holds the password texts, because KeyPassword goes
// through HashKey. The scramble numbers include the version weight, so they go stale when the
// settings change.
struct StoreState {
    CryptoPlayerPrefsSettings settings;
    bool useRijndael = true;
    bool useXor = true;
    bool useReadCache = true;
    std::map<std::string, std::string, std::less<>> hashedKeys;
    std::map<std::string, uint32_t, std::less<>> scrambleNumbers;
};

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds it constructed.
StoreState& State() {
    static StoreState state;
    return state;
}

struct Listeners {
    PrefsListenerList<CryptoPlayerPrefs::KeyListener> read;
    PrefsListenerList<CryptoPlayerPrefs::KeyListener> write;
    PrefsListenerList<CryptoPlayerPrefs::DeleteListener> remove;
    PrefsListenerList<CryptoPlayerPrefs::Listener> removeAll;
    PrefsListenerList<CryptoPlayerPrefs::Listener> save;
};

Listeners& AllListeners() {
    static Listeners listeners;
    return listeners;
}

void LogKeyFailure(std::string_view operation, const std::string& key, std::string_view message) {
    engine::Log::Error(engine::Format("CryptoPlayerPrefs persistence notification failed during {0} for key '{1}': {2}",
                                      operation, key, message));
}

void LogFailure(std::string_view operation, std::string_view message) {
    engine::Log::Error(
        engine::Format("CryptoPlayerPrefs persistence notification failed during {0}: {1}", operation, message));
}

/// Calls one listener; a failure is logged and the remaining listeners still run.
template <typename Call, typename OnFailure>
void Guarded(const Call& call, const OnFailure& onFailure) {
    try {
        call();
    } catch (const std::exception& failure) {
        onFailure(failure.what());
    } catch (...) {
        onFailure("unknown failure");
    }
}

void NotifyKey(PrefsListenerList<CryptoPlayerPrefs::KeyListener>& list, std::string_view operation,
               const std::string& key, CryptoPlayerPrefsValueType type) {
    // Held in a local because the loop walks the object it points to, which must outlive the last
    // call.
    auto snapshot = list.Snapshot();
    for (const auto& entry : *snapshot) {
        Guarded([&] { entry.listener(key, type); },
                [&](std::string_view message) { LogKeyFailure(operation, key, message); });
    }
}

// Bit n of the mask is set only where bits n and n-1 of the number are both set: 6 (binary 110)
// gives 1100 & 0110 = 4.
uint32_t KeyMask(uint32_t scramble) { return (scramble << 1) & scramble; }

// Adds the mask, then XORs with the number. Unsigned arithmetic wraps instead of overflowing, so
// each of the 2^32 values has its own scrambled form. With c = 6 the mask is 4, and 5 becomes 9 ^
// 6 = 15.
int32_t ScrambleInt(int32_t value, uint32_t c) {
    return static_cast<int32_t>(c ^ (static_cast<uint32_t>(value) + KeyMask(c)));
}

// Undoes ScrambleInt in reverse order, XOR first and subtraction second: with c = 6, 15 ^ 6 = 9
// and 9 - 4 = 5. The two functions must change together, or stored numbers no longer read back.
int32_t UnscrambleInt(int32_t stored, uint32_t c) {
    return static_cast<int32_t>((static_cast<uint32_t>(stored) ^ c) - KeyMask(c));
}

// The same scramble on each UTF-16 unit, keeping the low 16 bits. Nothing is lost, because carries
// run only upwards: with c = 6, 0xFFFF + 4 = 0x10003, XOR 6 gives 0x10005, stored as 0x0005. The
// result can contain lone surrogates, so it travels on as raw little-endian bytes and not as
// UTF-8.
std::u16string ScrambleUnits(std::u16string units, uint32_t c) {
    for (auto& unit : units) {
        unit = static_cast<char16_t>((c ^ (KeyMask(c) + unit)) & 0xFFFF);
    }
    return units;
}

// Subtraction may go below zero and the mask brings it back into 16 bits: with c = 6, 0x0005 ^ 6 =
// 3, and 3 - 4 wraps to 0xFFFF, the unit it came from.
std::u16string UnscrambleUnits(std::u16string units, uint32_t c) {
    for (auto& unit : units) {
        unit = static_cast<char16_t>(((c ^ unit) - KeyMask(c)) & 0xFFFF);
    }
    return units;
}

/// What a get found: nothing stored, the decoded value, or an entry that does not decode.
enum class ReadKind { Absent, Value, Damaged };

// `value` counts only with kind Value and `reason` only with Damaged. A default-constructed result
// means Absent, which is why the readers return `{}` for a key that is not stored.
template <typename T>
struct ReadResult {
    ReadKind kind = ReadKind::Absent;
    T value{};
    std::string reason;
};

template <typename T>
ReadResult<T> Damaged(std::string reason) {
    return {ReadKind::Damaged, T{}, std::move(reason)};
}

/// The stored text's units: deciphered, or (unenciphered) Base64 of their little-endian bytes.
ReadResult<std::u16string> DecodeStored(const std::string& stored, const std::string& hashed) {
    std::optional<std::string> bytes;
    // Preset for the branch without the cipher, where FromBase64 gives no reason of its own;
    // DecryptBytes overwrites it whenever it fails.
    std::string reason = "not Base64";
    if (State().useRijndael) {
        bytes = CryptoPrefsCipher::DecryptBytes(stored, CryptoPlayerPrefs::KeyPassword(hashed), State().settings.salt,
                                                reason);
    } else {
        bytes = CryptoPrefsCipher::FromBase64(stored);
    }
    if (!bytes) {
        return Damaged<std::u16string>(reason);
    }
    auto units = Utf16Text::FromLittleEndianBytes(*bytes);
    if (!units) {
        return Damaged<std::u16string>("wrong length");
    }
    return {ReadKind::Value, std::move(*units), {}};
}

// Lookup by another type needs equal texts to hash equally; the standard guarantees that a string
// and a string_view of the same characters do.
struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

/// A decoded entry kept with the stored text it came from. A get compares the text stored now with
/// it and decodes again only when they differ, so every change underneath (a set, a delete, a reload
/// or another file opened, a cloud copy applied, a raw write of the plain preferences) is seen
/// without any hook into them. Decoding depends only on the stored text, the hashed key, the
/// settings and the cipher flag; the last two empty the cache when they change.
struct DecodedEntry {
    std::string stored;
    ReadResult<std::u16string> units;
};

using DecodedEntries = std::unordered_map<std::string, DecodedEntry, TransparentHash, std::equal_to<>>;

DecodedEntries& Decoded() {
    static DecodedEntries entries;
    return entries;
}

// Expects the caller to have checked that the entry exists, so its result is Value or Damaged,
// never Absent. Damaged results are cached as well, which spares deciphering a broken entry again
// on each get. The returned units are still scrambled.
ReadResult<std::u16string> DecodeUnits(const std::string& hashed) {
    std::string stored = engine::PlayerPrefs::GetString(hashed);
    if (!State().useReadCache) {
        return DecodeStored(stored, hashed);
    }
    auto& entries = Decoded();
    if (auto found = entries.find(hashed); found != entries.end() && found->second.stored == stored) {
        return found->second.units;
    }
    auto units = DecodeStored(stored, hashed);
    // Replaces an entry whose stored text has changed. `units` is copied here and not moved, as it
    // is also the return value.
    entries.insert_or_assign(hashed, DecodedEntry{std::move(stored), units});
    return units;
}

// The inverse of DecodeStored; the byte order, password and salt used here must match those used
// there.
std::string EncodeUnits(std::u16string_view units, const std::string& hashed) {
    std::string bytes = Utf16Text::ToLittleEndianBytes(units);
    if (State().useRijndael) {
        return CryptoPrefsCipher::EncryptBytes(bytes, CryptoPlayerPrefs::KeyPassword(hashed), State().settings.salt);
    }
    return CryptoPrefsCipher::ToBase64(bytes);
}

// Succeeds only when the number takes up the whole text: "12" parses, while "12a", " 12", an empty
// text and a number out of range for T all give nullopt.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Reads what WriteStringPath wrote, for longs, floats and strings alike; numbers are parsed from
// the text afterwards. Deciphering comes before unscrambling because the write scrambled first.
ReadResult<std::string> ReadStringPath(std::string_view key, const std::string& hashed) {
    if (!engine::PlayerPrefs::Has(hashed)) {
        return {};
    }
    auto units = DecodeUnits(hashed);
    if (units.kind != ReadKind::Value) {
        return Damaged<std::string>(units.reason);
    }
    if (State().useXor) {
        // DecodeUnits returned a copy, so unscrambling it in place leaves the cached units
        // untouched.
        units.value = UnscrambleUnits(std::move(units.value), CryptoPlayerPrefs::KeyScrambleNumber(key, hashed));
    }
    return {ReadKind::Value, Utf16Text::ToUtf8(units.value), {}};
}

// Ints have a path of their own, because SetInt scrambles the number and then writes it as text,
// while the string path scrambles the characters of the text. An entry written by SetInt therefore
// has to be read here. Without the cipher the number is a native int entry of the engine's
// preferences.
ReadResult<int32_t> ReadIntEntry(std::string_view key, const std::string& hashed) {
    if (!engine::PlayerPrefs::Has(hashed)) {
        return {};
    }
    int32_t stored = 0;
    if (State().useRijndael) {
        auto units = DecodeUnits(hashed);
        if (units.kind != ReadKind::Value) {
            return Damaged<int32_t>(units.reason);
        }
        auto number = ParseNumber<int32_t>(Utf16Text::ToUtf8(units.value));
        if (!number) {
            return Damaged<int32_t>("unparsable number");
        }
        stored = *number;
    } else {
        stored = engine::PlayerPrefs::GetInt(hashed);
    }
    int32_t value = State().useXor ? UnscrambleInt(stored, CryptoPlayerPrefs::KeyScrambleNumber(key, hashed)) : stored;
    return {ReadKind::Value, value, {}};
}

/// The value a get returns: the stored one (announced as read), else the default, logging damage.
template <typename T>
T Resolve(const ReadResult<T>& result, std::string_view operation, std::string_view key,
          CryptoPlayerPrefsValueType type, T defaultValue) {
    if (result.kind == ReadKind::Value) {
        // Only a decoded value is announced; a get that falls back to the default does not reach
        // the read listeners.
        NotifyKey(AllListeners().read, "read", std::string(key), type);
        return result.value;
    }
    if (result.kind == ReadKind::Damaged) {
        engine::Log::Error(engine::Format("CryptoPlayerPrefs.{0}: the stored value of key '{1}' does not decode ({2}); "
                                          "the default is used and the entry is left as it is.",
                                          operation, key, result.reason));
    }
    return defaultValue;
}

// Passes Absent and Damaged on unchanged, so Resolve can still tell a missing key from a broken
// entry. Text that decodes but is not a number of type T becomes Damaged.
template <typename T>
ReadResult<T> ParseStringPath(const ReadResult<std::string>& text) {
    if (text.kind != ReadKind::Value) {
        return {text.kind, T{}, text.reason};
    }
    auto number = ParseNumber<T>(text.value);
    if (!number) {
        return Damaged<T>("unparsable number");
    }
    return {ReadKind::Value, *number, {}};
}

void WriteStringPath(std::string_view key, std::string_view value, CryptoPlayerPrefsValueType type) {
    std::string hashed = CryptoPlayerPrefs::HashKey(key);
    std::u16string units = Utf16Text::FromUtf8(value);
    if (State().useXor) {
        units = ScrambleUnits(std::move(units), CryptoPlayerPrefs::KeyScrambleNumber(key, hashed));
    }
    // Stored before the listeners are told, so a write listener that reads the key back gets the
    // new value.
    engine::PlayerPrefs::SetString(hashed, EncodeUnits(units, hashed));
    NotifyKey(AllListeners().write, "write", std::string(key), type);
}

}  // namespace

void CryptoPlayerPrefs::SetInt(std::string_view key, int32_t value) {
    std::string hashed = HashKey(key);
    // Scrambling works on the number itself, before it becomes text; ReadIntEntry relies on this
    // by parsing first and unscrambling second.
    int32_t stored = State().useXor ? ScrambleInt(value, KeyScrambleNumber(key, hashed)) : value;
    if (State().useRijndael) {
        engine::PlayerPrefs::SetString(hashed, EncodeUnits(Utf16Text::FromUtf8(engine::ToText(stored)), hashed));
    } else {
        engine::PlayerPrefs::SetInt(hashed, stored);
    }
    NotifyKey(AllListeners().write, "write", std::string(key), CryptoPlayerPrefsValueType::Int);
}

void CryptoPlayerPrefs::SetLong(std::string_view key, int64_t value) {
    WriteStringPath(key, engine::ToText(value), CryptoPlayerPrefsValueType::Long);
}

// The value passes through decimal text, so what GetFloat returns depends on the digits ToText
// writes.
void CryptoPlayerPrefs::SetFloat(std::string_view key, float value) {
    WriteStringPath(key, engine::ToText(value), CryptoPlayerPrefsValueType::Float);
}

void CryptoPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    WriteStringPath(key, value, CryptoPlayerPrefsValueType::String);
}

int32_t CryptoPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Resolve(ReadIntEntry(key, HashKey(key)), "GetInt", key, CryptoPlayerPrefsValueType::Int, defaultValue);
}

int64_t CryptoPlayerPrefs::GetLong(std::string_view key, int64_t defaultValue) {
    auto result = ParseStringPath<int64_t>(ReadStringPath(key, HashKey(key)));
    return Resolve(result, "GetLong", key, CryptoPlayerPrefsValueType::Long, defaultValue);
}

float CryptoPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto result = ParseStringPath<float>(ReadStringPath(key, HashKey(key)));
    return Resolve(result, "GetFloat", key, CryptoPlayerPrefsValueType::Float, defaultValue);
}

std::string CryptoPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Resolve(ReadStringPath(key, HashKey(key)), "GetString", key, CryptoPlayerPrefsValueType::String,
                   std::string(defaultValue));
}

// Tests presence only: a damaged entry counts as present, although its get returns the default.
bool CryptoPlayerPrefs::HasKey(std::string_view key) { return engine::PlayerPrefs::Has(HashKey(key)); }

// The delete listeners run whether or not the key was stored.
void CryptoPlayerPrefs::DeleteKey(std::string_view key) {
    std::string hashed = HashKey(key);
    engine::PlayerPrefs::Delete(hashed);
    // Frees the decoded copy. The memoised hash can stay, since it depends on the key text and not
    // on the entry.
    Decoded().erase(hashed);
    std::string keyText(key);
    auto snapshot = AllListeners().remove.Snapshot();
    for (const auto& entry : *snapshot) {
        Guarded([&] { entry.listener(keyText); },
                [&](std::string_view message) { LogKeyFailure("delete", keyText, message); });
    }
}

namespace {
void NotifyPlain(PrefsListenerList<CryptoPlayerPrefs::Listener>& list, std::string_view operation) {
    auto snapshot = list.Snapshot();
    for (const auto& entry : *snapshot) {
        Guarded([&] { entry.listener(); }, [&](std::string_view message) { LogFailure(operation, message); });
    }
}
}  // namespace

void CryptoPlayerPrefs::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
    // The hash and scramble caches stay valid here, as they derive from key texts and settings and
    // not from stored entries.
    Decoded().clear();
    NotifyPlain(AllListeners().removeAll, "delete all");
}

bool CryptoPlayerPrefs::Save() {
    // Listeners run before the flush so that whatever they set is part of it. One that throws is
    // logged and does not prevent the flush.
    NotifyPlain(AllListeners().save, "save");
    return engine::PlayerPrefs::Save();
}

CryptoPlayerPrefs::ListenerHandle CryptoPlayerPrefs::AddReadListener(KeyListener listener) {
    return AllListeners().read.Add(std::move(listener));
}
CryptoPlayerPrefs::ListenerHandle CryptoPlayerPrefs::AddWriteListener(KeyListener listener) {
    return AllListeners().write.Add(std::move(listener));
}
CryptoPlayerPrefs::ListenerHandle CryptoPlayerPrefs::AddDeleteListener(DeleteListener listener) {
    return AllListeners().remove.Add(std::move(listener));
}
CryptoPlayerPrefs::ListenerHandle CryptoPlayerPrefs::AddDeleteAllListener(Listener listener) {
    return AllListeners().removeAll.Add(std::move(listener));
}
CryptoPlayerPrefs::ListenerHandle CryptoPlayerPrefs::AddSaveListener(Listener listener) {
    return AllListeners().save.Add(std::move(listener));
}
void CryptoPlayerPrefs::RemoveReadListener(ListenerHandle handle) { AllListeners().read.Remove(handle); }
void CryptoPlayerPrefs::RemoveWriteListener(ListenerHandle handle) { AllListeners().write.Remove(handle); }
void CryptoPlayerPrefs::RemoveDeleteListener(ListenerHandle handle) { AllListeners().remove.Remove(handle); }
void CryptoPlayerPrefs::RemoveDeleteAllListener(ListenerHandle handle) { AllListeners().removeAll.Remove(handle); }
void CryptoPlayerPrefs::RemoveSaveListener(ListenerHandle handle) { AllListeners().save.Remove(handle); }

// Entries already stored are not converted; they stay in the form they were written in, and
// reading them needs the flag they were written under.
void CryptoPlayerPrefs::SetUseRijndael(bool value) {
    State().useRijndael = value;
    Decoded().clear();
}
// The decoded entries need no clearing, because they hold units from before the unscrambling step,
// which runs again on each get.
void CryptoPlayerPrefs::SetUseXor(bool value) { State().useXor = value; }
bool CryptoPlayerPrefs::UseRijndael() { return State().useRijndael; }
bool CryptoPlayerPrefs::UseXor() { return State().useXor; }

void CryptoPlayerPrefs::SetUseReadCache(bool value) {
    State().useReadCache = value;
    Decoded().clear();
}
bool CryptoPlayerPrefs::UseReadCache() { return State().useReadCache; }

// The new settings must be in place before any key is used again, since the caches refill from
// them on demand.
void CryptoPlayerPrefs::SetSettings(const CryptoPlayerPrefsSettings& settings) {
    auto& state = State();
    state.settings = settings;
    state.hashedKeys.clear();
    state.scrambleNumbers.clear();
    Decoded().clear();
    // The cipher looks up derived keys by password alone, so without this a changed salt would go
    // on using material derived from the old one.
    CryptoPrefsCipher::ClearCache();
}

const CryptoPlayerPrefsSettings& CryptoPlayerPrefs::Settings() { return State().settings; }

// Each distinct text is hashed once and kept until SetSettings empties the map.
std::string CryptoPlayerPrefs::HashKey(std::string_view key) {
    auto& cache = State().hashedKeys;
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    return cache.emplace(std::string(key), CryptoPrefsCipher::Md5Hex(key)).first->second;
}

// The position factor makes the order of the characters count. For "1.0000" the sum is 1*49 + 2*46
// + (3+4+5+6)*48 = 1005, and times 9 gives 9045. Unsigned arithmetic keeps a long version text
// from overflowing a signed int.
int32_t CryptoPlayerPrefs::VersionWeight() {
    std::u16string units = Utf16Text::FromUtf8(State().settings.version);
    uint32_t sum = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        sum += static_cast<uint32_t>(i + 1) * units[i];
    }
    return static_cast<int32_t>(sum * 9u);
}

// The cache is looked up by `key` alone, so `hashedKey` must be HashKey(key); another value would
// be remembered under that key. The 32 hex digits add between 1536 and 3264, so with a weight of
// 9045 the number lies between 10581 and 12309.
uint32_t CryptoPlayerPrefs::KeyScrambleNumber(std::string_view key, std::string_view hashedKey) {
    auto& cache = State().scrambleNumbers;
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    uint32_t sum = static_cast<uint32_t>(VersionWeight());
    for (char16_t unit : Utf16Text::FromUtf8(hashedKey)) {
        sum += unit;
    }
    return cache.emplace(std::string(key), sum).first->second;
}

// The password is the MD5 text of the hashed key followed by the weight in decimal, for example 32
// hex digits and then "9045". Changing the version thus changes every password.
std::string CryptoPlayerPrefs::KeyPassword(std::string_view hashedKey) {
    return HashKey(std::string(hashedKey) + engine::ToText(VersionWeight()));
}

}  // namespace zephrin
