#!/usr/bin/env python3
"""Writes a synthetic cruise for timing tolvard: a navigation file with a fix
every 60 s, and depth (every 10 s), magnetics (every 6 s) and gravity (every
60 s) time-series files, over a number of days from 2001-01-01.

usage: generate.py <folder> [days] [first day yyyy-mm-dd]
"""
import calendar
import math
import struct
import sys
import time

T0 = 978307200  # 2001-01-01 00:00:00 UTC, unless another first day is given


def nav_record(t, lat, lon):
    latmin = (lat + 90.0) * 60.0
    lonmin = (lon % 360.0) * 60.0
    a = int(latmin)
    b = min(int(round((latmin - a) * 10000)), 9999)
    c = int(lonmin) % 21600
    d = min(int(round((lonmin - int(lonmin)) * 10000)), 9999)
    return b" " * 8 + struct.pack(">ihhhh", t, a, b, c, d) + b"\0" * 18


def position(t):
    # 10 knots east-north-east from 10 N 30 W, with a slow weave.
    hours = (t - T0) / 3600.0
    lat = 10.0 + 0.02 * hours * 10.0 / 60.0 + 0.05 * math.sin(hours / 5.0)
    lon = -30.0 + 0.98 * hours * 10.0 / 60.0
    return lat, lon


def series(path, days, step, value, header="", type_letter="x"):
    """Six value groups a line, a new line on a new day."""
    with open(path, "w") as f:
        f.write(header)
        per_day = 86400 // step
        for day in range(days):
            t_day = T0 + 86400 * day
            y, mo, d = day_of(t_day)
            date = "%02d%02d%02d" % (y % 100, mo, d)
            groups = []
            for i in range(per_day):
                t = t_day + i * step
                s = i * step
                groups.append("%02d%02d%02d%5d " % (s // 3600, s // 60 % 60, s % 60, value(t)))
                if len(groups) == 6:
                    f.write(date + type_letter + "".join(groups) + "\n")
                    groups = []
            if groups:
                f.write(date + type_letter + "".join(groups) + "\n")


def day_of(t):
    g = time.gmtime(t)
    return g.tm_year, g.tm_mon, g.tm_mday


def main():
    folder = sys.argv[1]
    days = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    if len(sys.argv) > 3:
        global T0
        T0 = calendar.timegm(time.strptime(sys.argv[3], "%Y-%m-%d"))
    with open(folder + "/nav", "wb") as f:
        f.write(b"#" + b" " * 37)
        for i in range(days * 1440):
            t = T0 + 60 * i
            f.write(nav_record(t, *position(t)))
    series(folder + "/dep", days, 10, lambda t: 3000 + int(1500 * (1 + math.sin((t - T0) / 7200.0))))
    series(folder + "/mag", days, 6, lambda t: 38000 + int(500 * math.sin((t - T0) / 3000.0)) + (t % 7))
    header = ("### grav.tolts.010101 file produced by pellum\n"
              "# BGM-3 meter serial #228 Scale factor 1.000000 mgal/count\n"
              "# BGM-3 zero meter reading: Begin date: 960907 Begin reading:   8500.00 mgal\n"
              "# BGM-3 zero meter reading:   End date: 961021   End reading:   8500.00 mgal\n"
              "# field formula type: 1967 GRS\n"
              "# data bias: stored values = measured gravity in mgal*10 - 1200000\n")
    series(folder + "/grv", days, 60, lambda t: 5234 + int(20 * math.sin((t - T0) / 1800.0)), header, "g")
    with open(folder + "/grv", "a") as f:
        f.write("## end of tolts file.\n")


if __name__ == "__main__":
    main()
