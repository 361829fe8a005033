#!/usr/bin/env python3
"""Reads the rows a list shows on the accessibility bus, as a screen reader reads them.

Usage: atspi_cells.py --window TITLE [--window TITLE ...] --column N --wrong TEXT
                      --row-prefix PREFIX --at-least COUNT [--timeout SECONDS]
Finds the first table in the window, reads the name cell and cell N of every row in
sight, and fails when a row whose name begins with PREFIX shows TEXT in cell N, or when
fewer than COUNT such rows are in sight.
"""
import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
from atspi_windows import window_named  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--window", action="append", required=True)
parser.add_argument("--column", type=int, required=True)
parser.add_argument("--wrong", required=True)
parser.add_argument("--row-prefix", required=True)
parser.add_argument("--at-least", type=int, default=1)
parser.add_argument("--timeout", type=float, default=30)
args = parser.parse_args()
deadline = time.monotonic() + args.timeout
Atspi.set_timeout(5000, 15000)


def descendants(node, depth=0):
    if depth > 12:
        return
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    # A table's children are its cells: the table interface reads those.
    if node.get_role() == Atspi.Role.TABLE:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            yield child
            yield from descendants(child, depth + 1)


def shown(cell):
    states = cell.get_state_set()
    return states.contains(Atspi.StateType.VISIBLE) and states.contains(Atspi.StateType.SHOWING)


window, last_error = None, None
while window is None and time.monotonic() < deadline:
    try:
        window = window_named(args.window)
    except GLib.Error as e:
        last_error = e
    if window is None:
        time.sleep(0.3)
if window is None:
    sys.exit(f"atspi: no window titled {args.window!r} ({last_error or 'not registered'})")
print("window role:", window.get_role_name(), flush=True)

table = next((n for n in descendants(window) if n.get_role() == Atspi.Role.TABLE and shown(n)), None)
if table is None:
    sys.exit("atspi: the window shows no table")
rows = Atspi.Table.get_n_rows(table)
wrong, seen = [], 0
for r in range(rows):
    name_cell = Atspi.Table.get_accessible_at(table, r, 0)
    if name_cell is None or not shown(name_cell):
        continue
    name = name_cell.get_name()
    value = Atspi.Table.get_accessible_at(table, r, args.column).get_name()
    print(f"row {r}: {name!r} {value!r}")
    if not name.startswith(args.row_prefix):
        continue
    seen += 1
    if value == args.wrong or value == "":
        wrong.append(name)
if wrong:
    sys.exit(f"atspi: rows in sight without their details: {wrong}")
if seen < args.at_least:
    sys.exit(f"atspi: {seen} rows named {args.row_prefix}... in sight, fewer than {args.at_least}")
print(f"ok: {seen} rows in sight with their details")
