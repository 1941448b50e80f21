#!/usr/bin/env bash
# Bakes the navigation mesh of every campaign level and of the survival and
# hunting maps into assets/navmesh/, so that no player bakes one on a first load:
#   tools/bake-navmesh.sh
# Run it after changing a level's ground or its static colliders. A mesh is
# found by what it is baked from: the places of the colliders (to 1/64 of a unit)
# and the content of the level, scene, template and picture files they come from,
# so a stale one is never used: that level is baked on its first load instead.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build build/debug -j"$(nproc)" --target brakenfall
bin=build/debug/app/brakenfall
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
rm -rf assets/navmesh
mkdir -p assets/navmesh
bake() {  # bake MODE [LEVEL]
  { echo "runvalue set modeType $1"
    [ -n "${2:-}" ] && echo "runvalue set CurrentLevel $2"
    echo "load GameplayScene"
    echo "bake-navmesh"; } | "$bin" --drive - --data-dir "$data" | grep '^baked' || echo "no navigation mesh for $1 ${2:-}"
}
for file in assets/levels/Level*.json; do
  n=${file##*/Level}
  bake Campaign "${n%.json}"
done
bake Survival
bake Hunter
