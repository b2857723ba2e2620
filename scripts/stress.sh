#!/usr/bin/env bash
# Runs the built test suite again and again with CPU work beside it, to find
# the tests that fail by chance. Each repeat runs the suite (or the tests
# chosen) as scripts/test.sh does, while as many busy processes as the
# machine has cores compete for it; then one more run is held to two cores
# (taskset), as on a small machine. Every test that
# failed is printed with the file that keeps its output; the load ends with
# the script, however it ends.
#
# Usage: scripts/stress.sh [options] [-- extra ctest arguments]
#   -n N        repeats under load (default 5)
#   -j N        ctest jobs (default: the number of cores)
#   -l N        busy processes beside the suite (default: the number of cores; 0: none)
#   -t N        repeats held to two cores (default 1; 0: none)
#   -T N        busy processes on those two cores (default 0: a small machine
#               of its own; 2 makes it a busy one)
#   -c CPUS     the two cores (taskset list, default 0,1): others than those
#               another pinned job holds
#   -L LABEL    only the tests of a label (ctest -L)
#   -R REGEX    only the tests whose name matches (ctest -R)
#   -E REGEX    leave out the tests whose name matches (ctest -E)
#   -b DIR      build folder (default: $ORV_BUILD_DIR or build/)
#   -o DIR      where the logs go (default: <build>/stress/<date-time>)
#   --no-zones  leave out the runs of the data, contract and form tests under
#               TZ=Asia/Shanghai and TZ=America/New_York that follow every run
#               of the whole suite
#   -x          stop after the first repeat with a failure
# Build first (cmake --build build); the script builds nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="$(nproc)"

repeats=5
jobs="$cores"
load="$cores"
twoCoreRepeats=1
twoCoreLoad=0
twoCores=""
build="${ORV_BUILD_DIR:-$root/build}"
out=""
zones=1
stopEarly=0
select=()
extra=()

usage()
{
    sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed -e '$d' -e 's/^# \{0,1\}//'
    exit "${1:-0}"
}

while [ $# -gt 0 ]; do
    case "$1" in
    -n) repeats="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    -l) load="$2"; shift 2 ;;
    -t) twoCoreRepeats="$2"; shift 2 ;;
    -T) twoCoreLoad="$2"; shift 2 ;;
    -c) twoCores="$2"; shift 2 ;;
    -L | -R | -E) select+=("$1" "$2"); shift 2 ;;
    -b) build="$(cd "$2" && pwd)"; shift 2 ;;
    -o) out="$2"; shift 2 ;;
    --no-zones) zones=0; shift ;;
    -x) stopEarly=1; shift ;;
    -h | --help) usage 0 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "stress: unknown argument $1" >&2; usage 2 ;;
    esac
done
for number in "$repeats" "$jobs" "$load" "$twoCoreRepeats" "$twoCoreLoad"; do
    [[ "$number" =~ ^[0-9]+$ ]] || { echo "stress: not a number: $number" >&2; exit 2; }
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress: no tests in $build (build first)" >&2; exit 2; }
out="${out:-$build/stress/$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# The zone runs follow a run of the whole suite only, as in scripts/test.sh.
[ "${#select[@]}" -eq 0 ] || zones=0

# ------------------------------------------------------------------ the load
loadPids=()
stopLoad()
{
    local pid
    for pid in "${loadPids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${loadPids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    loadPids=()
}
trap stopLoad EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# count busy processes, pinned to a core list when one is given
startLoad()
{
    local count="$1" cpus="${2:-}" i
    for ((i = 0; i < count; i++)); do
        if [ -n "$cpus" ]; then
            taskset -c "$cpus" bash -c 'while :; do :; done' &
        else
            bash -c 'while :; do :; done' &
        fi
        loadPids+=("$!")
    done
}

# ------------------------------------------------------------------ the runs
# What failed: one line "run<TAB>test<TAB>output file" per failed test.
failures="$out/failures.tsv"
: >"$failures"

