/*
 * Checks how a save snapshot is sealed into an encrypted blob bound to a player id, and how the
 * blob is opened again. The layout is "ZPHS", a version byte, a 16-byte IV, a 4-byte length, the
 * AES-256-CBC cipher text and a 32-byte HMAC-SHA256 tag over all that precedes it. HandSeal writes
 * the same layout without using Seal, which checks the format independently and allows content
 * that a snapshot could not produce. The damage tests alter a sealed blob and compare the reason
 * that opening returns. Keys come from static settings, so a test that changes them has to restore
 * them.
 */
#include "data/cloud/CloudSaveBlob.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <functional>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::string_view kPlayer = "player-7f3a";

CloudSaveSnapshot SampleSnapshot() {
    CloudSaveSnapshot snapshot;
    snapshot.Revision = 42;
    snapshot.ModifiedUnixSeconds = 1'700'000'123;
    snapshot.TotalPlayTimeSeconds = 3600.25f;
    // Values that are easy to lose in a text format: the lowest int, a number beyond 32 bits, a
    // fraction with no exact binary form, and text with quotes, a line break and non-ASCII
    // letters. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    snapshot.Values = {
        {"Gold", CryptoPlayerPrefsValueType::Int, -2147483647 - 1, 0, 0.0f, ""},
        {"Mileage", CryptoPlayerPrefsValueType::Long, 0, 9'000'000'000'123LL, 0.0f, ""},
        {"PersistentDayTime", CryptoPlayerPrefsValueType::Float, 0, 0, 0.1f, ""},
        {"Slot0_Paint", CryptoPlayerPrefsValueType::String, 0, 0, 0.0f, "Zelený \"lak\" \n ключ"},
    };
    return snapshot;
}

/// The blob layout written out by hand, independently of the sealing code.
Bytes HandSeal(std::string_view plain, std::string_view playerId, const Bytes& iv) {
    // Reads the settings in force, so a blob made here matches Seal only while both use the same
    // secrets.
    const auto& settings = CloudSaveBlob::Settings();
    uint8_t encryptionKey[32];
    uint8_t authenticationKey[32];
    unsigned int size = 0;
    // Each key is an HMAC of the player id under its own secret, so two players never share the
    // inputs of a key, and the two keys of one player differ as long as the secrets do.
    HMAC(EVP_sha256(), settings.encryptionSecret.data(), 32,
         reinterpret_cast<const uint8_t*>(playerId.data()), playerId.size(), encryptionKey, &size);
    HMAC(EVP_sha256(), settings.authenticationSecret.data(), 32,
         reinterpret_cast<const uint8_t*>(playerId.data()), playerId.size(), authenticationKey, &size);
    // CBC padding adds 1 to 16 bytes, so 16 spare bytes are enough: 15 bytes of text become 16 and
    // 16 become 32.
    Bytes cipher(plain.size() + 16);
    int written = 0;
    int last = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, encryptionKey, iv.data());
    EVP_EncryptUpdate(context, cipher.data(), &written, reinterpret_cast<const uint8_t*>(plain.data()),
                      static_cast<int>(plain.size()));
    // Writes the last padded block behind the output so far, hence the offset. Without this call
    // the cipher text would lack its end.
    EVP_EncryptFinal_ex(context, cipher.data() + written, &last);
    EVP_CIPHER_CTX_free(context);
    cipher.resize(static_cast<std::size_t>(written + last));
    // Sized up front: growing a five-byte vector trips a false -Warray-bounds in g++ 12 release builds.
    Bytes blob;
    // The 25 bytes ahead of the cipher text are 4 for the magic, 1 for the version, 16 for the IV
    // and 4 for the length; the 32 behind it are the tag.
    blob.reserve(25 + cipher.size() + 32);
    for (uint8_t byte : {'Z', 'P', 'H', 'S', '\x01'}) blob.push_back(byte);
    blob.insert(blob.end(), iv.begin(), iv.end());
    auto length = static_cast<uint32_t>(cipher.size());
    // Lowest byte first: a length of 16 is stored as 16, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<uint8_t>(length >> shift));
    blob.insert(blob.end(), cipher.begin(), cipher.end());
    uint8_t tag[32];
    // Has to come after the header, IV, length and cipher text are in place and before the tag is
    // appended, since it covers exactly those bytes.
    HMAC(EVP_sha256(), authenticationKey, 32, blob.data(), blob.size(), tag, &size);
    blob.insert(blob.end(), tag, tag + 32);
    return blob;
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. If sealing
// fails, the caller gets an empty blob.
Bytes Sealed(const CloudSaveSnapshot& snapshot = SampleSnapshot(), std::string_view playerId = kPlayer) {
    auto blob = CloudSaveBlob::Seal(snapshot, playerId);
    EXPECT_TRUE(blob.has_value());
    return blob.value_or(Bytes{});
}

