/*
 * Turns a caught exception into an error log line and, while a process-wide flag is set, throws it
 * onward.
 */
#include "engine/tasks/CallGuard.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <stdexcept>

namespace engine {
namespace {
bool g_rethrow = false;

// Throws the stored exception again just to read its type; one not derived from std::exception has
// no message to give.
std::string ReasonOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

void CallGuard::Report(std::string_view what, std::exception_ptr error) {
    Log::Error(Format("{0} failed: {1}", what, ReasonOf(error)));
    if (g_rethrow) {
        std::rethrow_exception(error);
    }
}

void CallGuard::SetRethrow(bool rethrow) {
    g_rethrow = rethrow;
}
bool CallGuard::rethrow() {
    return g_rethrow;
}

}  // namespace engine
