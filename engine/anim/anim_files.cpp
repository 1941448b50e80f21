/*
 * Turns a path into a bare name, looking for the dot after the last slash: a.b/Run.v2.json gives
 * Run.v2.
 */
#include "engine/anim/internal/anim_files.hpp"

namespace eng::anim_files {

std::string stem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace eng::anim_files
