#pragma once
// Programmer errors: a call that can only be wrong because the code is wrong (a
// delayed call of an operation the component does not have, a node parented under
// its own child, an input source added twice). Content errors are not these: a bad
// file is a LoadError naming its place, and a fault in content found while the game
// runs goes to eng::logContent.
//
//   if (!ENG_ASSERT(owner.type().op(name), "no operation " + name)) return;
//
// ENG_ASSERT is true when the condition holds. When it does not, debug and test
// builds print the place and the message and abort, so the fault shows where it
// is made; release builds log them as an error and go on, so a player's game
// survives it (the caller skips the step, as the example does).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/source_place.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace detail {
#ifdef NDEBUG
inline bool assertsAbort = false;
#else
inline bool assertsAbort = true;
#endif

inline bool assertFailed(const char* condition, std::string_view message, const SourcePlace& at) {
    std::string line = std::string("programmer error at ") + at.file + ":" +
                       std::to_string(at.line) + " (" + at.function + "): " + std::string(message) +
                       " [" + condition + "]";
    logError(line);
    if (assertsAbort) {
        std::fflush(stderr);
        std::abort();
    }
    return false;
}
}  // namespace detail

// Whether a failed ENG_ASSERT aborts (debug and test builds) or logs and goes on
// (release). Tests of the release behaviour switch it off for their duration.
inline void setAssertsAbort(bool on) { detail::assertsAbort = on; }
inline bool assertsAbort() { return detail::assertsAbort; }

}  // namespace eng

#define ENG_ASSERT(cond, message) ENG_ASSERT_AT(cond, message, ::eng::SourcePlace::current())
// The same, naming a place handed in: the caller's, for a function that checks
// its arguments (`SourcePlace where = SourcePlace::current()`).
#define ENG_ASSERT_AT(cond, message, where) \
    (static_cast<bool>(cond) || ::eng::detail::assertFailed(#cond, (message), (where)))
