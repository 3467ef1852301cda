// The sealed cloud copy as the platform hands it back, and the snapshot and registry texts found
// inside a blob that opens (no fuzzer forges the seal, so those are fed in directly). A snapshot
// that is accepted must seal and open again to the same text.
#include "data/cloud/CloudSaveBlob.h"
#include "data/cloud/CloudSaveRecords.h"
#include "data/cloud/CloudSaveValidation.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <span>

namespace {

using namespace zephrin;

constexpr std::string_view kPlayer = "fuzz-player";

void Blob(std::string_view bytes) {
    auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot(span, kPlayer);
    if (!opened.ok && opened.reason.empty())
        std::abort();  // a refusal always says why
}

void Snapshot(std::string_view text) {
    CloudDecoded<CloudSaveSnapshot> decoded = CloudSaveJson::SnapshotFromText(text);
    if (!decoded.record) {
        if (decoded.reason.empty())
            std::abort();
        return;
    }
    if (!ValidateSnapshot(&*decoded.record, !decoded.listMissing))
        return;
    const std::string written = CloudSaveJson::SnapshotToText(*decoded.record);
    auto sealed = CloudSaveBlob::Seal(*decoded.record, kPlayer);
    if (!sealed)
        return;
    CloudSnapshotResult opened = CloudSaveBlob::TryOpenSnapshot(*sealed, kPlayer);
    if (!opened.ok || !opened.snapshot || CloudSaveJson::SnapshotToText(*opened.snapshot) != written)
        std::abort();
}

void Registry(std::string_view text) {
    CloudDecoded<CloudSaveRegistry> decoded = CloudSaveJson::RegistryFromText(text);
    if (!decoded.record)
        return;
    const std::string written = CloudSaveJson::RegistryToText(*decoded.record);
    CloudDecoded<CloudSaveRegistry> again = CloudSaveJson::RegistryFromText(written);
    if (!again.record || CloudSaveJson::RegistryToText(*again.record) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    switch (input.selector % 3) {
        case 0: Blob(input.text); break;
        case 1: Snapshot(input.text); break;
        default: Registry(input.text); break;
    }
    return 0;
}
