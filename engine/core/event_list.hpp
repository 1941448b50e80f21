#pragma once
// A list of calls authored in a scene file, such as a button's click:
//   [{"target": "Canvas/Pause:GamePlay", "op": "Resume"},
//    {"target": "Canvas/Pause", "op": "SetActive", "arg": false},
//    {"target": "LevelController:GamePlay", "op": "EnemyKilled", "arg": "Levels/Level1/Guard"}]
// Entries run in order. A target without a component type takes the object's
// own operation "SetActive". The scene loader checks every entry of a file;
// code adds entries with `add`, which checks them the same way.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/source_place.hpp"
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

    // Adds a call of `target`'s operation `op` (one of its OpName constants). An
    // operation the target's type has not registered, or an argument that does
    // not fit it, is a programmer error (assert.hpp) and adds nothing.
    void add(Component& target, OpName op, OpArg arg = {},
             SourcePlace where = SourcePlace::current());
    // Runs every entry whose target still exists.
    void invoke() const;
    bool empty() const { return entries.empty(); }
};

}  // namespace eng