TEST(CloudSaveBlobTest, SealedSnapshotOpensToTheSameSnapshotAndEveryBlobIsFresh) {
    CloudSaveSnapshot snapshot = SampleSnapshot();
    Bytes first = Sealed(snapshot);
    Bytes second = Sealed(snapshot);
    EXPECT_NE(first, second);  // a fresh IV for every seal
    for (const Bytes& blob : {first, second}) {
        CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot(blob, kPlayer);
        ASSERT_TRUE(opened.ok) << opened.reason;
        ASSERT_TRUE(opened.snapshot.has_value());
        EXPECT_EQ(*opened.snapshot, snapshot);
    }
}

TEST(CloudSaveBlobTest, SealedBlobFollowsTheStoredLayout) {
    Bytes blob = Sealed();
    ASSERT_GE(blob.size(), CloudSaveBlob::kMinimumSize);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "ZPHS");
    EXPECT_EQ(blob[4], 1);
    uint32_t length = blob[21] | (blob[22] << 8) | (blob[23] << 16) | (static_cast<uint32_t>(blob[24]) << 24);
    EXPECT_EQ(length % 16, 0u);
    // The 57 bytes around the cipher text are the 25 ahead of it and the 32 of the tag.
    EXPECT_EQ(length + 57, blob.size());

    // Opening what the hand-written layout produces proves both sides agree with the format, not
    // only with each other.
    Bytes iv(blob.begin() + 5, blob.begin() + 21);
    std::string plain = CloudSaveJson::SnapshotToText(SampleSnapshot());
    // With the IV copied from the sealed blob nothing random is left, so the two blobs must agree
    // in every byte, tag included.
    EXPECT_EQ(HandSeal(plain, kPlayer, iv), blob);
}

TEST(CloudSaveBlobTest, SmallestBlobOfOneCipherBlockOpens) {
    // Fifteen characters and one byte of padding fill a single block, so the size is 25 + 16 + 32
    // = 73. The text is not JSON, which does not matter here because TryOpen stops at the plain
    // text.
    Bytes blob = HandSeal("fifteen bytes!!", kPlayer, Bytes(16, 0x5c));
    ASSERT_EQ(blob.size(), 73u);
    CloudOpenResult opened = CloudSaveBlob::TryOpen(blob, kPlayer);
    ASSERT_TRUE(opened.ok) << opened.reason;
    EXPECT_EQ(opened.plainText, "fifteen bytes!!");
}

// The damage function edits a sealed blob in place, and the tag is not computed again afterwards.
struct OpenFailureCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string playerId;
    std::string reason;
};

// Rewrites only the length field at bytes 21 to 24, so the blob must hold at least 25 bytes. The
// cipher text and tag keep their size, which lets the stated and real lengths disagree.
void SetLength(Bytes& blob, uint32_t length) {
    for (int index = 0; index < 4; ++index) blob[21 + index] = static_cast<uint8_t>(length >> (8 * index));
}

class CloudSaveBlobOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(CloudSaveBlobOpenFailureTest, ReportsTheFirstBrokenRuleAndDeciphersNothing) {
    const OpenFailureCase& failure = GetParam();
    Bytes blob = Sealed();
    failure.damage(blob);
    engine::LogCapture log;
    CloudOpenResult opened = CloudSaveBlob::TryOpen(blob, failure.playerId);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.reason, failure.reason);
    EXPECT_TRUE(opened.plainText.empty());
    // Failure is reported through the returned reason alone.
    EXPECT_TRUE(log.Lines().empty());
}

const std::string kAuthFailed = "encrypted payload authentication failed";
const std::string kBadLength = "encrypted payload length is invalid";

