#pragma once
// Scene and template files.
//
// A scene file is {"objects": [node, ...]}; a template file is one node. A node:
//   {"name": "Player", "tag": "Player", "layer": 0, "active": true,
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "DamageManager", "enabled": true, "maxHp": 100}],
//    "children": [node, ...]}
// or a copy of a template with optional changes:
//   {"template": "templates/Gun", "name": "Gun", "position": [...],
//    "components": [{"type": "Gun", "ClipSize": 10}], "children": [...]}
// where a listed component changes the template root's component of that type, or is
// added when the root has none.
//
// References to objects are paths of names: from the scene's roots in a scene file,
// from the template's root in a template file ("." is the root itself).
//
// Loading checks everything before anything enters the game: a bad file throws
// LoadError naming the file and the place ("assets/scenes/x.json:
// objects[3].components[1].maxHp: expected integer, got \"abc\"") and leaves nothing behind.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"

namespace eng {

// `file` is relative to the assets folder. Objects are returned off-world, in order.
std::vector<std::unique_ptr<GameObject>> loadSceneFile(const std::string& file);
// `shownAs` names the text in messages.
std::vector<std::unique_ptr<GameObject>> loadSceneText(const std::string& text,
                                                       const std::string& shownAs);
// A template tree; the root comes first.
std::vector<std::unique_ptr<GameObject>> loadTemplateFile(const std::string& file);
std::vector<std::unique_ptr<GameObject>> loadTemplateText(const std::string& text,
                                                          const std::string& shownAs);

// Builds a template file straight into the running game as a child of `parent`
// (a root when null), active as the file says; its root keeps the file's name. No
// master is kept: for a big tree used once per scene (a level), which must not stay
// loaded once left. Throws LoadError as a load does, and then adds nothing.
GameObject& buildFromTemplateFile(const std::string& path, Transform* parent);

// Error places also name the objects and components beside their indices
// ("objects[10] LevelController / components[0] GamePlay / level[0] / ..."), as the
// content checker prints them. Off by default.
void setNamedPlaces(bool on);

// The template file of an object tree, as a tool saves it: only what differs
// from a new object and from each component's defaults, references as paths
// from `root`, rotations as they were authored, and whatever fits in 100
// columns on one line (short lists, small records). Loading the text gives
// back the same tree.
std::string templateText(const GameObject& root);

}  // namespace eng
