#!/usr/bin/env python3
"""Times two or more pellum programs against each other on the synthetic log of
bench.py (399,999 one-second readings), whole process, runs interleaved so that
a busy machine slows each one alike; the processor time (user + system) of each
run is given beside the wall time, since it suffers less from other work on
the machine. Also checks that every program writes the
same bytes. For a change that is meant to make pellum quicker, such as a faster
way of reading the log's numbers: keep it only when its figures stand clear of
the others' run-to-run spread.

Usage: bench/pellum/compare.py [--repeats N] PELLUM PELLUM [PELLUM...]"""
import argparse
import hashlib
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

from bench_inputs import write_inputs

here = os.path.dirname(os.path.abspath(__file__))
ap = argparse.ArgumentParser()
ap.add_argument("--repeats", type=int, default=15)
ap.add_argument("programs", nargs="+")
opts = ap.parse_args()
programs = [os.path.abspath(p) for p in opts.programs]
if len(programs) < 2:
    sys.exit("name at least two pellum programs")

with tempfile.TemporaryDirectory() as work:
    log, cal = write_inputs(work)
    env = dict(os.environ, PELLUM_CALIBRATION=cal)
    out = os.path.join(work, "out")
    for label, args in (("-U -F99 -A", ["-U", "-F99", "-A"]), ("-U", ["-U"]), ("plain", [])):
        times = {p: [] for p in programs}
        cpu = {p: [] for p in programs}
        digests = {}
        for r in range(opts.repeats):
            order = programs if r % 2 == 0 else programs[::-1]
            for p in order:
                with open(log) as fin, open(out, "w") as fout, open(os.devnull, "w") as ferr:
                    before = resource.getrusage(resource.RUSAGE_CHILDREN)
                    t0 = time.perf_counter()
                    rc = subprocess.run([p] + args, stdin=fin, stdout=fout, stderr=ferr, cwd=work,
                                        env=env).returncode
                    times[p].append(time.perf_counter() - t0)
                    after = resource.getrusage(resource.RUSAGE_CHILDREN)
                    cpu[p].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
                if rc != 0:
                    sys.exit("%s %s ended with status %d" % (p, " ".join(args), rc))
                with open(out, "rb") as f:
                    digests.setdefault(p, hashlib.sha256(f.read()).hexdigest())
        same = len(set(digests.values())) == 1
        print("%s  (%d runs each; output %s)" % (label, opts.repeats,
                                                  "identical" if same else "DIFFERS"))
        for p in programs:
            t = times[p]
            c = cpu[p]
            print("  %-44s wall min %.4f median %.4f  cpu min %.4f median %.4f s" %
                  (p[-44:], min(t), statistics.median(t), min(c), statistics.median(c)))
        if not same:
            sys.exit(1)
