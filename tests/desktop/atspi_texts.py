#!/usr/bin/python3
# Prints what the program with the given process id shows, read from its accessibility tree (AT-SPI): one
# line "ROLE NAME" for each showing object that has a name, line breaks in a name as spaces.
import sys
import pyatspi

pid = int(sys.argv[1])


def walk(node, depth=0):
    if depth > 12:
        return
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        name = (child.name or "").replace("\n", " ")
        if name and child.getState().contains(pyatspi.STATE_SHOWING):
            print(child.getRoleName().replace(" ", "_"), name, flush=True)
        walk(child, depth + 1)


for app in pyatspi.Registry.getDesktop(0):
    if app is None:
        continue
    try:
        if app.get_process_id() != pid:
            continue
    except Exception:
        continue
    walk(app)
