#!/usr/bin/python3
"""What a screen reader finds of a running program, over AT-SPI.

    atspi_tree.py walk PID          every showing object of the program's windows, one a line:
                                    window, path, role, name, states (focusable, focused),
                                    actions, tab separated
    atspi_tree.py press PID NAME    does the first action of the showing object named NAME

Run on a desktop whose accessibility bus is on (tests/support/test_desktop --accessibility).
"""
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit(f"atspi_tree: no application with process id {pid} on the accessibility bus")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def walk(node, window, path, out):
    for index, child in enumerate(node):
        if child is None or not showing(child):
            continue
        state = child.getState()
        flags = [name for name, s in (("focusable", pyatspi.STATE_FOCUSABLE), ("focused", pyatspi.STATE_FOCUSED))
                 if state.contains(s)]
        child_path = f"{path}/{index}"
        name = (child.name or "").replace("\t", " ").replace("\n", " ")
        out.append("\t".join([window, child_path, child.getRoleName(), name, ",".join(flags),
                              ",".join(actions(child))]))
        walk(child, window, child_path, out)


def find(node, name):
    for child in node:
        if child is None or not showing(child):
            continue
        if child.name == name and actions(child):
            return child
        found = find(child, name)
        if found is not None:
            return found
    return None


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("walk", "press"):
        sys.exit(__doc__)
    app = application(int(sys.argv[2]))
    if sys.argv[1] == "walk":
        out = []
        for window in app:
            if window is not None and showing(window):
                walk(window, window.name or "", "", out)
        print("\n".join(out))
        return
    target = find(app, sys.argv[3])
    if target is None:
        sys.exit(f"atspi_tree: nothing named {sys.argv[3]} with an action")
    target.queryAction().doAction(0)


if __name__ == "__main__":
    main()
