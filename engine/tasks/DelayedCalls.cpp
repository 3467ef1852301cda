/*
 * Keeps named calls in one vector, not sorted by time, and scans it for the next due one. Add
 * stamps each entry with a rising sequence number, by which RunDue tells calls that were there
 * before its pass from those added during it.
 */
#include "engine/tasks/DelayedCalls.h"

#include "engine/log/Format.h"
#include "engine/tasks/CallGuard.h"

#include <algorithm>
#include <utility>

namespace engine {

DelayedCalls& DelayedCalls::Instance() {
    static DelayedCalls calls;
    return calls;
}

void DelayedCalls::Add(const void* host, std::string name, double dueTime, std::function<void()> call) {
    entries_.push_back(Entry{host, std::move(name), dueTime, nextSequence_++, std::move(call)});
}

void DelayedCalls::Cancel(const void* host, std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.host == host && e.name == name; });
}

void DelayedCalls::CancelAll(const void* host) {
    std::erase_if(entries_, [&](const Entry& e) { return e.host == host; });
}

bool DelayedCalls::IsPending(const void* host, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.host == host && e.name == name; });
}

std::ptrdiff_t DelayedCalls::NextDue(double now, uint64_t sequenceLimit) const {
    std::ptrdiff_t best = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.dueTime > now || e.sequence >= sequenceLimit) {
            continue;
        }
        // The strict comparison keeps the first of equal due times, which is the oldest request,
        // since entries are appended and erasing preserves their order.
        if (best < 0 || e.dueTime < entries_[static_cast<std::size_t>(best)].dueTime) {
            best = static_cast<std::ptrdiff_t>(i);
        }
    }
    return best;
}

void DelayedCalls::RunDue(double now) {
    // One at a time, so that a call may cancel or add others while the pass runs.
    const uint64_t limit = nextSequence_;
    // With limit 5, a call that adds an entry already due gives it sequence 5, which waits for the
    // next pass; otherwise a call that re-adds itself could loop forever.
    for (std::ptrdiff_t i = NextDue(now, limit); i >= 0; i = NextDue(now, limit)) {
        // Taken out before it runs, because the call may change entries_ and move or destroy its
        // elements.
        Entry entry = std::move(entries_[static_cast<std::size_t>(i)]);
        entries_.erase(entries_.begin() + i);
        if (entry.call) {
            CallGuard::RunDescribed(entry.call, [&entry] { return Format("Invoke '{0}'", entry.name); });
        }
    }
}

void DelayedCalls::Clear() {
    entries_.clear();
}

}  // namespace engine
