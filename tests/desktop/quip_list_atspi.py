#!/usr/bin/python3
"""The quip list as a screen reader meets it, over the accessibility bus (AT-SPI).

Finds the running Wittlet, chooses Edit > "Quip List..." from its menu, finds the window
"Quips", types into its "Search" box and reads the table's rows. Prints what it saw and exits
0 when the rows narrowed as expected; 77 when the accessibility bus shows no Wittlet at all.
"""
import sys
import time

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if test(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), test, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while it was read
        return None
    return None


def wait_for(what, get, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        value = get()
        if value is not None:
            return value
        time.sleep(0.2)
    print("not found: " + what)
    sys.exit(1)


def wittlet():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower().startswith("wittlet"):
            return app
    return None


def role(node, r):
    return node.getRole() == r


def table_rows(table):
    return table.queryTable().nRows


def cell_texts(table):
    t = table.queryTable()
    return [t.getAccessibleAt(row, 1).name for row in range(t.nRows)]


def main():
    expected = sys.argv[1:]  # the quips that "Search" should leave, in order
    phrase = expected.pop(0)
    end = time.time() + 30
    app = None
    while app is None and time.time() < end:
        app = wittlet()
        time.sleep(0.2)
    if app is None:
        print("SKIP: no Wittlet on the accessibility bus")
        sys.exit(77)

    bar = wait_for("menu bar", lambda: find(app, lambda n: role(n, pyatspi.ROLE_MENU_BAR)))
    menu = wait_for("Edit menu", lambda: find(
        bar, lambda n: role(n, pyatspi.ROLE_MENU_ITEM) and n.name == "Edit"))
    item = wait_for("Quip List item", lambda: find(
        menu, lambda n: role(n, pyatspi.ROLE_MENU_ITEM) and n.name.startswith("Quip List")))
    print("menu item: " + item.name)
    action = item.queryAction()
    action.doAction(0)

    window = wait_for("window Quips", lambda: find(
        app, lambda n: role(n, pyatspi.ROLE_FRAME) and n.name == "Quips"))
    print("window: %s %r" % (window.getRoleName(), window.name))
    search = wait_for("Search box", lambda: find(
        window, lambda n: role(n, pyatspi.ROLE_TEXT) and n.name == "Search"))
    table = wait_for("table Quips", lambda: find(
        window, lambda n: role(n, pyatspi.ROLE_TABLE) and n.name == "Quips"))
    before = table_rows(table)
    print("rows before: %d" % before)
    focused = search.getState().contains(pyatspi.STATE_FOCUSED)
    print("Search focused: %s" % focused)

    # Typed as a user types, one key at a time, through the accessibility bus.
    for ch in phrase:
        pyatspi.Registry.generateKeyboardEvent(0, ch, pyatspi.KEY_STRING)
        time.sleep(0.05)
    end = time.time() + 30
    texts = None
    while time.time() < end:
        texts = cell_texts(table)
        if texts == expected:
            break
        time.sleep(0.2)
    print("Search holds: %r" % search.queryText().getText(0, -1))
    print("rows after: %r" % texts)
    if texts != expected or not focused or before <= len(expected):
        sys.exit(1)


main()
