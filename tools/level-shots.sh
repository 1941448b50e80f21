#!/usr/bin/env bash
# Pictures of the game's levels, to look at after changing how they look:
#   tools/level-shots.sh [OUT_DIR]     (default /tmp/brakenfall-shots)
# writes start01.png .. start30.png (each campaign level's view a second after
# START), scope-<environment>.png (a target through the scope in each of the five
# environments), hunting.png and survival.png, then the contact sheet of the thirty
# start views, docs/levels.png (needs python3-pil: tools/setup.sh --dev).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/brakenfall-shots}
mkdir -p "$out"
bin=build/debug/app/brakenfall
[ -x "$bin" ] || { cmake --preset debug >/dev/null && cmake --build build/debug -j"$(nproc)" --target brakenfall; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}
{
  echo "setting set firstPlay 1"
  echo "setting delete Cutscene"
  echo "runvalue set modeType Campaign"
  for n in $(seq 1 30); do
    echo "runvalue set CurrentLevel $n"
    echo "load GameplayScene"
    echo "click HUD/Briefing/Box/StartButton"
    echo "wait 1"
    printf 'screenshot %s/start%02d.png\n' "$out" "$n"
  done
  # One target through the scope per environment: levels 1 to 5 are one each.
  for entry in "1 Desert Squad1/SoldierB" "2 Tropical Huts/Officer" "3 Volcanic Command/Officer" \
               "9 African Camp/Officer" "5 DesertNight Depot/SoldierB"; do
    set -- $entry
    echo "runvalue set CurrentLevel $1"
    echo "load GameplayScene"
    echo "click HUD/Briefing/Box/StartButton"
    echo "wait 1"
    echo "set HUD/Controls/ZoomSlider:Slider.value 3"
    echo "aim Levels/Level$1/$3"
    echo "wait 1"
    echo "aim Levels/Level$1/$3"
    echo "screenshot $out/scope-$2.png"
  done
  for mode in Hunter Survival; do
    echo "runvalue set modeType $mode"
    echo "load GameplayScene"
    echo "click HUD/Briefing/Box/StartButton"
    echo "wait 1"
    echo "screenshot $out/$(echo $mode | sed 's/Hunter/hunting/;s/Survival/survival/').png"
  done
} | "$bin" --drive - --screenshot "$out/last.png" --data-dir "$data" | grep -v '^aimed' || true
/usr/bin/python3 tools/contact-sheet.py docs/levels.png 5 320 "$out"/start??.png
echo "pictures in $out; contact sheet docs/levels.png"
