"""The inputs both pellum benchmarks run on: a synthetic log of 399,999
one-second readings (the most pellum's sample table takes) and a calibration
file, written into a work folder."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))


def write_inputs(work):
    """Writes the log and the calibration file into `work`; returns their paths."""
    log = os.path.join(work, "log")
    with open(log, "w") as f:
        subprocess.run([sys.executable, os.path.join(here, "make_log.py"), "399999"], stdout=f,
                       check=True)
    cal = os.path.join(work, "cal")
    with open(cal, "w") as f:
        f.write("# bench\n5.0 856000.0\n")
    return log, cal
