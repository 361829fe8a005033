#!/usr/bin/env python3
"""Prints the name of the object that has the keyboard focus in a window of the program.

Usage: atspi_focus.py --window TITLE [--timeout SECONDS]
Prints an empty line when nothing in the window has the focus.
"""
import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
from atspi_windows import window_named  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--window", required=True)
parser.add_argument("--timeout", type=float, default=20)
args = parser.parse_args()
deadline = time.monotonic() + args.timeout
Atspi.set_timeout(5000, 15000)


def focused(node, depth=0):
    if depth > 12:
        return None
    if node.get_state_set().contains(Atspi.StateType.FOCUSED):
        return node
    if node.get_role() == Atspi.Role.TABLE:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found = focused(child, depth + 1)
            if found is not None:
                return found
    return None


window = None
while window is None and time.monotonic() < deadline:
    try:
        window = window_named(args.window)
    except GLib.Error:
        pass
    if window is None:
        time.sleep(0.3)
if window is None:
    sys.exit(f"atspi: no window titled {args.window!r}")
node = focused(window)
print(node.get_name() if node is not None else "")
