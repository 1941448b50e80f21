#pragma once
// `brakenfall check [--assets DIR]`: the content checker for designers. Loads
// every scene, template, level, animator, clip, sound recipe and the gun
// catalogue, then plays the set-up of every campaign level and checks what a
// level file gets wrong: level numbers, start points and targets that are
// missing, targets too few for their count, a level without its environment
// or briefing, and start points and characters that do not stand on the
// ground (under the terrain or in the air). Every fault is one line, with the
// file and the place, named; exit 1 on any fault, 0 when clean, 2 on wrong usage.
//
// It runs in a world of its own: the scene and the template cache are cleared
// before and after.
#include <iosfwd>
#include <span>
#include <string>

namespace ContentCheck {

// How far from the ground a start point or a character may stand, in units.
inline constexpr float kGroundTolerance = 0.25f;

// `args` are the words from "check" on.
int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace ContentCheck
