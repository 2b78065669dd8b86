#!/usr/bin/env python3
"""Whole runs of ruvo against the tools that do the same job, in one run:

  bench/anchor_bench.py DYNAMIC_RUVO STATIC_RUVO LICENSES [RUNS]

DYNAMIC_RUVO and STATIC_RUVO are the release and the static build's ruvo
("-" leaves a build out), LICENSES the build's sample set. For each build:

- the first screen (standard input at its end: exit 3 after the first
  screen, into a pipe) of the sample set in English and Japanese, and of
  licence sets whose agreement is a file of 1 and of 16 MiB (UTF-16, the
  sample agreement repeated), English and Japanese, against `less -F` of
  the same text (agreement and information, UTF-8) into a pipe, which
  passes the whole text through;
- the start-up, `ruvo --version`, against `/bin/true`, and for the
  dynamic build the floor of its start-up, an empty C++ program linked
  with ICU's common library, against `less -F` of the sample set;
- `ruvo -t 5` on the sample set against durable_convert.c, which makes the
  same 21 files with iconv(3), each written, fsynced and renamed, the
  directory fsynced after the copies and after the status file: on a
  memory file system (/dev/shm) and on the file system of /tmp (ext4
  here), each run into a fresh directory.

Each run is started by spawn_timed.c (vfork, exec, wait4; it drains the
pipe); the C programs are compiled here with cc, the floor with c++. The two commands of a case take turns,
first one, then the other, RUNS pairs (default 41; the 16 MiB cases a
third as many, at least 7) after a pair that only warms the caches. A
figure is the median of its runs, a ratio the median of the ratios of the
pairs. Prints a table in Markdown.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Set 5 in ruvo's order: code and the copy's name.
LANGUAGES = [("cs", "Czech"), ("de", "German"), ("el", "Greek"),
             ("en", "English"), ("es", "Spanish"), ("fr", "French"),
             ("in", "Indonesian"), ("it", "Italian"), ("ja", "Japanese"),
             ("ko", "Korean"), ("lt", "Lithuanian"), ("pl", "Polish"),
             ("pt", "Portuguese"), ("ru", "Russian"), ("sl", "Slovenian"),
             ("tr", "Turkish"), ("zh", "Chinese"), ("zh_TW", "Chinese_TW")]
LOCALES = {"en": "en_US.UTF-8", "ja": "ja_JP.UTF-8"}
MIB = 1024 * 1024


def compile_c(work, name, static):
    binary = os.path.join(work, name)
    subprocess.run(["cc", "-O2"] + (["-static"] if static else []) +
                   ["-o", binary, os.path.join(HERE, name + ".c")],
                   check=True)
    return binary


def compile_floor(work):
    """An empty C++ program linked with ICU's common library, which the
    loader maps and relocates with the C++ library before main runs."""
    source = os.path.join(work, "floor.cpp")
    binary = os.path.join(work, "floor")
    with open(source, "w") as f:
        f.write("#include <unicode/uversion.h>\n"
                "int main() { return 0; }\n")
    subprocess.run(["c++", "-O2", "-o", binary, source, "-Wl,--no-as-needed",
                    "-licuuc"], check=True)
    return binary


class Runner:
    def __init__(self, spawner):
        self.spawner = spawner

    def run(self, argv, env, output="pipe", before=None):
        """Seconds and the exit status of one run, and the bytes it wrote
        into the pipe."""
        if before:
            before()
        result = subprocess.run([self.spawner, output, "/dev/null"] + argv,
                                env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        ns, _, code, written = result.stderr.decode().split()
        return int(ns) / 1e9, int(code), int(written)


class Case:
    """A command of ruvo against its anchor, each as (argv, environment,
    output, the exit status it must give, the bytes into the pipe it must
    give or None, what to do before each run outside its time or None)."""

    def __init__(self, name, ruvo, anchor, runs):
        self.name, self.ruvo, self.anchor, self.runs = name, ruvo, anchor, runs
        self.scratch = None


def measure(runner, case):
    times = {"ruvo": [], "anchor": []}
    ratios = []
    for round_ in range(case.runs + 1):
        order = ["ruvo", "anchor"] if round_ % 2 else ["anchor", "ruvo"]
        taken = {}
        for which in order:
            argv, env, output, code, written, before = getattr(case, which)
            seconds, got, bytes_ = runner.run(argv, env, output, before)
            if got != code or (written is not None and bytes_ != written):
                sys.exit("%s: %s ended with %d after %d bytes, not %d%s" %
                         (case.name, argv[0], got, bytes_, code,
                          "" if written is None else
                          " after %d bytes" % written))
            taken[which] = seconds
        if round_ == 0:
            continue
        for which in taken:
            times[which].append(taken[which])
        ratios.append(taken["ruvo"] / taken["anchor"])
    return (statistics.median(times["ruvo"]),
            statistics.median(times["anchor"]), statistics.median(ratios))


def utf16_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-16")


def make_set(work, licenses, name, language, mebibytes):
    """A copy of the sample set whose agreement of `language` is the sample
    agreement repeated to `mebibytes` MiB of UTF-16 (None: as it is); the
    text ruvo shows for it, in UTF-8, beside it."""
    directory = os.path.join(work, name)
    shutil.copytree(licenses, directory)
    agreement = utf16_text(os.path.join(licenses, "LA_" + language))
    if mebibytes:
        units = mebibytes * MIB // 2 - 1
        agreement = (agreement * (units // len(agreement) + 1))[:units]
        with open(os.path.join(directory, "LA_" + language), "wb") as f:
            f.write(agreement.encode("utf-16"))
    shown = os.path.join(work, name + ".txt")
    with open(shown, "wb") as f:
        f.write((agreement + utf16_text(
            os.path.join(licenses, "LI_" + language))).encode("utf-8"))
    return directory, shown


def durable_arguments(licenses):
    names = []
    for code, display in LANGUAGES:
        names.append("%s.txt=%s/LA_%s,%s/LI_%s" %
                     (display, licenses, code, licenses, code))
    for name in ("non_venroth_license", "notices"):
        if os.path.exists(os.path.join(licenses, name)):
            names.append("%s.txt=%s/%s" % (name, licenses, name))
    return names


def cases_for(ruvo, licenses, work, sets, durable, floor, runs):
    env = {"PATH": "/usr/bin:/bin", "HOME": work}
    status = os.path.join(work, "status")
    less = shutil.which("less")
    cases = []
    for title, key, language in [
            ("sample set, English", "sample", "en"),
            ("sample set, Japanese", "sample", "ja"),
            ("1 MiB, English", 1, "en"), ("1 MiB, Japanese", 1, "ja"),
            ("16 MiB, English", 16, "en"), ("16 MiB, Japanese", 16, "ja")]:
        directory, shown = sets[(key, language)]
        locale = dict(env, LANG=LOCALES[language])
        # less passes the whole text through to the pipe, as UTF-8 whatever
        # locales the machine has.
        cases.append(Case(
            "first screen, %s, against `less -F`" % title,
            ([ruvo, "-l", directory, "-s", status], locale, "pipe", 3, None,
             None),
            ([less, "-F", shown], dict(locale, LESSHISTFILE="-", LESSCHARSET="utf-8"), "pipe", 0,
             os.path.getsize(shown), None),
            runs if key != 16 else max(7, runs // 3)))
    cases.append(Case("start-up, `--version` against `/bin/true`",
                      ([ruvo, "--version"], env, "pipe", 0, 7, None),
                      (["/bin/true"], env, "pipe", 0, 0, None), runs))
    if floor:
        # What every dynamic ruvo pays before its first instruction: the
        # loading of ICU's common library and of the C++ library it needs.
        directory, shown = sets[("sample", "en")]
        cases.append(Case(
            "floor: a program that only loads ICU's common library, "
            "against `less -F` of the sample set",
            ([floor], env, "pipe", 0, 0, None),
            ([less, "-F", shown], dict(env, LESSHISTFILE="-",
                                       LESSCHARSET="utf-8"), "pipe", 0,
             os.path.getsize(shown), None), runs))
    for title, parent in [("tmpfs", "/dev/shm"), ("ext4", "/tmp")]:
        if not os.path.isdir(parent):
            continue
        scratch = tempfile.mkdtemp(dir=parent, prefix="anchor_bench.")
        target = os.path.join(scratch, "record")

        def clear(target=target):
            shutil.rmtree(target, ignore_errors=True)
        case = Case(
            "`-t 5` on %s against the durable converter" % title,
            ([ruvo, "-l", licenses, "-s", target, "-t", "5"],
             dict(env, LANG="en_US.UTF-8"), "null", 9, None, clear),
            ([durable, os.path.join(target, "license")] +
             durable_arguments(licenses), env, "null", 0, None, clear),
            runs)
        case.scratch = scratch
        cases.append(case)
    return cases


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit(__doc__)
    builds = [("dynamic", argv[1]), ("static", argv[2])]
    builds = [(n, os.path.abspath(p)) for n, p in builds if p != "-"]
    licenses = os.path.abspath(argv[3])
    runs = int(argv[4]) if len(argv) == 5 else 41
    parent = "/dev/shm" if os.path.isdir("/dev/shm") else None
    work = tempfile.mkdtemp(dir=parent, prefix="anchor_bench.")
    scratches = []
    try:
        runner = Runner(compile_c(work, "spawn_timed", True))
        durable = compile_c(work, "durable_convert", False)
        floor = compile_floor(work)
        sets = {}
        for key in ("sample", 1, 16):
            for language in ("en", "ja"):
                sets[(key, language)] = make_set(
                    work, licenses, "set_%s_%s" % (key, language), language,
                    None if key == "sample" else key)
        rows = []
        for build, ruvo in builds:
            cases = cases_for(ruvo, licenses, work, sets, durable,
                              floor if build == "dynamic" else None, runs)
            scratches += [case.scratch for case in cases if case.scratch]
            for case in cases:
                rows.append((build, case.name) + measure(runner, case))
        print("| Build | Case | ruvo | anchor | ruvo / anchor |")
        print("|---|---|---|---|---|")
        for build, name, ruvo_s, anchor_s, ratio in rows:
            print("| %s | %s | %.2f ms | %.2f ms | %.2f |" %
                  (build, name, ruvo_s * 1e3, anchor_s * 1e3, ratio))
        print("(%d pairs a case, the 16 MiB cases %d; medians)" %
              (runs, max(7, runs // 3)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for scratch in scratches:
            shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
