/*
 * Turns JSON text or files into nlohmann trees under a byte limit and a nesting limit, and reports
 * failure as an empty optional plus a fragment of a sentence saying why. File reads go through
 * ReadTextQuietly, which checks the size and sorts the failures; parses go through ParseLimited,
 * which drives DepthLimitedSax over the text. The functions around these two differ mainly in who
 * reports: the quiet forms hand the reason back, the others log it. Fragments such as "is not
 * valid JSON (...)" start with a verb because the log line puts them after the file's name.
 */
#include "engine/storage/BoundedJson.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

/// Builds the tree as nlohmann's own parser does, but stops at the first level too deep.
template <typename JsonType>
class DepthLimitedSax {
public:
    // The builder writes into root through a reference, so root has to outlive this object.
    DepthLimitedSax(JsonType& root, std::size_t maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    // Scalars and keys leave the depth alone, so a text that is just a number parses even with a
    // maximum depth of 0.
    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(typename JsonType::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(typename JsonType::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(typename JsonType::number_float_t value, const typename JsonType::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(typename JsonType::string_t& value) { return dom_.string(value); }
    bool binary(typename JsonType::binary_t& value) { return dom_.binary(value); }
    bool key(typename JsonType::string_t& value) { return dom_.key(value); }
    // Enter has to come first: its false short-circuits the call, so the builder never opens a
    // container one level too deep.
    bool start_object(std::size_t size) { return Enter() && dom_.start_object(size); }
    bool end_object() {
        // Undoes the increment of the matching start, so siblings do not add up: "[[],[]]" reaches
        // depth 2, not 3.
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return Enter() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // Keeps the library's message for ParseLimited to quote. A number too large for a double
        // arrives here as well as bad syntax.
        error_ = error.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::string& error() const { return error_; }

private:
    bool Enter() {
        // Counts before comparing: with a limit of 64 the 64th open container passes and the 65th
        // sets the flag. The count is not taken back on refusal, because the parser stops at the
        // first callback that returns false.
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<JsonType> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

/// The tree of the text, or nothing with the reason in `problem` ("is not valid JSON (...)").
/// `byLimit` tells a refusal by the size or depth limit from a text that is not JSON.
template <typename JsonType>
std::optional<JsonType> ParseLimited(std::string_view text, JsonLimits limits, std::string& problem,
                                     bool* byLimit = nullptr) {
    if (byLimit != nullptr) {
        *byLimit = false;
    }
    // A text of exactly maxBytes passes.
    if (text.size() > limits.maxBytes) {
        problem = Format("is {0} bytes, more than the limit of {1}", text.size(), limits.maxBytes);
        if (byLimit != nullptr) {
            *byLimit = true;
        }
        return std::nullopt;
    }
    JsonType root;
    DepthLimitedSax<JsonType> sax(root, limits.maxDepth);
    bool parsed = false;
    try {
        parsed = JsonType::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& error) {  // allocation failures, and anything the library adds later
        // byLimit stays false here, so ParseWithinLogged hands this reason back through notJson as
        // it does a syntax error.
        problem = Format("cannot be parsed ({0})", error.what());
        return std::nullopt;
    }
    // Tested before parsed: a callback returning false ends sax_parse without a call to
    // parse_error, so this case would otherwise be reported as invalid JSON with an empty reason.
    if (sax.tooDeep()) {
        if (byLimit != nullptr) {
            *byLimit = true;
        }
        // The depth given is where parsing stopped, not that of the whole text: a thousand nested
        // lists still read as 65 against a limit of 64.
        problem =
            Format("nests {0} levels deep, more than the limit of {1}", limits.maxDepth + 1, limits.maxDepth);
        return std::nullopt;
    }
    if (!parsed) {
        problem = Format("is not valid JSON ({0})", sax.error());
        return std::nullopt;
    }
    // The JSON text "null" ends here too, as an optional holding a null value, which is not the
    // same as the empty one.
    return root;
}

// Logs the reason from ParseLimited, whatever its kind, and drops it; the caller learns only that
// there is no tree.
template <typename JsonType>
std::optional<JsonType> ParseLogged(std::string_view text, std::string_view name, JsonLimits limits,
                                    std::string_view context) {
    std::string problem;
    std::optional<JsonType> root = ParseLimited<JsonType>(text, limits, problem);
    if (!root) {
        Log::Error(Format("{0}: the file '{1}' {2}; it is not read", context, name, problem));
    }
    return root;
}

/// Logs only a refusal by the limits; a text that is not JSON is left to the reader's own words.
template <typename JsonType>
std::optional<JsonType> ParseWithinLogged(std::string_view text, std::string_view name, JsonLimits limits,
                                          std::string_view context, std::string& notJson) {
    // A reason left from an earlier call would make a success or an already logged refusal look
    // like a syntax failure.
    notJson.clear();
    std::string problem;
    bool byLimit = false;
    std::optional<JsonType> root = ParseLimited<JsonType>(text, limits, problem, &byLimit);
    if (!root && byLimit) {
        Log::Error(Format("{0}: the file '{1}' {2}; it is not read", context, name, problem));
    } else if (!root) {
        notJson = std::move(problem);
    }
    return root;
}

/// Reads to the end, but never more than one byte past the limit: the file may grow after its size
/// was taken. False on a read error.
bool ReadAtMost(std::ifstream& in, std::size_t expected, std::size_t limit, std::string& text) {
    constexpr std::size_t kChunk = 64 * 1024;
    // The expected size only guides the allocation. The loop goes by what is really read, so a
    // file that shrank gives a shorter text and still succeeds.
    text.reserve(expected);
    char chunk[kChunk];
    while (text.size() <= limit) {
        // With a limit of 4194304, 64 full chunks fill the text exactly and the next pass asks for
        // 1 byte: end of file means it fits, a byte received makes 4194305 and ends the loop.
        in.read(chunk, static_cast<std::streamsize>(std::min(kChunk, limit + 1 - text.size())));
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // A read that meets the end sets failbit along with eofbit, so this test must precede the
        // general one, or the last partial chunk would count as an error.
        if (in.eof()) {
            return !in.bad();
        }
        if (!in) {
            return false;
        }
    }
    // Reached with limit + 1 bytes in the text: true means no read error, not that the text fits,
    // so the caller must compare the size.
    return true;
}

}  // namespace

JsonLimits BoundedJson::LimitsOf(JsonFileKind kind) {
    switch (kind) {
        case JsonFileKind::PlayerFile:
            return {kPlayerFileBytes, kMaxDepth};
        case JsonFileKind::PackagedTable:
            return {kPackagedTableBytes, kMaxDepth};
    }
    // A value outside the enumerators gets the smaller byte limit.
    return {kPlayerFileBytes, kMaxDepth};
}

std::optional<nlohmann::json> BoundedJson::Parse(std::string_view text, std::string_view name,
                                                 JsonFileKind kind, std::string_view context) {
    return ParseLogged<nlohmann::json>(text, name, LimitsOf(kind), context);
}

std::optional<nlohmann::ordered_json> BoundedJson::ParseOrdered(std::string_view text, std::string_view name,
                                                                JsonFileKind kind, std::string_view context) {
    return ParseLogged<nlohmann::ordered_json>(text, name, LimitsOf(kind), context);
}

std::optional<nlohmann::json> BoundedJson::Parse(std::string_view text, std::string_view name,
                                                 JsonLimits limits, std::string_view context) {
    return ParseLogged<nlohmann::json>(text, name, limits, context);
}

std::optional<nlohmann::json> BoundedJson::Parse(std::string_view text, JsonLimits limits,
                                                 std::string& problem) {
    return ParseLimited<nlohmann::json>(text, limits, problem);
}

std::optional<nlohmann::ordered_json> BoundedJson::ParseOrdered(std::string_view text, JsonLimits limits,
                                                                std::string& problem) {
    return ParseLimited<nlohmann::ordered_json>(text, limits, problem);
}

std::optional<nlohmann::json> BoundedJson::ParseWithin(std::string_view text, std::string_view name,
                                                       JsonFileKind kind, std::string_view context,
                                                       std::string& notJson) {
    return ParseWithinLogged<nlohmann::json>(text, name, LimitsOf(kind), context, notJson);
}

std::optional<nlohmann::ordered_json> BoundedJson::ParseOrderedWithin(std::string_view text,
                                                                      std::string_view name,
                                                                      JsonFileKind kind,
                                                                      std::string_view context,
                                                                      std::string& notJson) {
    return ParseWithinLogged<nlohmann::ordered_json>(text, name, LimitsOf(kind), context, notJson);
}

FileText BoundedJson::ReadTextQuietly(const std::filesystem::path& file, JsonFileKind kind) {
    using Failure = FileText::Failure;
    std::error_code error;
    // Missing is reported only when the lookup itself worked. If it failed, for instance on a
    // folder without access, file_size below meets the problem and the result is Unreadable, which
    // ReadText logs.
    if (!std::filesystem::exists(file, error) && !error) {
        return {std::nullopt, Failure::Missing, "is missing"};
    }
    const std::size_t limit = LimitsOf(kind).maxBytes;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return {std::nullopt, Failure::Unreadable, Format("cannot be read ({0})", error.message())};
    }
    // Compared before the cast to size_t below, which cannot lose bits once the size is within the
    // limit.
    if (size > limit) {
        return {std::nullopt, Failure::TooLarge,
                Format("is {0} bytes, more than the limit of {1}", size, limit)};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (!in || !ReadAtMost(in, static_cast<std::size_t>(size), limit, text)) {
        return {std::nullopt, Failure::Unreadable, "cannot be read"};
    }
    if (text.size() > limit) {
        return {std::nullopt, Failure::TooLarge,
                Format("grew past the limit of {0} bytes while it was read", limit)};
    }
    return {std::move(text), Failure::None, {}};
}

std::optional<std::string> BoundedJson::ReadText(const std::filesystem::path& file, JsonFileKind kind,
                                                 std::string_view context) {
    FileText read = ReadTextQuietly(file, kind);
    if (!read.text && read.failure != FileText::Failure::Missing) {
        Log::Error(Format("{0}: the file '{1}' {2}; it is not read", context, file.string(), read.problem));
    }
    // The explicit move is needed because a member of a local is not moved implicitly on return.
    return std::move(read.text);
}

std::optional<nlohmann::json> BoundedJson::ReadFile(const std::filesystem::path& file, JsonFileKind kind,
                                                    std::string_view context) {
    // The text was read under the same kind, so the size check in Parse passes again; depth and
    // syntax can still fail, and Parse logs those.
    std::optional<std::string> text = ReadText(file, kind, context);
    return text ? Parse(*text, file.string(), kind, context) : std::nullopt;
}

FileText BoundedJson::LoadResourceText(std::string_view path, std::string_view context) {
    const std::optional<std::filesystem::path> file = Resources::Find(path);
    if (!file) {
        return {std::nullopt, FileText::Failure::Missing, "is missing"};
    }
    FileText read = ReadTextQuietly(*file, JsonFileKind::PackagedTable);
    if (!read.text) {
        // A file that vanishes after Find located it also counts as missing and stays out of the
        // log. Other failures are logged here and still returned, so a caller need not log them
        // again.
        if (read.failure != FileText::Failure::Missing) {
            Log::Error(
                Format("{0}: the file '{1}' {2}; it is not read", context, file->string(), read.problem));
        }
        return read;
    }
    // Packaged texts may start with a UTF-8 byte-order mark, as Resources::LoadText allows.
    if (read.text->starts_with("\xEF\xBB\xBF")) {
        // The size limit was applied with these 3 bytes included.
        read.text->erase(0, 3);
    }
    return read;
}

std::optional<nlohmann::json> BoundedJson::LoadResource(std::string_view path, std::string_view context) {
    FileText read = LoadResourceText(path, context);
    // Parse failures name the resource path as given, while read failures name the file that Find
    // returned.
    return read.text ? Parse(*read.text, path, JsonFileKind::PackagedTable, context) : std::nullopt;
}

}  // namespace engine
