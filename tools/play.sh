#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds the game and starts it.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release
cmake --build build/release -j"$(nproc)" --target brakenfall
exec build/release/app/brakenfall "$@"
