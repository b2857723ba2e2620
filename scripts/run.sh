#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local service orv-devservice and
# then OrvClient against it. The service runs as long as a client started here
# runs: the client starts itself again as a new process after a log-out or a
# crash, and that copy still has the service. Ctrl+C ends the clients and the
# service. Works as root and without a compositor.
# Usage: scripts/run.sh [--reset] [--updater | --offer-update] [client arguments]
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
# Absolute: the clients are started from their run folder, not from here.
mkdir -p "$build"
build="$(cd "$build" && pwd)"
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

# Every client started from here carries this mark in its environment, and so
# does every copy it starts of itself (a restart after a log-out or a crash
# is a new process, not a child of this script).
session="$$-$(date +%s%N)"
export ORV_RUN_SESSION="$session"

# The pids of the running clients of this session (OrvClient processes with
# the mark; helpers such as the web engine's carry the mark but not the name).
session_clients() {
    local dir pid comm var
    for dir in /proc/[0-9]*; do
        pid="${dir#/proc/}"
        { IFS= read -r comm <"$dir/comm"; } 2>/dev/null || continue
        [ "$comm" = OrvClient ] || continue
        while IFS= read -r -d '' var; do
            if [ "$var" = "ORV_RUN_SESSION=$session" ]; then
                echo "$pid"
                break
            fi
        done 2>/dev/null <"$dir/environ"
    done
}

# Returns once no client of the session has run for two looks in a row: a
# crashed client's new copy may still carry its crashed thread's name for a
# moment.
wait_for_clients() {
    local quiet=0
    while [ "$quiet" -lt 2 ]; do
        if [ -n "$(session_clients)" ]; then
            quiet=0
        else
            quiet=$((quiet + 1))
        fi
        sleep 1
    done
}

stop_all() {
    local pids
    pids="$(session_clients)"
    if [ -n "$pids" ]; then
        # shellcheck disable=SC2086
        kill -TERM $pids 2>/dev/null || true
    fi
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
}
trap stop_all EXIT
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
# The task dialog's editor page is opened from the working folder.
ln -sfn "$build/bin/WangEditor" "$run/WangEditor"
if [ "$through_updater" = 1 ]; then
    # The updater starts the client from its own folder and checks packages
    # against the public key beside it: a copy of it lives in the run folder.
    cp -f "$build/bin/updater" "$run/updater"
    cp -f "$data/update/update-public-key.pem" "$run/update-public-key.pem"
fi

echo "run: local service at $address (data: $data, log: $data/devservice.log)"
echo "run: log in with account 13800000001 and password orv12345"
cd "$run"
# Started in the background and waited for, so that a signal to this script
# ends the clients at once (a shell runs its traps only between commands).
if [ "$through_updater" = 0 ]; then
    DVZ_SEED_FILE="$data/im_seed.json" ./OrvClient "$@" &
else
    # The updater hands over to the client (or ends when its window is closed).
    DVZ_SEED_FILE="$data/im_seed.json" ./updater &
fi
status=0
wait $! || status=$?
wait_for_clients
exit "$status"