// A blob of 72 bytes is one short of the smallest possible. The length 0xFFFFFFF0 is a multiple of
// 16, so a block-size check alone would accept it; one block short is also a multiple of 16 but
// does not match the blob's size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSaveBlobOpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"NoPlayerId", [](Bytes&) {}, "", "Cloud player ID is missing"},
        OpenFailureCase{"NoPlayerIdBeatsDamage", [](Bytes& b) { b.resize(3); }, "",
                        "Cloud player ID is missing"},
        OpenFailureCase{"Empty", [](Bytes& b) { b.clear(); }, "player-7f3a",
                        "encrypted payload is too short"},
        OpenFailureCase{"SeventyTwoBytes", [](Bytes& b) { b.resize(72); }, "player-7f3a",
                        "encrypted payload is too short"},
        OpenFailureCase{"WrongMagic", [](Bytes& b) { b[0] = 'X'; }, "player-7f3a",
                        "encrypted payload header is invalid"},
        OpenFailureCase{"MagicBeforeTag",
                        [](Bytes& b) {
                            // Breaks two rules at once: the header has to be reported because it
                            // is checked before the tag.
                            b[3] = 's';
                            b.back() ^= 1;
                        },
                        "player-7f3a", "encrypted payload header is invalid"},
        OpenFailureCase{"Version2", [](Bytes& b) { b[4] = 2; }, "player-7f3a",
                        "unsupported encrypted payload version 2"},
        OpenFailureCase{"Version255", [](Bytes& b) { b[4] = 255; }, "player-7f3a",
                        "unsupported encrypted payload version 255"},
        OpenFailureCase{"LengthZero", [](Bytes& b) { SetLength(b, 0); }, "player-7f3a", kBadLength},
        OpenFailureCase{"LengthNegative", [](Bytes& b) { SetLength(b, 0xFFFFFFF0u); }, "player-7f3a",
                        kBadLength},
        OpenFailureCase{"LengthNotABlockMultiple",
                        [](Bytes& b) { SetLength(b, static_cast<uint32_t>(b.size() - 57 - 1)); },
                        "player-7f3a", kBadLength},
        OpenFailureCase{"LengthOneBlockShort",
                        [](Bytes& b) { SetLength(b, static_cast<uint32_t>(b.size() - 57 - 16)); },
                        "player-7f3a", kBadLength},
        OpenFailureCase{"ByteAppended", [](Bytes& b) { b.push_back(0); }, "player-7f3a", kBadLength},
        OpenFailureCase{"OtherPlayer", [](Bytes&) {}, "player-7f3b", kAuthFailed},
        OpenFailureCase{"TagChanged", [](Bytes& b) { b[b.size() - 32] ^= 0x80; }, "player-7f3a", kAuthFailed},
        OpenFailureCase{"TagCutAndBlockMoved",
                        [](Bytes& b) {
                            // Removes the first cipher block and then stores the length that fits
                            // what is left. The frame is consistent again, so only the tag can
                            // reveal the change.
                            b.erase(b.begin() + 25, b.begin() + 41);
                            SetLength(b, static_cast<uint32_t>(b.size() - 57));
                        },
                        "player-7f3a", kAuthFailed}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(CloudSaveBlobTest, AnyChangedByteBeforeTheTagFailsAuthenticationUnlessAFrameCheckCatchesItFirst) {
    const Bytes blob = Sealed();
    for (std::size_t index = 0; index < blob.size(); ++index) {
        Bytes damaged = blob;
        damaged[index] ^= 0x01;
        // Applies to the IV, the cipher text and the tag itself, since the loop runs to the end of
        // the blob.
        std::string expected = kAuthFailed;
        if (index < 4)
            expected = "encrypted payload header is invalid";
        // Flipping the lowest bit turns version 1 into 0.
        if (index == 4)
            expected = "unsupported encrypted payload version 0";
        // A flip in byte 21 adds 1 and breaks the block multiple; in the next bytes it shifts the
        // length by 256, 65536 or 16777216, which no longer fits the blob's size.
        if (index >= 21 && index < 25)
            expected = kBadLength;
        EXPECT_EQ(CloudSaveBlob::TryOpen(damaged, kPlayer).reason, expected) << "byte " << index;
    }
}

TEST(CloudSaveBlobTest, SealRefusesAnEmptyPlayerId) {
    engine::LogCapture log;
    EXPECT_FALSE(CloudSaveBlob::Seal(SampleSnapshot(), "").has_value());
    // Sealing logs its refusal, whereas the failed opens above leave the log empty.
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CloudSaveStore.Seal: Cloud player ID is required."));
}

