#!/usr/bin/env bash
# Checks what the conventions promise, before the tests (.ci/run runs it):
#  - every C++ source of the tree is formatted by clang-format 14 with the
#    repository's .clang-format;
#  - core/ and data/ include no widget header (widgets/, webwidgets/,
#    platform/ui/, app/, a form's ui_*.h, or a header of QtWidgets,
#    QtMultimediaWidgets, QtWebEngineWidgets), core/ includes nothing of
#    data/ (but the table of behaviour codes, data/syncbehaviour.h), and the plain widgets (widgets/ but widgets/datawidgets/, the
#    library orv_widgets, which does not link orv_data) include nothing of
#    data/ or widgets/datawidgets/;
#  - the feature folders (projects, company, crm, contacts, im, documents,
#    finance, apps) include from app/ only the headers of the small
#    libraries below them (app/mainpages, app/imhost, app/guide,
#    app/createdialogs: app_public below), never the main window or the
#    rest of orv_app;
#  - a feature folder includes no header of another feature folder but those
#    of the few libraries below the features that several of them share
#    (feature_shared below: the page contracts, the workbench pages' frame,
#    the widget-free task data), and those libraries include no other
#    feature header: what two features share lives below both;
#  - a page library of a feature (a sub-folder with a CMakeLists.txt of its
#    own, such as projects/board) includes no header of a sibling page
#    library of the same feature, but those of the feature's contract
#    libraries (feature_shared_folders below): what two pages share moves
#    below both;
#  - no file of a user-interface folder (app, widgets, webwidgets and the
#    feature folders but the widget-free projects/*.cpp) includes
#    <data/datarequest.h> or <core/serviceurls.h> or calls
#    CWebService::callService: pages ask a manager of data/, which posts the
#    request;
#  - no file of a user-interface folder (the same folders) includes
#    <core/cwebservice.h>, connects to a CWebService signal or calls
#    abortRequest: a page hears its answers through its manager's typed
#    signals and cancels a transfer through the downloader or the uploader;
#  - no window is made translucent outside platform/windowlooks/translucency.cpp, which
#    keeps it opaque where no compositing manager runs (a translucent window
#    comes out black there);
#  - no button or label is given one character as its icon: icons are
#    pictures of the icon tables (resources/icons/*.tsv);
#  - a behaviour code is written as a number only in data/syncbehaviour.h;
#  - the link graph holds (cmake/linkgraph.py --check, over a graph that a
#    scratch configure writes): a library uses every library it links and
#    links, directly or below, every library whose header it includes, and
#    the README's Layer cells match the graph.
# Prints one line per fault ("file:line: what") and exits 1 when there is any.
# Usage: scripts/check.sh [format|layers|looks|links]   (all when no argument)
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
        # data/syncbehaviour.h holds names and numbers only (the behaviour
        # codes), which the core's icon table of activity kinds reads too.
        git ls-files -z 'core/*' | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]data/' |
            grep -vE ':[[:space:]]*#[[:space:]]*include[[:space:]]*<data/syncbehaviour\.h>' || true
        git ls-files -z 'widgets/*' ':!:widgets/datawidgets/*' |
            xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](data|widgets/datawidgets)/' || true
    )"
    if [ -n "$out" ]; then
        while IFS= read -r line; do
            [ -n "$line" ] && echo "${line%%:*}:$(cut -d: -f2 <<<"$line"): core/ and data/ include no widget header, core/ nothing of data/, the plain widgets nothing of data/ or widgets/datawidgets/: $(cut -d: -f3- <<<"$line" | sed 's/^[[:space:]]*//')"
        done <<<"$out"
        return 1
    fi
}

# The headers of app/ that the feature folders may include: those of
# orv_mainpages, orv_imhost, orv_guide and orv_createdialogs, each a folder of
# its own under app/. An extended regular expression of paths under app/.
app_public='(mainpages|imhost|guide|createdialogs)/.*'

