#!/usr/bin/python3
# Walks the accessibility tree (AT-SPI) of the program with the given process id and prints one line for
# each top-level window ("window ROLE NAME") and one for each control that takes input but has no name of
# its own ("unnamed ROLE PATH"); a name that is one of the object names in the given file counts as none.
#   atspi_walk.py PID [NAMES]
# With --texts, it prints instead what the program shows: "ROLE NAME" for every showing object that has a
# name, line breaks in a name as spaces.
#   atspi_walk.py --texts PID
# With --table, it prints "rows R columns C children N" for each table of that name, as a reader lists it.
#   atspi_walk.py --table PID NAME
import sys
import pyatspi

texts = sys.argv[1] == "--texts"
table = sys.argv[1] == "--table"
args = sys.argv[2:] if texts or table else sys.argv[1:]
pid = int(args[0])
internal = set(open(args[1], encoding="utf-8").read().split()) if len(args) > 1 and not table else set()

INPUT_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_CALENDAR,
}


def walk(node, path, depth=0):
    if depth > 12:
        return
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        role = child.getRole()
        name = child.name or ""
        here = path + "/" + (name or child.getRoleName())
        if table:
            if role == pyatspi.ROLE_TABLE and name == args[1]:
                t = child.queryTable()
                listed = sum(1 for _ in child)  # every child fetched, as a reader that lists them does
                print("rows", t.nRows, "columns", t.nColumns, "children", listed, flush=True)
            elif role != pyatspi.ROLE_TABLE:
                walk(child, here, depth + 1)
            continue
        if texts:
            if name and child.getState().contains(pyatspi.STATE_SHOWING):
                print(child.getRoleName().replace(" ", "_"), name.replace("\n", " "), flush=True)
            walk(child, here, depth + 1)
            continue
        # Cells and the parts of a table or a combo box are named by their table or box.
        if role in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
                    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW_HEADER):
            continue
        states = child.getState()
        if role in INPUT_ROLES and states.contains(pyatspi.STATE_SHOWING) and (not name.strip() or name in internal):
            print("unnamed", child.getRoleName().replace(" ", "_"), here, flush=True)
        walk(child, here, depth + 1)


desktop = pyatspi.Registry.getDesktop(0)
for app in desktop:
    if app is None:
        continue
    try:
        if app.get_process_id() != pid:
            continue
    except Exception:
        continue
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if not table:
            print("window", window.getRoleName().replace(" ", "_"), window.name, flush=True)
        walk(window, window.name)