TEST(CloudSaveBlobTest, KeysAreBoundToThePlayerAndToBothSecrets) {
    auto first = CloudSaveBlob::DeriveKey("a");
    auto again = CloudSaveBlob::DeriveKey("a");
    auto other = CloudSaveBlob::DeriveKey("b");
    EXPECT_EQ(first.encryption, again.encryption);
    EXPECT_NE(first.encryption, other.encryption);
    EXPECT_NE(first.encryption, first.authentication);

    Bytes blob = Sealed();
    CloudSaveBlobSettings changed;
    // Only the authentication secret changes, so the encryption key is still right and the failure
    // comes from the tag.
    changed.authenticationSecret[0] ^= 1;
    CloudSaveBlob::SetSettings(changed);
    EXPECT_EQ(CloudSaveBlob::TryOpen(blob, kPlayer).reason, kAuthFailed);
    // Puts the default settings back for the tests that follow. The same blob then opens again, so
    // the changed secret alone caused the failure.
    CloudSaveBlob::SetSettings({});
    EXPECT_TRUE(CloudSaveBlob::TryOpen(blob, kPlayer).ok);
}

// An empty reason means that some reason must be given but its wording is not fixed.
struct SnapshotCase {
    const char* name;
    std::string plainText;
    std::string reason;
};

class CloudSaveBlobSnapshotTest : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(CloudSaveBlobSnapshotTest, AuthenticBlobWithBadContentIsRejectedWithItsReason) {
    // The tag and padding are valid, so opening gets as far as the content checks. A fixed IV is
    // enough because no test here compares two such blobs.
    Bytes blob = HandSeal(GetParam().plainText, kPlayer, Bytes(16, 7));
    engine::LogCapture log;
    CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot(blob, kPlayer);
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(opened.snapshot.has_value());
    if (GetParam().reason.empty()) {
        EXPECT_FALSE(opened.reason.empty());
    } else {
        EXPECT_EQ(opened.reason, GetParam().reason);
    }
    EXPECT_TRUE(log.Lines().empty());  // deciphered text is never logged
}

// The number 2147483648 is one above the largest int. A missing format version is read as 0, a
// missing and a null value list give the same reason, and a null entry is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSaveBlobSnapshotTest,
    ::testing::Values(
        SnapshotCase{"NotJson", "not json at all", ""}, SnapshotCase{"NotAnObject", "[1,2,3]", ""},
        SnapshotCase{"IntOutOfRange",
                     R"({"FormatVersion":1,"Values":[{"Key":"a","Type":0,"IntValue":2147483648}]})",
                     "member 'IntValue' is not a whole number in range"},
        SnapshotCase{"RevisionAsText", R"({"FormatVersion":1,"Revision":"7","Values":[]})",
                     "member 'Revision' is not a whole number in range"},
        SnapshotCase{"FormatVersion2", R"({"FormatVersion":2,"Values":[]})", "unsupported format version 2"},
        SnapshotCase{"NoFormatVersion", R"({"Values":[]})", "unsupported format version 0"},
        SnapshotCase{"ValuesMissing", R"({"FormatVersion":1,"Revision":3})", "values are missing"},
        SnapshotCase{"ValuesNull", R"({"FormatVersion":1,"Values":null})", "values are missing"},
        SnapshotCase{"NullValue", R"({"FormatVersion":1,"Values":[null]})", "value 0 has no key"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(CloudSaveBlobTest, EmptyDataIsNoCloudCopyYet) {
    // Empty data counts as success without a snapshot, although TryOpen calls it too short.
    // Callers therefore have to check the snapshot as well as ok.
    CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot({}, kPlayer);
    EXPECT_TRUE(opened.ok);
    EXPECT_FALSE(opened.snapshot.has_value());
}

TEST(CloudSaveBlobTest, NonFiniteFloatsSurviveTheTrip) {
    CloudSaveSnapshot snapshot = SampleSnapshot();
    // Index 2 is the float entry of the sample. JSON has no number for infinity, so the text form
    // has to carry it in another way.
    snapshot.Values[2].FloatValue = -std::numeric_limits<float>::infinity();
    CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot(Sealed(snapshot), kPlayer);
    ASSERT_TRUE(opened.ok) << opened.reason;
    EXPECT_EQ(opened.snapshot->Values[2].FloatValue, -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace zephrin
