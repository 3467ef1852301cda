#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace engine {

/// Runs engine callbacks (life-cycle calls, task steps, delayed calls) so that one that throws is
/// logged and the frame goes on; tests switch to rethrowing so that a fault fails them loudly.
class CallGuard {
public:
    template <class F>
    static bool Run(std::string_view what, F&& call) {
        return RunDescribed(call, [what] { return std::string(what); });
    }
    /// As Run, with the description built only when the call fails (for per-frame calls).
    template <class F, class D>
    static bool RunDescribed(F&& call, D&& describe) {
        try {
            call();
            return true;
        } catch (...) {
            Report(describe(), std::current_exception());
            return false;
        }
    }
    /// Logs the failure ("<what> failed: <reason>"), then rethrows it when rethrowing is on.
    static void Report(std::string_view what, std::exception_ptr error);
    static void SetRethrow(bool rethrow);
    static bool rethrow();
};

}  // namespace engine
