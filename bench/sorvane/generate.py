#!/usr/bin/env python3
"""Writes N ARVO transmission lines (default 1,000,000) with valid checksums.

Each line carries a date, a time advancing one second a line, and a typical
set of measurements: air temperature, humidity, pressure, two of each wind
sensor, the ship's heading and speed, and a few sea-surface values.
"""
import random
import sys


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = random.Random(7)
    out = sys.stdout
    write = out.write
    batch = []
    for n in range(count):
        t = n % 86400
        hhmmss = (t // 3600) * 10000 + (t // 60 % 60) * 100 + t % 60
        day = 1 + n // 86400 % 28
        body = (
            f"WIMET,{day:02d}0399,{hhmmss:06d},"
            f"{rng.uniform(-5, 30):.2f},AT1,{rng.uniform(20, 100):.1f},RH1,"
            f"{rng.uniform(980, 1040):.1f},BP1,"
            f"{rng.uniform(0, 30):.2f},WS1,{rng.uniform(0, 360):.1f},WD1,"
            f"{rng.uniform(0, 30):.2f},WS2,{rng.uniform(0, 360):.1f},WD2,"
            f"{rng.uniform(0, 360):.1f},GY1,{rng.uniform(0, 14):.1f},SP1,"
            f"{rng.uniform(0, 30):.2f},TT1,{rng.uniform(30, 38):.3f},SA1,"
            f"{rng.uniform(0, 800):.0f},SW1"
        )
        sum_ = 0
        for ch in body:
            sum_ ^= ord(ch)
        batch.append(f"${body}*{sum_:02X}\n")
        if len(batch) == 10000:
            write("".join(batch))
            batch.clear()
    write("".join(batch))


if __name__ == "__main__":
    main()
