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
"""
import re
import sys
from functools import lru_cache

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
        graph.setdefault(names[source], set()).update(names[t] for t in targets)
    for name in names.values():
        graph.setdefault(name, set())
    return graph


def is_library(name):
    return name.startswith("orv_")


def is_feature(name):
    return is_library(name) and name[len("orv_"):].split("_")[0] in FEATURES


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    graph = read_graph(sys.argv[1])
    libraries = sorted(n for n in graph if is_library(n))

    print("feature library: feature libraries it links")
    for name in libraries:
        if is_feature(name):
            linked = sorted(n for n in graph[name] if is_feature(n) and n != name)
            print(f"  {name}: {' '.join(linked) if linked else '-'}")

    users = sorted(n for n in graph if "orv_app" in graph[n])
    print(f"targets that link orv_app: {' '.join(users) if users else '-'}")

    @lru_cache(maxsize=None)
    def longest(name):
        below = [longest(n) for n in graph[name] if is_library(n)]
        return [name] + max(below, key=len, default=[])

    chain = max((longest(n) for n in libraries), key=len, default=[])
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
