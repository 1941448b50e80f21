#pragma once
// A list of calls authored in a scene file, such as a button's click:
//   [{"target": "Canvas/Pause:GamePlay", "op": "Resume"},
//    {"target": "Canvas/Pause", "op": "SetActive", "arg": false}]
// Entries run in order. A target without a component type takes the object's
// own operation "SetActive".
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/type_registry.hpp"

namespace eng {

class GameObject;

struct EventEntry {
    Ref<GameObject> target;
    std::string component;  // registered type name, or empty for the object itself
    std::string op;
    OpArg arg;
};

class EventList {
  public:
    std::vector<EventEntry> entries;

    // Runs every entry whose target still exists.
    void invoke() const;
    bool empty() const { return entries.empty(); }
};

}  // namespace eng
