#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Each layer of ARCHITECTURE.md is the top-level folder of its name. An include is resolved
against the including file's folder and the root, as the compiler resolves it; includes that
name no file of the tree (Qt, the standard library) are not layered and pass.
"""
import os
import re
import sys

# What each layer may include besides itself, bottom to top.
ALLOWED = {
    "geometry": set(),
    "com": set(),
    "scene": {"geometry"},
    "support": {"geometry", "scene"},
    "printcheck": {"geometry"},
    "engine": {"geometry", "scene", "support", "printcheck"},
    "appcore": {"geometry", "scene", "support", "printcheck", "engine", "com"},
    "ui": {"geometry", "scene", "support", "printcheck", "engine", "com", "appcore"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(rel):
    top = rel.split("/", 1)[0]
    return top if top in ALLOWED and "/" in rel else None


def resolve(root, including_dir, name):
    for base in (including_dir, root):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return os.path.relpath(path, root)
    return None


def violations(root):
    found = []
    for top in ALLOWED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = resolve(root, folder, match.group(1))
                    other = layer_of(target) if target else None
                    if other is None or other == top or other in ALLOWED[top]:
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{rel}:{line}: layer {top} includes {target} of layer {other}")
    return found


def self_test():
    """The checker itself must see an include that reaches up, by either root or relatively."""
    import tempfile

    tree = {
        "geometry/Vec3.h": "",
        "geometry/Bad.cpp": '#include "scene/Scene.h"\n#include "Vec3.h"\n',
        "scene/Scene.h": '#include "geometry/Vec3.h"\n#include <QString>\n',
        "support/Gen.cpp": '#include "../scene/Scene.h"\n',
        "support/Gen.h": "",
        "scene/Up.h": '#include "../support/Gen.h"\n',
        "com/Com.cpp": '#  include "geometry/Vec3.h"\n',
        "printcheck/Walk.cpp": '#include "geometry/Vec3.h"\n#include "../scene/Scene.h"\n',
        "engine/Run.cpp": '#include "printcheck/Walk.h"\n',
        "printcheck/Walk.h": '#include "engine/Run.h"\n',
        "engine/Run.h": "",
        "appcore/Task.h": '#include "ui/main/Window.h"\n',
        "ui/main/Window.h": '#include "appcore/Task.h"\n#include "com/Com.cpp"\n',
        "ui/kit/Button.h": '#include "../main/Window.h"\n',
        "tests/scene/test_scene.cpp": '#include "ui/main/Window.h"\n',
    }
    expected = [
        "appcore/Task.h:1: layer appcore includes ui/main/Window.h of layer ui",
        "com/Com.cpp:1: layer com includes geometry/Vec3.h of layer geometry",
        "geometry/Bad.cpp:1: layer geometry includes scene/Scene.h of layer scene",
        "printcheck/Walk.cpp:2: layer printcheck includes scene/Scene.h of layer scene",
        "printcheck/Walk.h:1: layer printcheck includes engine/Run.h of layer engine",
        "scene/Up.h:1: layer scene includes support/Gen.h of layer support",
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
