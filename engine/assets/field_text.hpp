#pragma once
// Reading and writing fields by name from outside (the automation driver):
// "Path/To/Object:TypeName.field", with ".sub" for record fields and "[i]" for
// array elements. Values are JSON text in the scene-file form.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.hpp"

namespace eng {

class Component;
class GameObject;

struct FieldHandle {
    const FieldInfo* info = nullptr;
    void* storage = nullptr;
    Component* component = nullptr;
};

// Splits "Path:Type" and finds the component among live objects.
Component* resolveComponent(std::string_view address, std::string* error);
std::optional<FieldHandle> resolveField(std::string_view address, std::string* error);
std::string fieldToText(const FieldInfo& f, const void* storage);
// Parses `json` into the field; references resolve against the running scene.
bool fieldFromText(const FieldInfo& f, void* storage, std::string_view json, std::string* error);
// The argument of `op` from text; an object or component argument is a path
// ("Path/To/Object", "Path:Type") in the running scene.
std::optional<OpArg> parseOpArg(const OpInfo& op, std::string_view text, std::string* error);
// Reads a JSON file into a registered record, for asset files such as animation
// controllers and sound recipes; throws LoadError naming the place of a fault.
void readRecordFile(const TypeInfo& type, void* record, const std::string& fullPath);
template <class R>
void readRecordFile(const std::string& fullPath, R& out) {
    readRecordFile(TypeInfo::of<R>(), &out, fullPath);
}

}  // namespace eng
