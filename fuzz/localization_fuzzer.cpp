// The localisation header and the language files. A language file is read in memory as start-up
// reads one; the header, and a language file the header lists, go through the configuration
// manager, which only reads packaged resources, so those sit in a folder of their own.
#include "core/config/LocalizationSharedMeta.h"
#include "core/config/SharedConfigManager.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Resources.h"
#include "fuzz/FuzzInput.h"

#include <fstream>

namespace {

using zephrin::LocalizationSharedMeta;
using zephrin::SharedConfigManager;

constexpr std::string_view kHeader = R"([{"url": "en.json", "crc32": ""}])";
constexpr std::string_view kLanguage =
    R"({"type": "LocalizationSharedMeta", "id": 1, "title": "English", "language": 10,
        "m_dictionary": {"settings": "SETTINGS", "race": "RACE"}})";

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void InMemory(std::string_view text) {
    auto json = engine::BoundedJson::Parse(text, "DB/en.json", engine::JsonFileKind::PackagedTable,
                                           "SharedConfigManager");
    if (!json)
        return;
    if (auto meta = LocalizationSharedMeta::FromJson(*json, "DB/en.json")) {
        meta->Loaded();
        (void)meta->Get("settings");
        (void)meta->Get("");
    }
}

void ThroughManager(std::string_view header, std::string_view language) {
    const std::filesystem::path& root = fuzzing::ScratchFolder("zephrin-localization-fuzz");
    std::filesystem::create_directories(root / "DB");
    Write(root / "DB" / "localization_header.json", header);
    Write(root / "DB" / "en.json", language);
    engine::Resources::SetRoot(root);
    SharedConfigManager::ResetInstance();
    (void)SharedConfigManager::Instance();
    SharedConfigManager::ResetInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    switch (input.selector % 3) {
        case 0: InMemory(input.text); break;
        case 1: ThroughManager(input.text, kLanguage); break;
        default: ThroughManager(kHeader, input.text); break;
    }
    return 0;
}
