#!/usr/bin/env python3
"""Prints the link graph of the project's own libraries, as CMake sees it.

Reads the main file that `cmake --graphviz=FILE` writes (one node per target,
one edge per link) and prints, for each feature library (a library of a
feature folder, README "Layout and conventions"), the feature libraries it
links directly; the targets that link orv_app; the longest chain of the
project's libraries (orv_*), counted in libraries; and the longest chain of
feature libraries alone, each with one such chain spelt out.

    cmake -S . -B build --graphviz=build/graph/links.dot
    python3 cmake/linkgraph.py build/graph/links.dot

With --check it proves the graph against the sources instead: each library
of the tree (a folder with its own orv_add_library) must use every library it
links, and link every library it uses. A library uses another when one of its
files (a .cpp, .h or a form's custom widget header) includes a header of the
other's folder, or, for orv_resources, names a resource (":/..." or
"qrc:/..."). A use is covered when the library links the other, directly or
through the libraries it links. It prints one line per fault ("file:line:
what", or "folder/CMakeLists.txt: what") and exits 1 when there is any; the
longest chain of libraries comes last either way.

    python3 cmake/linkgraph.py --check build/graph/links.dot
"""
import os
import re
import sys
from functools import lru_cache

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Edges of the graph that are no link but an order of building
# (add_dependencies, which the graph draws as a link): the wrapper loads the
# SDK's shared libraries by name at run time and only has them built beside
# the programs (platform/sdk/wrapper/CMakeLists.txt). They are left out of the
# graph, its chains and the check.
BUILD_ORDER = {
    "orv_platform_sdk_wrapper": ("orv_platform_sdk_dvz", "orv_platform_sdk_audio", "orv_platform_sdk_http"),
}

# Headers of another library that hold no code to link (tables of names and
# numbers, expanded where they are included), each user with its reason. The
# local service answers the client's requests with the client's own tables of
# addresses and behaviour codes, and links no library of the client; the
# core's icon table of activity kinds names the behaviour codes.
HEADER_ONLY = {
    "orv_devservice_server": ("core/serviceurls.def", "data/syncbehaviour.h"),
    "orv_core": ("data/syncbehaviour.h",),
}

# Sources a library compiles in from another folder instead of linking that
# folder's library (target_sources in its CMakeLists.txt): their headers are
# its own. The updater shares no library with the client but the window looks,
# and compiles in the core's JSON reader, reply check, constants and
# config.ini lookup (updater/CMakeLists.txt).
COMPILED_IN = {
    "orv_updater": ("core/cjsonhelper.h", "core/responsecheck.h", "core/constants.h",
                    "core/configlocation.h"),
}

# Source folders whose libraries are features (README, "Layout and conventions").
FEATURES = ("projects", "im", "contacts", "company", "crm", "finance", "apps", "documents")


def read_graph(path):
    names, edges = {}, {}
    node = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]*)"')
    edge = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
    with open(path, encoding="utf-8") as dot:
        for line in dot:
            found = node.match(line)
            if found:
                names[found.group(1)] = found.group(2)
                continue
            found = edge.match(line)
            if found:
                edges.setdefault(found.group(1), set()).add(found.group(2))
    graph = {}
    for source, targets in edges.items():
        built_only = BUILD_ORDER.get(names[source], ())
        graph.setdefault(names[source], set()).update(names[t] for t in targets if names[t] not in built_only)
    for name in names.values():
        graph.setdefault(name, set())
    return graph


def is_library(name):
    # The precompiled headers' hosts (cmake/OrvPrecompiled.cmake) are no library of ours.
    return name.startswith("orv_") and not name.startswith("orv_pch_")


def is_feature(name):
    return is_library(name) and name[len("orv_"):].split("_")[0] in FEATURES


def library_folders(root):
    """Maps each folder with an orv_add_library of its own to its library's name."""
    call = re.compile(r"orv_add_library\(\s*([\w/]+)([^)]*)\)", re.S)
    folders = {}
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         os.path.relpath(os.path.join(base, d), root) not in ("build", "third_party", "tests", "bench"))
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8") as lists:
            found = call.search(lists.read())
        if not found:
            continue
        folder = found.group(1)
        named = re.search(r"\bNAME\s+(\w+)", found.group(2))
        folders[folder] = named.group(1) if named else "orv_" + folder.replace("/", "_")
    return folders


def owner(path, folders):
    """The library folder that holds a path of the source tree, or None."""
    parts = path.split("/")[:-1]
    while parts:
        folder = "/".join(parts)
        if folder in folders:
            return folder
        parts.pop()
    return None


INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
FORM_HEADER = re.compile(r"<header[^>]*>([^<]+)</header>")
RESOURCE = re.compile(r'"(qrc)?:/')


