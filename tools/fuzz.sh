#!/usr/bin/env bash
# Runs one fuzz target for a number of minutes on its seed corpus:
#   tools/fuzz.sh TARGET MINUTES [WORKERS]
# TARGET is save_reader, scene_loader, wav_reader, sound_recipe or settings.
# Installs clang's fuzzing runtime if missing and builds the `fuzz` preset.
# What the fuzzer finds is kept in build/fuzz/corpus/TARGET, never in the
# seed corpus; a crash leaves its input in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
target=$1 minutes=$2 workers=${3:-1}
if [ ! -d "fuzz/corpus/$target" ]; then
  echo "fuzz.sh: unknown target $target (see fuzz/CMakeLists.txt)" >&2
  exit 2
fi
case $minutes in '' | *[!0-9]*) echo "fuzz.sh: MINUTES must be a whole number" >&2; exit 2 ;; esac
case $workers in '' | *[!0-9]*) echo "fuzz.sh: WORKERS must be a whole number" >&2; exit 2 ;; esac
tools/setup.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target "fuzz_$target"
work=build/fuzz/corpus/$target
mkdir -p "$work" build/fuzz/crashes
cp -n fuzz/corpus/"$target"/* "$work"/
# Leaks at exit of a fuzzed process are the process's, not findings.
export LSAN_OPTIONS=detect_leaks=0
parallel=()
if [ "$workers" -gt 1 ]; then parallel=(-fork="$workers"); fi
exec build/fuzz/fuzz/fuzz_"$target" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  "${parallel[@]}" -artifact_prefix=build/fuzz/crashes/ "$work"
