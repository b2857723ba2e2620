#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local service orv-devservice and
# then OrvClient against it. The service runs as long as a client started here
# runs: the client starts itself again as a new process after a log-out or a
# crash, and that copy still has the service. Ctrl+C ends the clients and the
# service. Works as root and without a compositor.
# Usage: scripts/run.sh [--reset] [--updater | --offer-update] [client arguments]
#        scripts/run.sh --join [client arguments]
#   --reset         start the local service's data again from its seed
#   --join          a client for a second person (a HOME and a run folder of
#                   its own) against the service another run command started;
#                   it starts no service and leaves that one running
#   --updater       start the client through the updater, which first asks the
#                   local service for a newer version (none is offered)
#   --offer-update  the same, with the local service offering a newer version
#                   and its signed stand-in installer
# Environment: ORV_BUILD_DIR (default build/), ORV_RUN_DIR (default
# <build>/run, with --join <build>/run-join), ORV_SERVICE_DATA (default
# ~/.cache/orvclient/devservice), ORV_JOIN_HOME (the second person's HOME,
# default <build>/join-home).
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
join=0
while [ $# -gt 0 ]; do
    case "$1" in
    --reset) service_args+=(--reset) ;;
    --join) join=1 ;;
    --updater) through_updater=1 ;;
    --offer-update)
        through_updater=1
        service_args+=(--offer-update)
        ;;
    *) break ;;
    esac
    shift
done

# The running service's address lines and its pid live beside its data, so
# that a second person's run command finds them.
ready="$data/devservice.ready"
service_pid_file="$data/devservice.pid"
if [ "$join" = 1 ]; then
    if [ ! -s "$service_pid_file" ] || ! kill -0 "$(cat "$service_pid_file")" 2>/dev/null; then
        echo "run: no local service is running (start it first with scripts/run.sh; data: $data)" >&2
        exit 1
    fi
    [ -n "${ORV_RUN_DIR:-}" ] || run="$build/run-join"
    join_home="${ORV_JOIN_HOME:-$build/join-home}"
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target OrvClient orv-devservice updater

mkdir -p "$run" "$data"
# Absolute and without links: the updater names the client by its own folder.
run="$(cd "$run" && pwd -P)"
service=""
if [ "$join" = 0 ]; then
    rm -f "$ready" "$service_pid_file"
    "$build/bin/orv-devservice" --port 0 --data "$data" "${service_args[@]}" >"$ready" &
    service=$!
    echo "$service" >"$service_pid_file"
fi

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
    # A joining run leaves the service to the run command that started it.
    if [ -n "$service" ]; then
        kill "$service" 2>/dev/null || true
        wait "$service" 2>/dev/null || true
        rm -f "$service_pid_file"
    fi
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# The service prints its address lines once it listens (the IM relay's last).
for _ in $(seq 1 300); do
    if grep -q '^orv-devservice IM relay on ' "$ready" 2>/dev/null; then
        break
    fi
    if [ -n "$service" ] && ! kill -0 "$service" 2>/dev/null; then
        echo "run: orv-devservice ended before it listened (log: $data/devservice.log)" >&2
        exit 1
    fi
    sleep 0.1
done
address="$(sed -n 's/^orv-devservice listening on \(http:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$ready" | head -n 1)"
im_address="$(sed -n 's/^orv-devservice IM relay on \(ws:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$ready" | head -n 1)"
if [ -z "$address" ] || [ -z "$im_address" ]; then
    echo "run: orv-devservice did not report its addresses" >&2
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

; The service's IM relay: the clients of several people reach each other through it.
[IM]
link=$im_address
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

echo "run: local service at $address, IM relay at $im_address (data: $data, log: $data/devservice.log)"
if [ "$join" = 1 ]; then
    # The second person's own HOME: their settings, login and message log.
    mkdir -p "$join_home/.run"
    chmod 700 "$join_home/.run"
    export HOME="$join_home"
    unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
    # A runtime folder of its own: the one-client-at-a-time lock is the first person's.
    export XDG_RUNTIME_DIR="$join_home/.run"
    echo "run: a second person (HOME $join_home): log in with account 13800000002 and password orv12345"
else
    echo "run: log in with account 13800000001 and password orv12345"
    echo "run: a second person joins from another terminal with: scripts/run.sh --join"
fi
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
