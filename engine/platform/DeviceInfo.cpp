/*
 * Answers questions about the machine's memory, processors and model, using files under /proc and
 * /sys. Each getter first looks for a mutex-guarded fake and returns that fake's field if one is
 * set. Otherwise memory and model come from function-local statics filled on the first real call,
 * while the processor count is asked of the standard library every time. A fake therefore leaves
 * the real values untouched, and clearing it brings them back.
 */
#include "engine/platform/DeviceInfo.h"

#include "engine/log/Log.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct FakeSlot {
    std::mutex mutex;
    std::optional<DeviceInfo::Fake> fake;
};

// Built on first use, so a fake can be set even while another file's statics are being
// initialised.
FakeSlot& Slot() {
    static FakeSlot slot;
    return slot;
}

// Returns a copy made under the lock, so the getters can read it while another thread sets or
// clears the fake.
std::optional<DeviceInfo::Fake> CurrentFake() {
    FakeSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.fake;
}

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string text) {
    // Bytes up to 0x20 count as blank, which covers tabs, newlines and NULs. Taking them as
    // unsigned keeps UTF-8 bytes above 0x7F from comparing as negative and being cut off.
    const auto notSpace = [](unsigned char c) { return c > ' '; };
    while (!text.empty() && !notSpace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && !notSpace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

int ReadSystemMemoryMB() {
    const std::optional<std::string> text = ReadFile("/proc/meminfo");
    const std::optional<int> mb = text ? DeviceInfo::ParseMemTotalMB(*text) : std::nullopt;
    // The 0 returned here is kept by the static in SystemMemoryMB, so a failed read is logged once
    // and not retried.
    if (!mb) {
        Log::Error("DeviceInfo.SystemMemoryMB: cannot read MemTotal from /proc/meminfo.");
        return 0;
    }
    return *mb;
}

std::string ReadDeviceModel() {
    for (const char* path : {"/sys/devices/virtual/dmi/id/product_name", "/proc/device-tree/model"}) {
        // An unreadable or blank file is passed over and the next path is tried.
        if (const auto text = ReadFile(path)) {
            std::string model = Trimmed(*text);
            // The device-tree text ends with a NUL.
            while (!model.empty() && model.back() == '\0') model.pop_back();
            if (!model.empty())
                return model;
        }
    }
    return "Unknown";
}

}  // namespace

std::optional<int> DeviceInfo::ParseMemTotalMB(std::string_view meminfo) {
    constexpr std::string_view kLabel = "MemTotal:";
    // The label counts only at the start of a line, so a longer label that merely ends in
    // "MemTotal:" is skipped and the search goes on.
    std::size_t at = meminfo.find(kLabel);
    while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(kLabel, at + 1);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::size_t pos = at + kLabel.size();
    while (pos < meminfo.size() && (meminfo[pos] == ' ' || meminfo[pos] == '\t')) ++pos;
    long long kilobytes = 0;
    // from_chars skips no leading blanks, hence the loop before it, and it takes an end pointer,
    // so the view needs no terminating NUL.
    const auto [end, error] =
        std::from_chars(meminfo.data() + pos, meminfo.data() + meminfo.size(), kilobytes);
    if (error != std::errc() || kilobytes <= 0)
        return std::nullopt;
    std::string_view rest = meminfo.substr(static_cast<std::size_t>(end - meminfo.data()));
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with("kB"))
        return std::nullopt;
    // Whole megabytes, rounded down: 16384256 kB / 1024 gives 16000. Less than 1024 kB gives 0,
    // which is still a parsed value.
    const long long mb = kilobytes / 1024;
    if (mb > 0x7FFFFFFF)
        return std::nullopt;
    return static_cast<int>(mb);
}

int DeviceInfo::SystemMemoryMB() {
    if (const auto fake = CurrentFake())
        return fake->systemMemoryMB;
    static const int memory = ReadSystemMemoryMB();
    return memory;
}

int DeviceInfo::ProcessorCount() {
    if (const auto fake = CurrentFake())
        return fake->processorCount;
    // The standard allows 0 here when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

std::string DeviceInfo::DeviceModel() {
    if (const auto fake = CurrentFake())
        return fake->deviceModel;
    static const std::string model = ReadDeviceModel();
    return model;
}

void DeviceInfo::SetFake(Fake fake) {
    FakeSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.fake = std::move(fake);
}

void DeviceInfo::ClearFake() {
    FakeSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.fake.reset();
}

}  // namespace engine
