// Linked into every test program: programmer errors abort there, also in a
// release build, so a test never passes over one.
#include "engine/core/assert.hpp"

namespace {
const bool kAbort [[maybe_unused]] = (eng::setAssertsAbort(true), true);
}
