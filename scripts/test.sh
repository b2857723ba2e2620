#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
# The benchmark programs are built too (not run), so that they keep building.
cmake -S "$root" -B "$build" -G Ninja -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest -j "$(nproc)" --output-on-failure "$@"
