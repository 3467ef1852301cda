#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named calls due at a scaled time, kept per host (a component, seen here as an address).
/// The frame loop runs the due ones in its Update phase, earliest first, then in the order of request.
class DelayedCalls {
public:
    static DelayedCalls& Instance();

    void Add(const void* host, std::string name, double dueTime, std::function<void()> call);
    void Cancel(const void* host, std::string_view name);
    void CancelAll(const void* host);
    bool IsPending(const void* host, std::string_view name) const;
    /// Runs every call due at `now` that was requested before this pass began.
    void RunDue(double now);
    void Clear();

private:
    struct Entry {
        const void* host;
        std::string name;
        double dueTime;
        uint64_t sequence;
        std::function<void()> call;
    };
    /// Index of the earliest due entry requested before `sequenceLimit`, or -1.
    std::ptrdiff_t NextDue(double now, uint64_t sequenceLimit) const;

    std::vector<Entry> entries_;
    uint64_t nextSequence_ = 0;
};

}  // namespace engine
