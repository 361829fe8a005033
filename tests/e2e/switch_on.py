#!/usr/bin/env python3
"""Turns boolean settings on in a settings file the program wrote ("quorCleaner.cfg"), as
the options window would: each named property, stored false, is stored true.

Usage: switch_on.py SETTINGS_FILE NAME...
"""
import sys

path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for name in (n.encode() for n in sys.argv[2:]):
    at = data.find(bytes([len(name)]) + name)
    assert at >= 0, name
    tag = at + 1 + len(name)
    assert data[tag] == 8, (name, data[tag])  # false
    data[tag] = 9                             # true
open(path, "wb").write(data)
