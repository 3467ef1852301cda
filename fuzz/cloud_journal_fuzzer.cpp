// What a start finds under the cloud keys of the plain preferences after an interrupted restore:
// the apply journal as stored text, as the blob behind the Base64, or as a snapshot sealed the way
// the journal is (so the replay applies fuzzed values), and the registry text. The preferences
// have no file open, so the flushes fail without writing anything.
#include "data/cloud/CloudSaveBlob.h"
#include "data/cloud/CloudSaveRecords.h"
#include "data/cloud/CloudSaveStore.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/prefs/CryptoPrefsCipher.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PlayerPrefsFormat.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace zephrin;

std::string Base64(std::string_view bytes) { return engine::PlayerPrefsFormat::Base64Encode(bytes); }

std::string SealedJournal(std::string_view snapshotText) {
    CloudDecoded<CloudSaveSnapshot> decoded = CloudSaveJson::SnapshotFromText(snapshotText);
    if (!decoded.record)
        return std::string(snapshotText);
    auto blob = CloudSaveBlob::Seal(*decoded.record, CloudSaveStore::kLocalRecoveryPlayerId);
    if (!blob)
        return {};
    return Base64(std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    std::string_view key = CloudSaveStore::kApplyJournalKey;
    std::string text;
    switch (input.selector % 5) {
        case 0: text = input.text; break;
        case 1: text = Base64(input.text); break;
        case 2: text = SealedJournal(input.text); break;
        case 3:  // a damaged journal leaves the backup to be tried
            engine::PlayerPrefs::SetString(CloudSaveStore::kApplyJournalKey, "damaged");
            key = CloudSaveStore::kBeforeApplyKey;
            text = SealedJournal(input.text);
            break;
        default:
            key = CloudSaveStore::kRegistryKey;
            text = input.text;
            break;
    }
    engine::PlayerPrefs::SetString(key, text);
    (void)CloudSaveStore::Initialize();
    (void)CloudSaveStore::BuildSnapshot();
    CloudSaveStore::Shutdown();
    CryptoPlayerPrefs::DeleteAll();
    // Applied snapshots bring keys of their own; their derived passwords must not pile up.
    CryptoPrefsCipher::ClearCache();
    return 0;
}
