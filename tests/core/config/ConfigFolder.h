#pragma once

#include "engine/storage/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zephrin::testing {

/// A fresh resource root holding a DB folder of test files; the default root comes back after.
class ConfigFolder {
public:
    ConfigFolder() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("zephrin-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "DB");
        engine::Resources::SetRoot(root_);
    }
    ~ConfigFolder() {
        engine::Resources::SetRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    /// Writes a file relative to the root ("DB/en.json").
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    /// A language file of the given id, language number and "key": "text" members.
    static std::string Language(int id, int language, const std::string& members) {
        return "{\"type\": \"LocalizationSharedMeta\", \"id\": " + std::to_string(id) + ", \"title\": \"t" +
               std::to_string(id) + "\", \"language\": " + std::to_string(language) + ", \"m_dictionary\": {" +
               members + "}}";
    }

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace zephrin::testing