# The headers of feature folders that other feature folders may include: the
# libraries below the features that several of them share. An extended
# regular expression of paths; each entry with its reason.
#   company/teampages  orv_company_teampages, the contract of the company
#                      workspace's pages (ITeamPage, CTeamPageFactory,
#                      ORV_TEAM_PAGE, the chart slots): linked by the pages'
#                      libraries instead of the company library
#   company/teamframe  orv_company_teamframe, the tabbed frame that the sales
#                      pages (crm) and the approval pages (finance) are built
#                      in, over the workspace's contract only
#   apps/stackpages    orv_apps_stackpages, the contract of the apps page's
#                      stack pages (IYingyongPage, IDocPageBase, the registry
#                      with ORV_APPS_PAGE): linked by the documents library
#                      instead of the apps library
#   projects/pagetabs  orv_projects_pagetabs, the contract of the project
#                      page's tabs: linked by the libraries of the tabs
#                      instead of the project page's library
#   projects/*.h       orv_projects, the task manager CSummaryManager and the
#                      task data: a widget-free data library over data/ and
#                      core/ only, which pages of several features ask as
#                      they ask the managers of data/ (a real, one-way use)
feature_shared='company/teampages/[^/>"]+|company/teamframe/[^/>"]+|apps/stackpages/[^/>"]+'
feature_shared="$feature_shared|projects/pagetabs/[^/>\"]+|projects/looks/[^/>\"]+|projects/[^/>\"]+"
feature_shared_folders=(company/teampages company/teamframe apps/stackpages projects/pagetabs projects/looks)

check_features() {
    local features=(projects company crm contacts im documents finance apps)
    local include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
    local out failed_features=0
    out="$(git ls-files -z "${features[@]/%//*}" | xargs -0 -r grep -nE "${include}app/" |
        grep -vE "^[^:]*:[0-9]+:${include#^}app/($app_public)[>\"]" || true)"
    if [ -n "$out" ]; then
        report "a feature includes from app/ only the public headers of orv_mainpages, orv_imhost, orv_guide and orv_createdialogs (app_public in scripts/check.sh)" <<<"$out"
        failed_features=1
    fi
    local feature others
    out="$(
        for feature in "${features[@]}"; do
            others="$(printf '%s\n' "${features[@]}" | grep -vx "$feature" | paste -sd'|' -)"
            git ls-files -z "$feature/*" | xargs -0 -r grep -nE "${include}($others)/" |
                grep -vE "^[^:]*:[0-9]+:${include#^}($feature_shared)[>\"]" || true
        done
        git ls-files -z "${feature_shared_folders[@]/%//*}" |
            xargs -0 -r grep -nE "${include}($(IFS='|'; echo "${features[*]}"))/" |
            grep -vE "^[^:]*:[0-9]+:${include#^}($feature_shared)[>\"]" || true
    )"
    if [ -n "$out" ]; then
        report "a feature includes no header of another feature but those of the shared libraries below the features (feature_shared in scripts/check.sh), and those include no other: move what two features share below both, or reach the other's page through navigate::, its host's contract or an opener (app/mainpages/windowopeners.h)" <<<"$out"
        failed_features=1
    fi
    out="$(git ls-files -z app widgets webwidgets "${features[@]}" ':(exclude,glob)projects/*.cpp' ':(exclude,glob)projects/*.h' |
        xargs -0 -r grep -nE "${include}(data/datarequest|core/serviceurls)\\.h[>\"]|->callService\\(" || true)"
    if [ -n "$out" ]; then
        report "a user-interface file posts no request itself: a manager of data/ does (include neither data/datarequest.h nor core/serviceurls.h, call no CWebService::callService)" <<<"$out"
        failed_features=1
    fi
    out="$(git ls-files -z app widgets webwidgets "${features[@]}" ':(exclude,glob)projects/*.cpp' \
        ':(exclude,glob)projects/*.h' |
        xargs -0 -r grep -nE "${include}core/cwebservice\.h[>\"]|CWebService::signal_|abortRequest\(" || true)"
    if [ -n "$out" ]; then
        report "a user-interface file hears its answers through its manager's typed signals and cancels a transfer through the downloader or the uploader (include no core/cwebservice.h, connect to no CWebService signal, call no abortRequest)" <<<"$out"
        failed_features=1
    fi
    return "$failed_features"
}

