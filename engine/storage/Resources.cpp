/*
 * Maps a relative resource name to a file under the root folder and reads it. LoadText, LoadBytes
 * and Exists go through Find, which checks the name as text, resolves the root, then tries each
 * extension until one gives a regular file or is refused. The root setting is the state that
 * callers change, and a mutex guards it. Refusals are logged; a plain miss returns nothing,
 * quietly.
 */
#include "engine/storage/Resources.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kExtensions = {".json", ".txt", ".bytes", ""};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A function-local static is built on first use, so SetRoot and Root work even when called from
// another file's static initializers.
std::mutex& RootMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold RootMutex while using the returned reference; Root hands out a copy for that reason.
fs::path& RootSetting() {
    static fs::path root;
    return root;
}

/// The path as it may appear in a log line: control bytes shown as '?'.
std::string Printable(std::string_view path) {
    std::string text(path);
    for (char& c : text) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there
        // and would turn into '?' too.
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return text;
}

void Refuse(std::string_view path, std::string_view reason) {
    Log::Error(Format("Resources.Load: the path '{0}' is refused: {1}", Printable(path), reason));
}

/// Why a path cannot name a resource by its text alone; empty when it may.
std::string_view LexicalProblem(std::string_view path) {
    if (path.empty()) {
        return "it is empty";
    }
    if (path.find('\0') != std::string_view::npos) {
        return "it holds a NUL byte";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "it holds a backslash";
    }
    if (path.front() == '/') {
        return "it is absolute";
    }
    // Compares whole path components, so "a..b/c" passes, while "a/../b" is refused even though it
    // would stay inside.
    for (const fs::path& part : fs::path(path)) {
        if (part == "..") {
            return "it climbs out with '..'";
        }
    }
    return {};
}

// Compares component by component, not as text: with root "/p/assets", the file "/p/assets/a.txt"
// is inside, but "/p/assets2/a.txt" is not, because "assets2" differs from "assets".
bool IsInside(const fs::path& file, const fs::path& root) {
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end();
}

/// The resolved file of one candidate name. Every step is resolved on its own, so that a link
/// that leads out of the root is refused even when the rest of the path comes back into it.
std::optional<fs::path> Resolve(const fs::path& relative, const fs::path& realRoot, std::string_view path,
                                bool& refused) {
    fs::path walked = realRoot;
    fs::path real = realRoot;
    for (const fs::path& part : relative) {
        std::error_code error;
        walked /= part;
        // symlink_status looks at the link itself, so a dangling link passes here and is caught by
        // canonical below.
        if (!fs::exists(fs::symlink_status(walked, error))) {
            return std::nullopt;
        }
        real = fs::canonical(walked, error);
        if (error) {
            return std::nullopt;  // a dangling link: nothing there
        }
        if (!IsInside(real, realRoot)) {
            Refuse(path, "it leads outside the resource root");
            refused = true;
            return std::nullopt;
        }
    }
    std::error_code error;
    // A directory ends up here as not found, which lets Find go on to the next extension.
    return fs::is_regular_file(real, error) ? std::optional<fs::path>(real) : std::nullopt;
}

}  // namespace

// From "/p/build/bin" this tries "/p/build/bin/assets", "/p/build/assets", then "/p/assets". A
// relative folder ends the loop by becoming empty; an absolute one needs the root_path check,
// since the parent of "/" is "/" again.
fs::path Resources::FindAssetsAbove(const fs::path& folder) {
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code missing;
        if (fs::is_directory(at / "assets", missing)) {
            return at / "assets";
        }
        if (at == at.root_path()) {
            break;
        }
    }
    return {};
}

void Resources::SetRoot(const fs::path& root) {
    std::lock_guard lock(RootMutex());
    RootSetting() = root;
}

fs::path Resources::Root() {
    {
        std::lock_guard lock(RootMutex());
        if (!RootSetting().empty()) {
            return RootSetting();
        }
    }
    // Read again on each call that gets this far, whereas the folder found from the executable is
    // worked out once and kept.
    const char* fromEnv = std::getenv("ZEPHRIN_ASSETS");
    if (fromEnv != nullptr && *fromEnv != '\0') {
        return fs::path(fromEnv);
    }
    // The build tree sits below the project folder that holds "assets".
    static const fs::path beside = [] {
        std::error_code error;
        fs::path executable = fs::read_symlink("/proc/self/exe", error);
        return error ? fs::path() : FindAssetsAbove(executable.parent_path());
    }();
    return beside;
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (std::string_view problem = LexicalProblem(path); !problem.empty()) {
        Refuse(path, problem);
        return std::nullopt;
    }
    std::error_code error;
    // The root must be canonical as well: if it were reached through a link, the resolved files
    // would not start with it and would be refused. A root that does not exist ends here without a
    // log.
    fs::path realRoot = fs::canonical(Root(), error);
    if (error) {
        return std::nullopt;
    }
    for (std::string_view extension : kExtensions) {
        bool refused = false;
        auto found = Resolve(fs::path(std::string(path) + std::string(extension)), realRoot, path, refused);
        // A refusal ends the search, so it is logged once and a later extension cannot stand in. A
        // name that already has an extension still works: "a.json" is tried as "a.json.json",
        // "a.json.txt", "a.json.bytes", then "a.json".
        if (found || refused) {
            return found;
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    return Find(path).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<fs::path> file = Find(path);
    std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
    if (text && std::string_view(*text).starts_with(kByteOrderMark)) {
        text->erase(0, kByteOrderMark.size());
    }
    return text;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
    std::optional<fs::path> file = Find(path);
    std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace engine
