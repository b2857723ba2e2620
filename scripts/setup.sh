#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing.
# Quiet and idempotent: on a ready machine it only asks dpkg and exits.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/packages.txt" | grep -v '^$')
# One dpkg-query for all: packages it has never heard of print nothing.
# It exits non-zero then, which must not end the script (pipefail, set -e).
installed="$( (dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true) | awk '$2 == "installed" {print $1}')"
missing=()
for pkg in "${wanted[@]}"; do
    grep -qxF "$pkg" <<<"$installed" || missing+=("$pkg")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser libraries of the rich-text editor page, pinned by
# third_party/editor/package-lock.json, into its gitignored node_modules.
# Installed again only when the lock file changed since the last install.
editor="$here/../third_party/editor"
stamp="$editor/node_modules/.orv-installed-lock.json"
if ! cmp -s "$editor/package-lock.json" "$stamp"; then
    if ! command -v npm >/dev/null; then
        echo "setup: installing nodejs npm"
        sudo_cmd=()
        [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
    fi
    echo "setup: installing the editor page's libraries"
    (cd "$editor" && npm ci --ignore-scripts --no-audit --no-fund --silent)
    cp "$editor/package-lock.json" "$stamp"
fi
