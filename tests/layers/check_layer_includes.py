#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, bottom to top, and the folders that hold them are those of ARCHITECTURE.md.
An include is resolved against the including file's folder, graph/src and the root, as the
compiler resolves it; includes that name no file of the tree (Qt, the standard library) are
not layered and pass.
"""
import os
import re
import sys

# (layer, path prefix); the first matching prefix decides, so exceptions come first.
LAYER_OF_PATH = [
    ("geometry", "graph/src/interface/Mesh."),
    ("geometry", "graph/src/interface/MeshInstance.h"),
    ("geometry", "graph/src/geometry/"),
    ("com", "com/"),
    ("graph", "graph/src/interface/"),
    ("graph", "graph/src/scene/"),
    ("support", "graph/src/support/"),
    ("engine", "engine/src/"),
    ("appcore", "ui/core/"),
    ("ui", "ui/"),
]

# What each layer may include besides itself.
ALLOWED = {
    "geometry": set(),
    "com": set(),
    "graph": {"geometry"},
    "support": {"geometry", "graph"},
    "engine": {"geometry", "graph", "support"},
    "appcore": {"geometry", "graph", "support", "engine", "com"},
    "ui": {"geometry", "graph", "support", "engine", "com", "appcore"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(rel):
    for layer, prefix in LAYER_OF_PATH:
        if rel.startswith(prefix):
            return layer
    return None


def resolve(root, including_dir, name):
    for base in (including_dir, os.path.join(root, "graph/src"), root):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return os.path.relpath(path, root)
    return None


def violations(root):
    found = []
    for top in ("graph", "com", "engine", "ui"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                own = layer_of(rel)
                if own is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = resolve(root, folder, match.group(1))
                    other = layer_of(target) if target else None
                    if other is None or other == own or other in ALLOWED[own]:
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{rel}:{line}: layer {own} includes {target} of layer {other}")
    return found


def self_test():
    """The checker itself must see an include that reaches up, by any of the three roots."""
    import tempfile

    tree = {
        "graph/src/geometry/Vec3.h": "",
        "graph/src/geometry/Bad.cpp": '#include "scene/Scene.h"\n#include "Vec3.h"\n',
        "graph/src/scene/Scene.h": '#include "geometry/Vec3.h"\n#include <QString>\n',
        "graph/src/support/Gen.cpp": '#include "../scene/Scene.h"\n',
        "com/Com.cpp": '#  include "graph/src/geometry/Vec3.h"\n',
        "ui/core/Task.h": '#include "ui/Window.h"\n',
        "ui/Window.h": '#include "core/Task.h"\n#include "com/Com.cpp"\n',
    }
    expected = [
        "com/Com.cpp:1: layer com includes graph/src/geometry/Vec3.h of layer geometry",
        "graph/src/geometry/Bad.cpp:1: layer geometry includes graph/src/scene/Scene.h of layer graph",
        "ui/core/Task.h:1: layer appcore includes ui/Window.h of layer ui",
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = sorted(violations(root))
    if found != expected:
        print("self-test failed:\n  " + "\n  ".join(found))
        return 1
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    found = violations(root)
    for v in found:
        print(v)
    print(f"{len(found)} include(s) reach up a layer")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
