#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
cmake --preset debug
cmake --build build/debug -j"$jobs"
# No sound card or display is needed: OpenAL's null back end and Mesa's software driver.
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
ctest --preset debug -j"$jobs"
