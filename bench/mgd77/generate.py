#!/usr/bin/env python3
"""Writes a synthetic merge file for timing mgd77export and mgd77import: a
pedigree and one record a second from 2001-01-01, ship steaming east-north-east
from 10 N 30 W, every record carrying depth, total field, anomaly, gravity and
free-air anomaly (the longest MGD77T rows).

usage: generate.py <merge-file> [records]
"""
import math
import struct
import sys

T0 = 978307200  # 2001-01-01 00:00:00 UTC


def pedigree(key, text):
    rec = (key + text).encode()[:40]
    return rec + b" " * (40 - len(rec))


def main():
    path = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    head = pedigree("##FT:", "  40 tolmrg by tolvard") + pedigree("##*end", " FILE PEDIGREE ******")
    pack = struct.Struct(">8sihhhhiiiii").pack
    blank = b" " * 8
    with open(path, "wb") as f:
        f.write(head)
        chunk = []
        for i in range(n):
            hours = i / 3600.0
            lat = 10.0 + 0.0033 * hours + 0.05 * math.sin(hours / 5.0)
            lon = 330.0 + 0.163 * hours
            latmin = (lat + 90.0) * 60.0
            lonmin = (lon % 360.0) * 60.0
            a, c = int(latmin), int(lonmin) % 21600
            b = int((latmin - int(latmin)) * 10000)
            d = int((lonmin - int(lonmin)) * 10000)
            depth = 40000 + (i * 7) % 30000
            total = 420000 + (i * 13) % 80000
            gravity = 978000 + (i * 3) % 2000
            chunk.append(pack(blank, T0 + i, a, b, c, d, depth, total, total - 400000,
                              gravity, (i * 17) % 20000 - 10000))
            if len(chunk) == 65536:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


if __name__ == "__main__":
    main()
