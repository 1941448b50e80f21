#!/usr/bin/env bash
# A long survival run under the sanitizer build:
#   tools/soak.sh MINUTES
# plays MINUTES of game time of survival headless with the autopilot (it shoots
# the creatures of each wave and closes the wave panels; the player is made hard
# to kill, so the waves go on growing to the end), and reports crashes, sanitizer
# reports and the growth of resident memory after the first game minute. Exit 0
# when the run ended cleanly with under 5 % growth.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-}
case $minutes in '' | *[!0-9]* | 0) echo "usage: tools/soak.sh MINUTES (a whole number, at least 1)" >&2; exit 2 ;; esac
tools/setup.sh
cmake --preset asan >/dev/null
cmake --build build/asan -j"$(nproc)" --target brakenfall

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/soak.drive
{
  echo "runvalue set modeType Survival"
  echo "setting delete Cutscene"
  echo "setting set firstPlay 1"
  echo "load GameplayScene"
  echo "click HUD/Briefing/Box/StartButton"
  echo "set Player:DamageManager.maxHp 1000000000"
  echo "set Player:DamageManager.hp 1000000000"
  for m in $(seq 1 "$minutes"); do
    echo "print soak-minute $m"
    echo "autoplay 60"
    echo "expect autoplay playing"
  done
  echo "print soak-minute end"
} >"$script"

# A small quarantine, so that the sanitizer's own held memory does not read as growth.
export ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
log=$work/soak.log
start=$(date +%s)
build/asan/app/brakenfall --drive "$script" --data-dir "$work/data" >"$log" 2>&1 &
pid=$!
first="" last=""
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ]; then
    if [ -z "$first" ] && grep -q "soak-minute 2" "$log"; then first=$rss; fi
    last=$rss
  fi
  sleep 1
done
status=0
wait "$pid" || status=$?
seconds=$(($(date +%s) - start))
reports=$(grep -cE "ERROR: AddressSanitizer|runtime error:" "$log" || true)
echo "soak: $minutes game minutes in $seconds s of real time, exit status $status"
echo "soak: sanitizer reports: $reports"
if [ -n "$first" ] && [ -n "$last" ]; then
  growth=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
  echo "soak: resident memory after the first minute $first KiB, at the end $last KiB ($growth %)"
else
  growth=0
  echo "soak: the run was too short to measure memory growth"
fi
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
  grep -E "ERROR|runtime error|failed|line [0-9]+:" "$log" | head -20
  exit 1
fi
awk -v g="$growth" 'BEGIN { exit (g < 5) ? 0 : 1 }'
