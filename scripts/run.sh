#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local service orv-devservice and
# then OrvClient against it. The service stops when the client ends (also on
# Ctrl+C). Usage: scripts/run.sh [--reset] [--updater | --offer-update] [client arguments]
#   --reset         start the local service's data again from its seed
#   --updater       start the client through the updater, which first asks the
#                   local service for a newer version (none is offered)
#   --offer-update  the same, with the local service offering a newer version
#                   and its signed stand-in installer
# Environment: ORV_BUILD_DIR (default build/), ORV_RUN_DIR (default
# <build>/run), ORV_SERVICE_DATA (default ~/.cache/orvclient/devservice).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORV_BUILD_DIR:-$root/build}"
run="${ORV_RUN_DIR:-$build/run}"
data="${ORV_SERVICE_DATA:-${XDG_CACHE_HOME:-$HOME/.cache}/orvclient/devservice}"

# config.ini's VN as the service knows it (a number), and as it is shown.
client_version=100
client_version_text=1.0.0
service_args=(--client-version "$client_version")
through_updater=0
while [ $# -gt 0 ]; do
    case "$1" in
    --reset) service_args+=(--reset) ;;
    --updater) through_updater=1 ;;
    --offer-update)
        through_updater=1
        service_args+=(--offer-update)
        ;;
    *) break ;;
    esac
    shift
done

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target OrvClient orv-devservice updater

mkdir -p "$run" "$data"
# Absolute and without links: the updater names the client by its own folder.
run="$(cd "$run" && pwd -P)"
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
VN=$client_version
STR_VN=$client_version_text
INI
ln -sf "$build/bin/OrvClient" "$run/OrvClient"
if [ "$through_updater" = 1 ]; then
    # The updater starts the client from its own folder and checks packages
    # against the public key beside it: a copy of it lives in the run folder.
    cp -f "$build/bin/updater" "$run/updater"
    cp -f "$data/update/update-public-key.pem" "$run/update-public-key.pem"
fi

echo "run: local service at $address (data: $data, log: $data/devservice.log)"
echo "run: log in with account 13800000001 and password orv12345"
cd "$run"
status=0
if [ "$through_updater" = 0 ]; then
    DVZ_SEED_FILE="$data/im_seed.json" ./OrvClient "$@" || status=$?
    exit "$status"
fi

# The updater hands over to the client (or ends when its window is closed);
# the service keeps running while a client started from this folder runs.
DVZ_SEED_FILE="$data/im_seed.json" ./updater || status=$?
client_running() {
    local cmdline arg0
    for cmdline in /proc/[0-9]*/cmdline; do
        { IFS= read -r -d '' arg0 <"$cmdline"; } 2>/dev/null || continue
        [ "$arg0" = "$run/OrvClient" ] && return 0
    done
    return 1
}
while client_running; do
    sleep 1
done
exit "$status"