def uses(root, folders):
    """For each library folder, the folders it uses: {folder: {used: (file, line)}}."""
    found = {folder: {} for folder in folders}
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         os.path.relpath(os.path.join(base, d), root) not in ("build", "third_party", "tests", "bench"))
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".ui")):
                continue
            path = os.path.relpath(os.path.join(base, name), root)
            folder = owner(path, folders)
            if folder is None or path == folder + "/main.cpp":
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    if name.endswith(".ui"):
                        headers = [h.strip() for h in FORM_HEADER.findall(line)]
                    else:
                        match = INCLUDE.match(line)
                        headers = [match.group(1)] if match else []
                    named = []
                    for header in headers:
                        if header in COMPILED_IN.get(folders[folder], ()) or header in HEADER_ONLY.get(folders[folder], ()):
                            continue
                        if os.path.exists(os.path.join(root, header)):
                            named.append(owner(header, folders))
                    if not headers and RESOURCE.search(line) and "resources" in folders:
                        named.append("resources")
                    for used in named:
                        if used and used != folder:
                            found[folder].setdefault(used, (path, number))
    return found


def check(graph, root):
    folders = library_folders(root)
    by_name = {name: folder for folder, name in folders.items()}
    used = uses(root, folders)

    @lru_cache(maxsize=None)
    def reach(name):
        below = set()
        for linked in graph.get(name, ()):
            below.add(linked)
            below |= reach(linked)
        return frozenset(below)

    faults = []
    for folder, name in sorted(folders.items()):
        used_names = {folders[u] for u in used[folder]}
        for linked in sorted(graph.get(name, ())):
            if linked in by_name and linked not in used_names:
                faults.append(f"{folder}/CMakeLists.txt: {name} links {linked} and uses nothing of it"
                              " (no file includes a header of " + by_name[linked] + "/): drop the link")
        for other, (path, number) in sorted(used[folder].items()):
            if folders[other] not in reach(name):
                faults.append(f"{path}:{number}: {name} uses {folders[other]} ({other}/) and links it neither"
                              " directly nor through a library it links: add it to the LIBS of"
                              f" {folder}/CMakeLists.txt")
    return faults


def longest_chain(graph, libraries):
    @lru_cache(maxsize=None)
    def longest(name):
        below = [longest(n) for n in graph[name] if is_library(n)]
        return [name] + max(below, key=len, default=[])

    return max((longest(n) for n in libraries), key=len, default=[])


def readme_layers(graph, root, folders):
    """Faults of the Layer cells of the README's map: each is the longest chain of
    the project's libraries that the row's library links, itself included
    (a range "1-4" for a row of several folders such as platform/sdk/*)."""
    row = re.compile(r"^\| `([^`]+)`[^|]*\| `([^`]+)`[^|]*\| ([0-9]+)(?:-([0-9]+))? \|")
    faults = []

    @lru_cache(maxsize=None)
    def layer(name):
        return 1 + max((layer(n) for n in graph.get(name, ()) if is_library(n)), default=0)

    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            found = row.match(line)
            if not found:
                continue
            folder, library = found.group(1).rstrip("/"), found.group(2)
            if folder.endswith("/*"):
                prefix = folder[:-1]
                names = [name for f, name in folders.items() if f.startswith(prefix)]
            else:
                names = [library] if library in graph else []
            if not names:
                continue
            layers = sorted(layer(name) for name in names)
            written = (int(found.group(3)), int(found.group(4) or found.group(3)))
            if written != (layers[0], layers[-1]):
                shown = str(layers[0]) if layers[0] == layers[-1] else f"{layers[0]}-{layers[-1]}"
                faults.append(f"README.md:{number}: the layer of {folder} is {shown}, not {line.split('|')[3].strip()}")
    return faults


def main():
    arguments = sys.argv[1:]
    checking = arguments[:1] == ["--check"]
    if checking:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    graph = read_graph(arguments[0])
    libraries = sorted(n for n in graph if is_library(n))
    if checking:
        faults = check(graph, ROOT) + readme_layers(graph, ROOT, library_folders(ROOT))
        for fault in faults:
            print(fault)
        chain = longest_chain(graph, libraries)
        print(f"longest chain of libraries: {len(chain)}: {' -> '.join(chain)}")
        sys.exit(1 if faults else 0)

    print("feature library: feature libraries it links")
    for name in libraries:
        if is_feature(name):
            linked = sorted(n for n in graph[name] if is_feature(n) and n != name)
            print(f"  {name}: {' '.join(linked) if linked else '-'}")

    users = sorted(n for n in graph if "orv_app" in graph[n])
    print(f"targets that link orv_app: {' '.join(users) if users else '-'}")

    chain = longest_chain(graph, libraries)
    print(f"longest chain of libraries: {len(chain)}")
    print("  " + " -> ".join(chain))
    @lru_cache(maxsize=None)
    def longest_feature(name):
        below = [longest_feature(n) for n in graph[name] if is_feature(n)]
        return [name] + max(below, key=len, default=[])

    features = [n for n in libraries if is_feature(n)]
    feature_chain = max((longest_feature(n) for n in features), key=len, default=[])
    print(f"longest chain of feature libraries (each linking the next): {len(feature_chain)}")
    print("  " + " -> ".join(feature_chain))


if __name__ == "__main__":
    main()
