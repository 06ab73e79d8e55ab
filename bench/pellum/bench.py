#!/usr/bin/env python3
"""Times pellum on a synthetic log of 399,999 one-second readings (the most its
sample table takes), the whole process with reading and writing included:
-U -F99 -A (TOLTS, width-99 running median, antialias pass) and the default
plain run. Target for -U -F99 -A: at least 2 million log lines a second.

Usage: bench/pellum/bench.py [build-dir] [repeats]"""
import os
import subprocess
import sys
import tempfile
import time

from bench_inputs import write_inputs

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build")
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
pellum = os.path.abspath(os.path.join(build, "bin", "pellum"))
if not os.access(pellum, os.X_OK):
    sys.exit("no pellum in %s (build the pellum target first)" % build)

with tempfile.TemporaryDirectory() as work:
    log, cal = write_inputs(work)
    lines = sum(1 for _ in open(log))
    print("log: %d lines, %d bytes" % (lines, os.path.getsize(log)))
    env = dict(os.environ, PELLUM_CALIBRATION=cal)
    for label, args in (("-U -F99 -A", ["-U", "-F99", "-A"]), ("plain", [])):
        best = None
        for _ in range(repeats):
            with open(log) as fin, open(os.path.join(work, "out"), "w") as fout, \
                    open(os.path.join(work, "err"), "w") as ferr:
                t0 = time.perf_counter()
                rc = subprocess.run([pellum] + args, stdin=fin, stdout=fout, stderr=ferr,
                                    cwd=work, env=env).returncode
                dt = time.perf_counter() - t0
            if rc != 0:
                sys.exit("pellum %s ended with status %d" % (" ".join(args), rc))
            best = dt if best is None or dt < best else best
        out_lines = sum(1 for _ in open(os.path.join(work, "out")))
        print("%-11s best of %d: %.3f s  %.2f million lines/s  (%d output lines)"
              % (label, repeats, best, lines / best / 1e6, out_lines))
