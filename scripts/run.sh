#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local service orv-devservice and
# then OrvClient against it. The service stops when the client ends (also on
# Ctrl+C). Usage: scripts/run.sh [--reset] [client arguments]
#   --reset   start the local service's data again from its seed
# Environment: ORV_BUILD_DIR (default build/), ORV_RUN_DIR (default
# <build>/run), ORV_SERVICE_DATA (default ~/.cache/orvclient/devservice).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
run="${ORV_RUN_DIR:-$build/run}"
data="${ORV_SERVICE_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/orvclient/devservice}"

service_args=()
if [ "${1:-}" = "--reset" ]; then
    service_args+=(--reset)
    shift
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target OrvClient orv-devservice

mkdir -p "$run" "$data"
ready="$run/devservice.ready"
rm -f "$ready"
"$build/bin/orv-devservice" --port 0 --data "$data" "${service_args[@]}" >"$ready" &
service=$!
stop_service() {
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
}
trap stop_service EXIT
trap 'exit 130' INT TERM

# The service prints one line once it listens.
for _ in $(seq 1 300); do
    if grep -q '^orv-devservice listening on ' "$ready" 2>/dev/null; then
        break
    fi
    if ! kill -0 "$service" 2>/dev/null; then
        echo "run: orv-devservice ended before it listened (log: $data/devservice.log)" >&2
        exit 1
    fi
    sleep 0.1
done
address="$(sed -n 's/^orv-devservice listening on \(http:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$ready" | head -n 1)"
if [ -z "$address" ]; then
    echo "run: orv-devservice did not report its address" >&2
    exit 1
fi

cat >"$run/config.ini" <<INI
; Written by scripts/run.sh: every address is the local service.
[ServerIP]
web_url=$address
dlweb_url=$address/download.html
services_url=$address

[VersionNumber]
VN=1.0.0
STR_VN=1.0.0
INI
ln -sf "$build/bin/OrvClient" "$run/OrvClient"

echo "run: local service at $address (data: $data, log: $data/devservice.log)"
echo "run: log in with account 13800000001 and password orv12345"
cd "$run"
status=0
DVZ_SEED_FILE="$data/im_seed.json" ./OrvClient "$@" || status=$?
exit "$status"
