#pragma once
// Animation asset files are JSON records read through the engine registry, so
// they take the same value forms as scene files and fail with the same messages.
#include <string>

#include "engine/assets/type_registry.hpp"

namespace eng::anim_files {

// Reads the file into `storage`, described by `f`; throws LoadError naming the place.
void readInto(const FieldInfo& f, void* storage, const std::string& fullPath);

template <class R>
void read(const std::string& fullPath, R& out) {
    FieldInfo f;
    f.access = [](void* p) { return p; };
    detail::describeValue<R>(f);
    readInto(f, &out, fullPath);
}

// "…/animations/Run.json" -> "Run".
std::string stem(const std::string& path);

}  // namespace eng::anim_files
