#!/usr/bin/env python3
"""Writes a synthetic BGM-3 gravity meter log to standard output: one reading a
second, "unix-seconds milliseconds counts", with a slow swell on the counts.
Usage: make_log.py [count] [start-unix-seconds]"""
import math
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 399999
start = int(sys.argv[2]) if len(sys.argv) > 2 else 1788220800   # 2026-09-01 00:00:00 UTC
out = sys.stdout
lines = []
for k in range(count):
    ms = (k * 37) % 1000             # past 500 ms a reading is still placed on its own second
    counts = 24800.0 + 120.0 * math.sin(2.0 * math.pi * k / 3600.0) + ((k * 7919) % 13) * 0.25
    lines.append("%d %d %.2f\n" % (start + k, ms, counts))
    if len(lines) == 10000:
        out.write("".join(lines))
        lines = []
out.write("".join(lines))