# Writes the output of every failed test of a JUnit file beside it and
# appends their names to the failure list.
collect()
{
    local run="$1" junit="$2"
    python3 - "$run" "$junit" "$out/$run" "$failures" <<'EOF'
import os, re, sys
import xml.etree.ElementTree as ET
run, junit, folder, failures = sys.argv[1:]
try:
    cases = ET.parse(junit).getroot().iter("testcase")
except (OSError, ET.ParseError) as e:
    print(f"stress: {run}: no readable results ({e})")
    sys.exit(0)
with open(failures, "a") as listing:
    for case in cases:
        if case.get("status") not in ("fail", "notrun") and case.find("failure") is None:
            continue
        name = case.get("name", "?")
        text = case.findtext("system-out") or ""
        path = os.path.join(folder, re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".txt")
        with open(path, "w") as f:
            f.write(text)
        listing.write(f"{run}\t{name}\t{path}\n")
        print(f"FAILED {run}: {name} ({path})")
        # The lines that say why, so that a long run's end shows them at once.
        for line in text.splitlines():
            if re.search(r"^(FAIL!|   Loc:|QFATAL|QWARN.*(timed out|time-out))|Received signal|Sanitizer", line):
                print("    " + line.strip()[:300])
EOF
}

# One run: the ctest command, named, with its log and results in its folder.
runOnce()
{
    local run="$1"
    shift
    mkdir -p "$out/$run"
    local started=$SECONDS status=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen "$@" --output-junit "$out/$run/results.xml" \
        >"$out/$run/ctest.log" 2>&1) || status=$?
    local summary
    summary="$(grep -E '^[0-9]+% tests passed' "$out/$run/ctest.log" | tail -1 || true)"
    echo "stress: $run: ${summary:-no summary (ctest ended with $status)} in $((SECONDS - started)) s"
    collect "$run" "$out/$run/results.xml"
    return "$status"
}

# A repeat: the tests chosen, then (for the whole suite) the zone runs.
repeatOnce()
{
    local name="$1" j="$2"
    shift 2
    local prefix=("$@") ok=0
    runOnce "$name" "${prefix[@]}" ctest -j "$j" --output-on-failure "${select[@]}" "${extra[@]}" || ok=1
    if [ "$zones" -eq 1 ]; then
        local zone
        for zone in Asia/Shanghai America/New_York; do
            runOnce "$name-${zone//\//_}" env TZ="$zone" "${prefix[@]}" ctest -j "$j" --output-on-failure \
                -L '^(data|contract|form)$' "${extra[@]}" || ok=1
        done
    fi
    return "$ok"
}

echo "stress: $repeats repeats at -j$jobs beside $load busy processes on $cores cores," \
    "$twoCoreRepeats on two cores beside $twoCoreLoad; logs in $out"
failedRepeats=0
[ "$repeats" -eq 0 ] || startLoad "$load"
for ((r = 1; r <= repeats; r++)); do
    repeatOnce "run$r" "$jobs" || {
        failedRepeats=$((failedRepeats + 1))
        [ "$stopEarly" -eq 0 ] || break
    }
done
stopLoad

if [ "$stopEarly" -eq 0 ] || [ "$failedRepeats" -eq 0 ]; then
    # Two cores: what a small machine gives.
    if [ -z "$twoCores" ]; then
        twoCores="0,1"
        [ "$cores" -ge 2 ] || twoCores="0"
    fi
    for ((r = 1; r <= twoCoreRepeats; r++)); do
        startLoad "$twoCoreLoad" "$twoCores"
        repeatOnce "twocores$r" 2 taskset -c "$twoCores" || failedRepeats=$((failedRepeats + 1))
        stopLoad
    done
fi

echo
if [ ! -s "$failures" ]; then
    echo "stress: no test failed ($out)"
    exit 0
fi
echo "stress: tests that failed (times, test):"
cut -f2 "$failures" | sort | uniq -c | sort -rn
echo "stress: every failure with its output: $failures"
exit 1
