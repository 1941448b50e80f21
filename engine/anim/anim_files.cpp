#include "engine/anim/anim_files.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/field_text.hpp"
#include "engine/platform/paths.hpp"

namespace eng::anim_files {

void readInto(const FieldInfo& f, void* storage, const std::string& fullPath) {
    std::string text;
    if (!paths::readFile(fullPath, text)) throw LoadError("cannot read the file");
    try {
        [[maybe_unused]] auto parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(std::string("not valid JSON (") + e.what() + ")");
    }
    std::string error;
    if (!fieldFromText(f, storage, text, &error)) {
        if (!error.empty() && error.front() == '.')
            error.erase(0, 1);  // the file itself has no name
        throw LoadError(error);
    }
}

std::string stem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace eng::anim_files
