#!/usr/bin/env python3
"""The static ruvo against the dynamic one, in one run:

  bench/static_bench.py DYNAMIC_RUVO STATIC_RUVO LICENSES [RUNS]

- the size of each program stripped (the dynamic one also with the ICU
  libraries it loads);
- the whole-process time of `ruvo --version` (start-up, the parse, the
  line) and of a first screen on the licence set (LANG=en_US.UTF-8 and
  ja_JP.UTF-8, standard input at its end: exit 3 after the first screen,
  the screen to /dev/null): medians of RUNS (default 101) runs, the two
  programs taking turns, each started by bench/spawn_timed.c (vfork,
  exec, wait4), which the script compiles with cc;
- the peak resident size of a `-t 5` run (each into a fresh status
  directory on /dev/shm, so that the syncs cost nothing), from wait4.
Prints a table with the ratios static / dynamic.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def stripped_size(path, work):
    copy = os.path.join(work, "stripped")
    subprocess.run(["strip", "-o", copy, path], check=True)
    size = os.path.getsize(copy)
    os.remove(copy)
    return size


def loaded_icu_libraries(path):
    out = subprocess.run(["ldd", path], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode()
    libraries = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0].startswith("libicu"):
            libraries.append(os.path.realpath(parts[2]))
    return libraries


def build_spawner(work):
    """bench/spawn_timed.c, which starts each run: wait4's peak of a child
    counts the memory of the process it was forked from, so a Python parent
    would add its own 10 MB to both programs."""
    binary = os.path.join(work, "spawn_timed")
    subprocess.run(["cc", "-O2", "-static", "-o", binary,
                    os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                 "spawn_timed.c")], check=True)
    return binary


def spawn(spawner, argv, env):
    """Whole-process seconds and peak resident KiB of one run."""
    result = subprocess.run([spawner, "null", "/dev/null"] + argv, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    ns, peak, code, _ = result.stderr.decode().split()
    return int(ns) / 1e9, int(peak), int(code)


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit(__doc__)
    dynamic, static, licenses = (os.path.abspath(a) for a in argv[1:4])
    runs = int(argv[4]) if len(argv) == 5 else 101
    parent = "/dev/shm" if os.path.isdir("/dev/shm") else None
    work = tempfile.mkdtemp(dir=parent)
    try:
        spawner = build_spawner(work)
        programs = {"dynamic": dynamic, "static": static}
        cases = {
            "--version": (["--version"], {"LANG": "C.UTF-8"}, 0),
            "first screen, English": ([], {"LANG": "en_US.UTF-8"}, 3),
            "first screen, Japanese": ([], {"LANG": "ja_JP.UTF-8"}, 3),
            "-t 5": (["-t", "5"], {"LANG": "en_US.UTF-8"}, 9),
        }
        times = {(c, p): [] for c in cases for p in programs}
        peaks = {(c, p): [] for c in cases for p in programs}
        count = 0
        for _ in range(runs):
            for case, (args, env, expected) in cases.items():
                for name, program in programs.items():
                    count += 1
                    status = os.path.join(work, "s%d" % count)
                    argv_ = [program] + (args if case == "--version" else
                                         ["-l", licenses, "-s", status] + args)
                    env_ = dict(env, PATH="/usr/bin:/bin", HOME=work)
                    seconds, peak, code = spawn(spawner, argv_, env_)
                    if code != expected:
                        sys.exit("%s %s ended with %d, not %d" %
                                 (name, case, code, expected))
                    times[(case, name)].append(seconds)
                    peaks[(case, name)].append(peak)
                    shutil.rmtree(status, ignore_errors=True)

        static_size = stripped_size(static, work)
        dynamic_size = stripped_size(dynamic, work)
        icu = sum(os.path.getsize(p) for p in loaded_icu_libraries(dynamic))
        print("| Figure | dynamic | static | static / dynamic |")
        print("|---|---|---|---|")
        print("| stripped program | %.2f MB | %.2f MB | %.2f |" %
              (dynamic_size / 1e6, static_size / 1e6,
               static_size / dynamic_size))
        print("| program and the ICU libraries it loads | %.1f MB | %.2f MB"
              " | %.2f |" % ((dynamic_size + icu) / 1e6, static_size / 1e6,
                             static_size / (dynamic_size + icu)))
        for case in cases:
            d = statistics.median(times[(case, "dynamic")])
            s = statistics.median(times[(case, "static")])
            print("| `%s`, time | %.2f ms | %.2f ms | %.2f |" %
                  (case, d * 1e3, s * 1e3, s / d))
        for case in ("first screen, Japanese", "-t 5"):
            d = statistics.median(peaks[(case, "dynamic")])
            s = statistics.median(peaks[(case, "static")])
            print("| `%s`, peak resident | %.1f MB | %.1f MB | %.2f |" %
                  (case, d / 1024, s / 1024, s / d))
        print("(%d runs of each, medians)" % runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
