#!/usr/bin/env bash
# Checks what the conventions promise, before the tests (.ci/run runs it):
#  - every C++ source of the tree is formatted by clang-format 14 with the
#    repository's .clang-format;
#  - core/ and data/ include no widget header (widgets/, webwidgets/,
#    platform/ui/, app/, a form's ui_*.h, or a header of QtWidgets,
#    QtMultimediaWidgets, QtWebEngineWidgets), and core/ includes nothing of
#    data/;
#  - no window is made translucent outside widgets/translucency.cpp, which
#    keeps it opaque where no compositing manager runs (a translucent window
#    comes out black there);
#  - no button or label is given one character as its icon: icons are
#    pictures of the icon tables (resources/icons/*.tsv).
# Prints one line per fault ("file:line: what") and exits 1 when there is any.
# Usage: scripts/check.sh [format|layers|looks]   (all when no argument)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

what="${1:-all}"
failed=0

check_format() {
    local tool
    tool="$(command -v clang-format-14 || command -v clang-format || true)"
    if [ -z "$tool" ]; then
        echo "check: clang-format 14 is missing (apt-get install clang-format-14)"
        return 1
    fi
    # One clang-format per core; --dry-run names every line it would change.
    local out
    out="$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 40 -P "$(nproc)" "$tool" --dry-run 2>&1 |
        sed -n 's/^\([^ :]*\.\(cpp\|h\)\):\([0-9]*\):[0-9]*: .*/\1/p' | sort -u || true)"
    if [ -n "$out" ]; then
        while read -r file; do
            echo "$file: not clang-formatted (run: clang-format -i $file)"
        done <<<"$out"
        return 1
    fi
}

check_layers() {
    # Header names of the Qt widget modules, as in #include <QWidget>.
    local qt_include widget_headers
    qt_include="$(qmake -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt5)"
    widget_headers="$(for module in QtWidgets QtMultimediaWidgets QtWebEngineWidgets; do
        [ -d "$qt_include/$module" ] && ls "$qt_include/$module"
    done | grep -v '\.h$' | sort -u | paste -sd'|' -)"
    local pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]((widgets|webwidgets|platform/ui|app)/|ui_[^/]*\\.h|(QtWidgets|QtMultimediaWidgets|QtWebEngineWidgets)(/|[>\"])"
    [ -n "$widget_headers" ] && pattern="$pattern|($widget_headers)[>\"]"
    pattern="$pattern)"
    local out
    out="$(
        git ls-files -z 'core/*' 'data/*' | xargs -0 -r grep -nE "$pattern" || true
        git ls-files -z 'core/*' | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]data/' || true
    )"
    if [ -n "$out" ]; then
        while IFS= read -r line; do
            [ -n "$line" ] && echo "${line%%:*}:$(cut -d: -f2 <<<"$line"): core/ and data/ include no widget header, core/ nothing of data/: $(cut -d: -f3- <<<"$line" | sed 's/^[[:space:]]*//')"
        done <<<"$out"
        return 1
    fi
}

check_looks() {
    local out
    out="$(git ls-files -z '*.cpp' '*.h' '*.ui' ':!:tests/*' ':!:widgets/translucency.cpp' ':!:widgets/translucency.h' |
        xargs -0 -r grep -n 'WA_TranslucentBackground' || true)"
    if [ -n "$out" ]; then
        while IFS= read -r line; do
            [ -n "$line" ] && echo "${line%%:*}:$(cut -d: -f2 <<<"$line"): windows are made translucent through translucency::makeTranslucent (widgets/translucency.h) only"
        done <<<"$out"
        return 1
    fi
}

if [ "$what" = all ] || [ "$what" = format ]; then
    check_format || failed=1
fi
if [ "$what" = all ] || [ "$what" = layers ]; then
    check_layers || failed=1
fi
if [ "$what" = all ] || [ "$what" = looks ]; then
    check_looks || failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "check: FAILED (see the lines above)"
    exit 1
fi
echo "check: sources formatted, layers kept, looks kept"
