#pragma once

#include "core/common/ByteStream.h"
#include "engine/tasks/Task.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace zephrin {

/// A local (wall-clock, time-zone adjusted) date and time, to the second.
using LocalDateTime = std::chrono::local_seconds;

/// Helpers shared by every subsystem. Holds no state; main thread only.
class CommonUtils {
public:
    /// The instant day numbers count from: 2015-01-01 05:00:00 local time.
    static constexpr LocalDateTime kDayEpoch =
        std::chrono::local_days{std::chrono::year{2015} / 1 / 1} + std::chrono::hours{5};

    // ---- Dates and text ----

    /// The local date-time now plus the given seconds.
    static LocalDateTime NowPlusSeconds(int32_t seconds);

    /// Whole days from kDayEpoch to the date, truncated toward zero (negative before it).
    template <typename Duration>
    static int32_t DaysSinceEpoch(std::chrono::local_time<Duration> date) {
        auto days = std::chrono::duration_cast<std::chrono::days>(date - kDayEpoch);
        return static_cast<int32_t>(days.count());
    }

    /// The member named exactly by the text, else the fallback. The parser is the enumeration's
    /// own name lookup, returning an empty optional for an unknown name.
    template <typename E, typename Parser>
    static E ParseEnum(std::string_view text, E fallback, Parser&& parse) {
        static_assert(std::is_enum_v<E>, "Trying to parse enum to NOT a enum type");
        std::optional<E> parsed = std::forward<Parser>(parse)(text);
        return parsed ? *parsed : fallback;
    }

    /// Ordinal, case-sensitive prefix test; an empty prefix always matches.
    static bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

    // ---- Streams ----

    /// Every byte the stream still holds; no stream gives an empty array.
    static std::vector<uint8_t> ReadAll(ByteStream* stream);

    /// Exactly count bytes, read in chunks of at most 4096. An empty array for count <= 0; an error
    /// ("Null stream to read N bytes from", "Not enough data in stream to read. Required N,
    /// available M") when the stream is missing or runs out first.
    static ReadResult ReadExactly(ByteStream* stream, int32_t count);

    // ---- Callbacks ----

    /// The default of R when the value is empty, else fn(value). Works on optionals and pointers.
    template <typename Value, typename Fn>
    static auto MapOrDefault(const Value& value, Fn&& fn) -> std::decay_t<decltype(fn(*value))> {
        using R = std::decay_t<decltype(fn(*value))>;
        return value ? std::forward<Fn>(fn)(*value) : R{};
    }

    /// Calls the action when it is present; what it throws propagates.
    template <typename... Args>
    static void Invoke(const std::function<void(Args...)>& action, Args... args) {
        if (action) {
            action(std::forward<Args>(args)...);
        }
    }

    /// Calls the action when it is present; anything it throws is logged as
    /// "Exception in callback: <text>" and goes no further.
    template <typename... Args>
    static void SafeInvoke(const std::function<void(Args...)>& action, Args... args) {
        if (!action) {
            return;
        }
        try {
            action(std::forward<Args>(args)...);
        } catch (...) {
            LogCallbackException(std::current_exception());
        }
    }

    // ---- Collections ----

    /// fn(item) for every item, in order.
    template <typename Collection, typename Fn>
    static auto Map(const Collection& items, Fn&& fn) {
        std::vector<std::decay_t<decltype(fn(*std::begin(items)))>> out;
        out.reserve(std::size(items));
        for (const auto& item : items) {
            out.push_back(fn(item));
        }
        return out;
    }

    /// The accumulator after fn(item, accumulator) for every item in order, starting at seed.
    template <typename Collection, typename Acc, typename Fn>
    static Acc Fold(const Collection& items, Acc seed, Fn&& fn) {
        for (const auto& item : items) {
            seed = fn(item, std::move(seed));
        }
        return seed;
    }

    template <typename Collection, typename Pred>
    static bool Any(const Collection& items, Pred&& pred) {
        for (const auto& item : items) {
            if (pred(item)) {
                return true;
            }
        }
        return false;
    }

    /// Removes and returns the last item; an empty list gives the default and stays as it is.
    template <typename T>
    static T PopLast(std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }

    template <typename T>
    static T PeekLast(const std::vector<T>& list) {
        return list.empty() ? T{} : list.back();
    }

    /// min(count, max(0, size - start)) items from start on; a negative start or count takes none.
    template <typename T>
    static std::vector<T> Slice(const std::vector<T>& list, int32_t start, int32_t count) {
        auto size = static_cast<int64_t>(list.size());
        if (start < 0 || count <= 0 || start >= size) {
            return {};
        }
        int64_t taken = std::min<int64_t>(count, size - start);
        return std::vector<T>(list.begin() + start, list.begin() + start + taken);
    }

    template <typename T>
    static bool IsValidIndex(const std::vector<T>& list, int64_t index) {
        return index >= 0 && index < static_cast<int64_t>(list.size());
    }

    /// Both missing: true; one missing: false; else equal counts and equal items.
    template <typename T>
    static bool SequenceEqual(const std::vector<T>* a, const std::vector<T>* b) {
        if (a == nullptr || b == nullptr) {
            return a == b;
        }
        return *a == *b;
    }

    /// 0 .. n-1 ascending; empty for n <= 0.
    static std::vector<int32_t> IndexList(int32_t n);

    // ---- Scene helpers ----

    /// The first direct child, in child order, whose tag equals the text; grandchildren and the object
    /// itself are not looked at.
    static engine::GameObject* FindChildWithTag(const engine::GameObject& object, std::string_view tag);
    /// Calls the action (when present) on the host after `seconds` of real time, so slow motion does
    /// not stretch the wait; stopping the host's tasks cancels it.
    static engine::TaskHandle RunAfterDelay(engine::Component& host, std::function<void()> action, float seconds);
    /// Switches the object off for one frame and on again, from the next frame on.
    static engine::TaskHandle BlinkObject(engine::Component& host, engine::GameObject& object);

    // ---- 64-bit values in the progress store ----

    /// Stores the low and the high 32 bits as two int entries of the progress store.
    static void SaveLongSplit(int64_t value, std::string_view lowKey, std::string_view highKey);
    /// (high << 32) | low read as unsigned; keys never written give 0.
    static int64_t LoadLongSplit(std::string_view lowKey, std::string_view highKey);

    /// The two stored halves of a value: low 32 bits and the arithmetic high half.
    static std::pair<int32_t, int32_t> SplitLong(int64_t value);
    static int64_t JoinLong(int32_t low, int32_t high);

private:
    static void LogCallbackException(std::exception_ptr error);
};

}  // namespace zephrin
