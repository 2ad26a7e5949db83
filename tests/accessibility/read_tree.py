#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a running program's windows as a screen reader does, through the accessibility bus, and
# prints what a test checks, one line each:
#   TABLE <name>            a table (a month or year view) that is showing
#   HEADING <name>          its title
#   CELL <name>|<states>    each of its cells, with the states selected and focused where set
#   TABLIST <name>          a page tab list, then
#   TAB <name>|<states>     each of its tabs
#   ENTRY <name>            a text field that is showing (the search field in the menu bar)
#   STATUSBAR               a status bar
# Waits for the program (given by its process id) to be on the bus and its month view to have
# cells, up to the given number of seconds.
import sys
import time

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    # A table's cells are read through the table; its other children by the walk.
    for i in range(count):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def states_of(node):
    states = node.getState()
    return ",".join(name for name, state in (("selected", pyatspi.STATE_SELECTED),
                                             ("focused", pyatspi.STATE_FOCUSED),
                                             ("focusable", pyatspi.STATE_FOCUSABLE))
                    if states.contains(state))


def read(app):
    lines = []
    for node in walk(app):
        role = node.getRole()
        if role == pyatspi.ROLE_TABLE and node.getState().contains(pyatspi.STATE_SHOWING):
            lines.append("TABLE " + node.name)
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child.getRole() == pyatspi.ROLE_HEADING:
                    lines.append("HEADING " + child.name)
                elif child.getRole() == pyatspi.ROLE_TABLE_CELL:
                    lines.append("CELL " + child.name + "|" + states_of(child))
        elif (role in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
              and node.getState().contains(pyatspi.STATE_EDITABLE)
              and node.getState().contains(pyatspi.STATE_SHOWING)):
            lines.append("ENTRY " + node.name)
        elif role == pyatspi.ROLE_STATUS_BAR:
            lines.append("STATUSBAR")
        elif role == pyatspi.ROLE_PAGE_TAB_LIST:
            lines.append("TABLIST " + node.name)
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child.getRole() == pyatspi.ROLE_PAGE_TAB:
                    lines.append("TAB " + child.name + "|" + states_of(child))
    return lines


def main():
    pid = int(sys.argv[1])
    deadline = time.time() + float(sys.argv[2])
    lines = []
    while time.time() < deadline:
        app = find_app(pid)
        if app is not None:
            try:
                lines = read(app)
            except Exception:
                lines = []
            if any(line.startswith("CELL ") for line in lines):
                break
        time.sleep(0.2)
    print("\n".join(lines))
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
