#pragma once
// Animation asset files are JSON records read through the engine registry, so
// they take the same value forms as scene files and fail with the same messages.
#include <string>

#include "engine/assets/field_text.hpp"

namespace eng::anim_files {

template <class R>
void read(const std::string& fullPath, R& out) {
    readRecordFile(fullPath, out);
}

// "…/animations/Run.json" -> "Run".
std::string stem(const std::string& path);

}  // namespace eng::anim_files
