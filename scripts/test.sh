#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
# The benchmark programs are built too (not run), so that they keep building;
# a compiler warning stops the build.
cmake -S "$root" -B "$build" -G Ninja -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=ON -DORV_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest -j "$(nproc)" --output-on-failure "$@"
# What a person saves must come back the same day and time in any zone: the
# data, contract and form tests again in the users' own zone and in one with
# daylight saving (the run above is in the machine's own).
for zone in Asia/Shanghai America/New_York; do
    echo "test: the data, contract and form tests under TZ=$zone"
    TZ="$zone" ctest -j "$(nproc)" --output-on-failure -L '^(data|contract|form)$' "$@"
done
