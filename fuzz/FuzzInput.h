#pragma once

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzzing {

/// The bytes as text; the first byte, when `withSelector`, picks the reader and is not part of it.
struct FuzzInput {
    FuzzInput(const uint8_t* data, std::size_t size, bool withSelector) {
        if (withSelector && size > 0) {
            selector = data[0];
            ++data;
            --size;
        }
        text = std::string_view(reinterpret_cast<const char*>(data), size);
    }
    uint8_t selector = 0;
    std::string_view text;
};

/// Keeps each input's log lines in memory and drops them with the input, so a run neither floods
/// standard error nor grows.
struct QuietLog {
    engine::LogCapture capture;
};

/// A fresh folder of its own under the system's temporary folder, removed at exit; for readers that
/// only read files.
inline const std::filesystem::path& ScratchFolder(std::string_view name) {
    struct Folder {
        std::filesystem::path path;
        explicit Folder(std::string_view folderName) {
            path = std::filesystem::temp_directory_path() /
                   (std::string(folderName) + "-" + std::to_string(static_cast<long long>(::getpid())));
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder(name);
    return folder.path;
}

}  // namespace fuzzing
