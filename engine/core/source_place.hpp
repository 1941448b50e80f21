#pragma once

namespace eng {

// Where a call was written, taken as a defaulted argument:
//   void check(SourcePlace where = SourcePlace::current());
// std::source_location does the same, but the clang of the fuzzing build lacks it;
// these builtins work in every compiler the tree builds with.
struct SourcePlace {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";
    static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE(),
                                         const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
};

}  // namespace eng