# A page library of a feature includes no header of a sibling page library
# (a sub-folder of the same feature with a CMakeLists.txt of its own) but the
# contract libraries' (feature_shared_folders).
check_pages() {
    local features=(projects company crm contacts im documents finance apps)
    local include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
    local contracts feature libraries library siblings out
    contracts="$(printf '%s\n' "${feature_shared_folders[@]}")"
    out="$(
        for feature in "${features[@]}"; do
            libraries="$(git ls-files "$feature/*/CMakeLists.txt" | xargs -r -n1 dirname | sort -u |
                grep -vxF "$contracts" || true)"
            for library in $libraries; do
                siblings="$(grep -vxF "$library" <<<"$libraries" | paste -sd'|' - || true)"
                [ -n "$siblings" ] || continue
                git ls-files -z "$library/*" | xargs -0 -r grep -nE "${include}($siblings)/" || true
            done
        done
    )"
    if [ -n "$out" ]; then
        report "a page library includes no header of a sibling page library of its feature, only those of the feature's contract libraries (feature_shared_folders in scripts/check.sh): move what two pages share below both" <<<"$out"
        return 1
    fi
}

# The link graph against the sources (cmake/linkgraph.py --check). CMake
# writes the graph as it configures; a scratch configure without tests or
# benchmarks takes a few seconds and leaves no trace.
check_links() {
    local scratch out status=0
    scratch="$(mktemp -d)"
    if ! cmake -S . -B "$scratch" -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF \
        --graphviz="$scratch/links.dot" >"$scratch/configure.log" 2>&1; then
        echo "check: configuring for the link graph failed:"
        tail -n 20 "$scratch/configure.log"
        rm -rf "$scratch"
        return 1
    fi
    out="$(python3 cmake/linkgraph.py --check "$scratch/links.dot")" || status=1
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || grep -v '^longest chain' <<<"$out"
    return "$status"
}

# Prints "file:line: reason" for each "file:line:text" line of its input.
report() {
    local reason="$1" line
    while IFS= read -r line; do
        [ -n "$line" ] && echo "${line%%:*}:$(cut -d: -f2 <<<"$line"): $reason"
    done
}

check_looks() {
    local out failed_looks=0
    out="$(git ls-files -z '*.cpp' '*.h' '*.ui' ':!:tests/*' ':!:platform/windowlooks/translucency.cpp' ':!:platform/windowlooks/translucency.h' |
        xargs -0 -r grep -n 'WA_TranslucentBackground' || true)"
    if [ -n "$out" ]; then
        report "windows are made translucent through translucency::makeTranslucent (platform/windowlooks/translucency.h) only" <<<"$out"
        failed_looks=1
    fi
    # One character shown as an icon: an arrow, a shape, a dingbat, a cross or
    # a question mark on a button or label, or a Chinese character on a
    # button or a skin's control (the skins' own test skin aside).
    local symbol='[\x{2190}-\x{21FF}\x{2300}-\x{23FF}\x{2500}-\x{27BF}\x{2B00}-\x{2BFF}\x{00D7}\x{2039}\x{203A}?\x{FF1F}]'
    local literal='\s*(QStringLiteral\()?"'
    out="$(
        export LC_ALL=C.UTF-8
        git ls-files -z '*.cpp' ':!:tests/*' | xargs -0 -r grep -nP \
            "(setText|QPushButton|QToolButton|QLabel)\($literal$symbol\"|(QPushButton|QToolButton)\($literal\p{Han}\"|[Bb](tn|utton)\w*->setText\($literal\p{Han}\"" || true
        git ls-files -z '*.ui' | xargs -0 -r grep -nP "<string>$symbol</string>" || true
        git ls-files -z 'resources/skins/*.xml' ':!:resources/skins/uitest/*' | xargs -0 -r grep -nP \
            "\stext=\"($symbol|\p{Han})\"" || true
    )"
    if [ -n "$out" ]; then
        report "one character stands in for an icon; use a picture of the icon tables (resources/icons/*.tsv)" <<<"$out"
        failed_looks=1
    fi
    return "$failed_looks"
}

# A behaviour code ("behType": 10001xxx and 10002xxx of tasks, 20001xxx of
# task groups, 101xxxxxx and 103xxxxxx of the data-sync notices) is written as
# a number only in data/syncbehaviour.h; everywhere else it is used by its
# name. Tests and benchmarks write the service's numbers as they come.
check_codes() {
    local out
    out="$(git ls-files -z '*.cpp' '*.h' ':!:tests/*' ':!:bench/*' ':!:data/syncbehaviour.h' |
        xargs -0 -r grep -nE '\b(1000[12][0-9]{3}|2000[0-9]{4}|10[13][0-9]{6})\b' || true)"
    if [ -n "$out" ]; then
        report "a behaviour code is used by its name of data/syncbehaviour.h (add the name there if it has none)" <<<"$out"
        return 1
    fi
}

if [ "$what" = all ] || [ "$what" = format ]; then
    check_format || failed=1
fi
if [ "$what" = all ] || [ "$what" = layers ]; then
    check_layers || failed=1
fi
if [ "$what" = all ] || [ "$what" = layers ]; then
    check_features || failed=1
fi
if [ "$what" = all ] || [ "$what" = layers ]; then
    check_pages || failed=1
fi
if [ "$what" = all ] || [ "$what" = looks ]; then
    check_looks || failed=1
fi
if [ "$what" = all ] || [ "$what" = layers ]; then
    check_codes || failed=1
fi
if [ "$what" = all ] || [ "$what" = links ]; then
    check_links || failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "check: FAILED (see the lines above)"
    exit 1
fi
echo "check: sources formatted, layers kept, looks kept, link graph proven"
