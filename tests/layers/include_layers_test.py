#!/usr/bin/env python3
"""Every include runs down the layers: a folder includes only from folders of a lower layer, and
the core (below the user interface) includes no Qt. Prints each include that runs back up.

    include_layers_test.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

# Folder -> layer, lowest first; the longest matching folder wins (tank/ui before tank). The
# panel (tank/ui) and the dialogs sit below the readings' way out (publish, history, trace): they
# show a tank, the program wires them to the rest.
LAYERS = {
    "src/event": 0,
    "src/store": 1,
    "src/queue": 1,
    "src/comm": 2,
    "src/inventory": 2,
    "src/hart": 3,
    "src/tank": 4,
    "src/widgets": 5,
    "src/event/qt": 5,
    "src/comm/ui": 5,
    "src/manual": 5,
    "src/tank/ui": 6,
    "src/dialogs": 6,
    "src/publish": 7,
    "src/history": 7,
    "src/trace": 7,
    "sim": 8,
    "src/settings": 8,
    "cli": 9,
    "src/tools": 10,
    "src/app": 11,
}
# The folders that build without Qt: they include no Qt header and no folder of the user
# interface.
CORE = {"src/event", "src/store", "src/queue", "src/comm", "src/inventory", "src/hart",
        "src/tank", "src/publish", "src/history", "src/trace", "src/settings", "sim", "cli"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The folder of LAYERS that holds path (relative, with slashes), or None."""
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def included_folder(name):
    for candidate in (name, "src/" + name):
        found = folder_of(candidate)
        if found is not None:
            return found
    return None


def faults(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        own = folder_of(relative)
        if own is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            where = f"{relative}:{number}: {own} includes {name}"
            if bracket == "<":
                if own in CORE and re.match(r"Q[A-Za-z]*(/|$)", name):
                    yield where + " (Qt in the core)"
                continue
            target = included_folder(name)
            if target is None or target == own:
                continue
            if own in CORE and target not in CORE:
                yield where + " (the user interface in the core)"
            elif LAYERS[target] >= LAYERS[own]:
                yield where + " (runs back up)"


def main():
    root = Path(sys.argv[1])
    if not (root / "src").is_dir():
        print(f"no src/ in {root}")
        return 2
    found = list(faults(root))
    for fault in found:
        print(fault)
    print(f"{len(found)} include(s) running back up" if found else "every include runs down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
