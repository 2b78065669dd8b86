#!/usr/bin/env python3
"""ICU's data, cut to the items ruvo opens.

The distribution ships ICU's data as one common data package inside
libicudata. A static ruvo links a package of its own instead, holding only
the items that its runs open. Which items those are is measured, not
guessed: every item of the distribution's package is extracted into a
directory, ruvo runs with ICU_DATA naming that directory (ICU looks for an
item there before it looks in the linked package), and every item file a
run opens is recorded.

  icu_data_cut.py measure RUVO LICENSES LIST   write the items into LIST
  icu_data_cut.py check RUVO LICENSES LIST     fail unless LIST holds exactly
                                               the items the runs open
  icu_data_cut.py package LIST OUTPUT_DIR [LIBICUDATA_A OBJCOPY]
                                               write the cut package
                                               (icudt<N>l.dat) and its
                                               assembly source (.S), from
                                               the given archive of a
                                               build for another processor

RUVO is a built ruvo (either build: both look in ICU_DATA first), LICENSES
a licence set of all 18 languages (the build's sample set). measure and
check run ruvo under strace; package needs icupkg and genccode (Debian:
icu-devtools) and takes the full package from libicudata.a (objcopy, ar).
"""

import os
import re
import subprocess
import sys
import tempfile

# The table of languages, read from the generator beside this tool, which
# leaves no compiled copy in the source tree.
sys.dont_write_bytecode = True
import generate_resources  # noqa: E402

LIBRARY_DIRS = ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                "/usr/lib64", "/usr/lib", "/usr/local/lib"]

# The languages of set 5 in code order, each with the locale a user of it
# has, from the one list of ruvo's languages.
LANGUAGES = [(language.code, language.user_locale)
             for language in sorted(generate_resources.LANGUAGES)]

# Locales whose language choice goes through ICU's likely subtags or a
# script, and locale names whose codepage is not UTF-8 (ICU's default
# codepage comes from them), each run as LANG.
OTHER_LOCALES = ["zh_HK.UTF-8", "zh_MO.UTF-8", "zh_SG.UTF-8", "zh_US.UTF-8",
                 "zh_Hant.UTF-8", "zh_Hant_HK.UTF-8", "zh_Hans.UTF-8",
                 "pt_PT.UTF-8", "en_GB.UTF-8", "de_AT.UTF-8", "sr_RS.UTF-8",
                 "ja_JP.eucJP", "ja_JP.SJIS", "zh_CN.GB18030", "zh_TW.Big5",
                 "ko_KR.eucKR", "ru_RU.KOI8-R", "de_DE.ISO-8859-1",
                 "el_GR.ISO-8859-7", "tr_TR.ISO-8859-9", "C", "POSIX",
                 "C.UTF-8", "en_US"]

SETLANG_VALUES = [code for code, _ in LANGUAGES] + [
    "zh_Hant", "zh_HK", "zh_Hans", "zh_SG", "pt_BR", "ja_JP", "xx"]

# Every answer of the dialog: pages on, the terms of other parties paged and
# left, a print, the change of language and back, a page back, a decline
# taken back, and the acceptance, which records the copies in ICU's default
# codepage.
DIALOG_ANSWERS = "\n\n4\n\n\nq\n3\n99\n5\n\n3\n5\n2\n\n1\n"

# Text in scripts that ICU's line breaking treats apart (dictionaries of
# the complex scripts, ideographs and kana, Hangul, right-to-left, emoji),
# as a licence may quote a name or an address in any of them.
MIXED_SCRIPTS = (
    "Thai: \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22\u0e40\u0e1b\u0e47"
    "\u0e19\u0e20\u0e32\u0e29\u0e32\u0e23\u0e32\u0e0a\u0e01\u0e32\u0e23\n"
    "Lao: \u0e9e\u0eb2\u0eaa\u0eb2\u0ea5\u0eb2\u0ea7\u0ec0\u0e9b\u0eb1"
    "\u0e99\u0e9e\u0eb2\u0eaa\u0eb2\n"
    "Khmer: \u1797\u17b6\u179f\u17b6\u1781\u17d2\u1798\u17c2\u179a"
    "\u1787\u17b6\u1797\u17b6\u179f\u17b6\n"
    "Burmese: \u1019\u103c\u1014\u103a\u1019\u102c\u1018\u102c\u101e"
    "\u102c\u1005\u1000\u102c\u1038\n"
    "Han and kana: \u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002"
    "\u4e2d\u6587\u6587\u672c\u3002\u30ab\u30bf\u30ab\u30ca\n"
    "Hangul: \ud55c\uad6d\uc5b4 \ubb38\uc7a5\uc785\ub2c8\ub2e4.\n"
    "Arabic: \u0627\u0644\u0644\u063a\u0629 \u0627\u0644\u0639\u0631\u0628"
    "\u064a\u0629; Hebrew: \u05e2\u05d1\u05e8\u05d9\u05ea\n"
    "Emoji: \U0001f600 \U0001f468\u200d\U0001f469\u200d\U0001f467 "
    "\u2764\ufe0f\n") * 4


def find_library(name):
    for directory in LIBRARY_DIRS:
        path = os.path.join(directory, name)
        if os.path.exists(path):
            return path
    sys.exit("icu_data_cut: %s not found (Debian: libicu-dev)" % name)


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        sys.exit("icu_data_cut: %s failed with %d:\n%s" %
                 (" ".join(args), result.returncode,
                  result.stderr.decode(errors="replace")))
    return result.stdout.decode()


def extract_full_package(work, archive=None, objcopy="objcopy"):
    """Writes the distribution's package to WORK/full/icudtNNl.dat."""
    archive = archive or find_library("libicudata.a")
    members = run(["ar", "t", archive]).split()
    member = [m for m in members if re.match(r"icudt\d+[lbe]_dat\.o$", m)]
    if len(member) != 1:
        sys.exit("icu_data_cut: no data object in %s" % archive)
    name = member[0][:-len("_dat.o")]
    run(["ar", "x", archive, member[0]], cwd=work)
    os.makedirs(os.path.join(work, "full"), exist_ok=True)
    package = os.path.join(work, "full", name + ".dat")
    # The object holds the package as its only read-only data.
    run([objcopy, "-O", "binary", "--only-section=.rodata",
         os.path.join(work, member[0]), package])
    return name, package


def list_items(package):
    return sorted(set(run(["icupkg", "-l", package]).split()))


def write_utf16(path, text):
    with open(path, "wb") as out:
        out.write(text.encode("utf-16"))


def make_licence_sets(work, licenses):
    """The sample set, and a copy whose English agreement is the mixed
    scripts text."""
    mixed = os.path.join(work, "mixed")
    os.makedirs(mixed)
    for name in os.listdir(licenses):
        source = os.path.join(licenses, name)
        if os.path.isfile(source):
            with open(source, "rb") as f:
                data = f.read()
            with open(os.path.join(mixed, name), "wb") as f:
                f.write(data)
    write_utf16(os.path.join(mixed, "LA_en"), MIXED_SCRIPTS)
    write_utf16(os.path.join(mixed, "non_venroth_license"), MIXED_SCRIPTS)
    return [licenses, mixed]


def make_print_commands(work):
    """An lp that takes every job, so that printing runs to its end."""
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    for command in ("lp", "lpr"):
        path = os.path.join(bin_dir, command)
        with open(path, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(path, 0o755)
    return bin_dir


def runs(licence_sets):
    """(licence set, environment additions, arguments after -l/-s): the
    dialog of every language, locale and -setlang value, answered through
    a pipe, and a trace of the breaking, a small terminal and -t 5; the
    licence set of mixed scripts in every language."""
    cases = []
    for number, licenses in enumerate(licence_sets):
        for _, locale in LANGUAGES:
            cases.append((licenses, {"LANG": locale + ".UTF-8"}, []))
        if number > 0:
            continue
        for locale in OTHER_LOCALES:
            cases.append((licenses, {"LANG": locale}, ["-debug"]))
        for value in SETLANG_VALUES:
            cases.append((licenses, {"LANG": "C"}, ["-setlang", value]))
        cases.append((licenses, {}, ["-debugBreakText"]))
        cases.append((licenses, {"LC_ALL": "ja_JP.UTF-8", "COLUMNS": "20",
                                 "LINES": "8"}, ["-langset", "3"]))
        cases.append((licenses, {"LANG": "de_DE.UTF-8"}, ["-t", "5"]))
    return cases


def measure(ruvo, licenses):
    """The items that the runs open, as icupkg names them."""
    # On a memory file system the syncs of every record cost nothing.
    scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=scratch) as work:
        name, package = extract_full_package(work)
        data_dir = os.path.join(work, "data")
        items_dir = os.path.join(data_dir, name)
        os.makedirs(items_dir)
        run(["icupkg", "-x", "*", "-d", items_dir, package])
        bin_dir = make_print_commands(work)
        opened = set()
        prefix = items_dir + "/"
        trace = os.path.join(work, "trace")
        for number, (licence_dir, env_add, args) in enumerate(
                runs(make_licence_sets(work, licenses))):
            status = os.path.join(work, "status%d" % number)
            env = {"PATH": bin_dir + ":/usr/bin:/bin", "HOME": work,
                   "ICU_DATA": data_dir}
            env.update(env_add)
            # Only the opens stop the program (seccomp), so a run under
            # strace takes milliseconds.
            command = ["strace", "-f", "-qq", "--seccomp-bpf",
                       "-e", "trace=open,openat", "-e", "status=successful",
                       "-o", trace, ruvo, "-l", licence_dir, "-s",
                       status] + args
            result = subprocess.run(command, input=DIALOG_ANSWERS.encode(),
                                    stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=env,
                                    cwd=work)
            if result.returncode != 9:
                sys.exit("icu_data_cut: %s ended with %d" %
                         (" ".join(command[10:]), result.returncode))
            with open(trace) as f:
                for line in f:
                    match = re.search(r'"([^"]*)"', line)
                    if match and match.group(1).startswith(prefix):
                        opened.add(match.group(1)[len(prefix):])
        return name, sorted(opened)


def write_list(path, name, items):
    with open(path, "w") as f:
        f.write("# The items of ICU's data (%s) that ruvo opens, measured by\n"
                "# tools/icu_data_cut.py measure; the static build links a\n"
                "# package of these alone. Do not edit by hand.\n" % name)
        for item in items:
            f.write(item + "\n")


def read_list(path):
    with open(path) as f:
        return [line.strip() for line in f
                if line.strip() and not line.startswith("#")]


def command_measure(ruvo, licenses, list_path):
    name, items = measure(ruvo, licenses)
    write_list(list_path, name, items)
    print("%d items written to %s" % (len(items), list_path))


def command_check(ruvo, licenses, list_path):
    _, items = measure(ruvo, licenses)
    listed = read_list(list_path)
    missing = sorted(set(items) - set(listed))
    unused = sorted(set(listed) - set(items))
    for item in missing:
        print("FAIL: ruvo opens %s, which the cut leaves out" % item)
    for item in unused:
        print("FAIL: %s is kept, but no run opens it" % item)
    if missing or unused:
        print("tools/icu_data_cut.py measure RUVO LICENSES %s rewrites "
              "the list" % list_path)
        return 1
    print("the cut holds exactly the %d items ruvo opens" % len(items))
    return 0


def command_package(list_path, output_dir, archive=None, objcopy="objcopy"):
    os.makedirs(output_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        name, package = extract_full_package(work, archive, objcopy)
        keep = set(read_list(list_path))
        items = list_items(package)
        absent = sorted(keep - set(items))
        if absent:
            sys.exit("icu_data_cut: not in %s: %s" % (name, " ".join(absent)))
        removals = os.path.join(work, "removals.txt")
        with open(removals, "w") as f:
            for item in items:
                if item not in keep:
                    f.write(item + "\n")
        # A list of items must end in .txt, or icupkg takes it for an item
        # name. icupkg names the items after the base name of the package
        # it writes, so the cut package carries the full package's name, in
        # a directory of its own.
        cut_dir = os.path.join(output_dir, "package")
        os.makedirs(cut_dir, exist_ok=True)
        cut = os.path.join(cut_dir, name + ".dat")
        # The break rules of a locale name the rules of every line-break
        # style (loose, strict, phrase); ruvo opens only the normal ones,
        # so the others are dropped although the locale's rules name them.
        run(["icupkg", "--ignore-deps", "-r", removals, package, cut])
        # The entry point is the symbol ICU's common library looks for
        # (icudt72_dat); genccode takes it only when writing assembly.
        entry = re.sub(r"[lbe]$", "", name)
        run(["genccode", "-a", "gcc", "-e", entry, "-d", output_dir, cut])
        source = os.path.join(output_dir, name + "_dat.S")
        if not os.path.exists(source):
            sys.exit("icu_data_cut: genccode wrote no %s" % source)
        print("%s: %d of %d items, %d bytes" %
              (cut, len(keep), len(items), os.path.getsize(cut)))


def main(argv):
    argv = argv[:2] + [os.path.abspath(a) for a in argv[2:]]
    if len(argv) == 5 and argv[1] == "measure":
        command_measure(*argv[2:])
        return 0
    if len(argv) == 5 and argv[1] == "check":
        return command_check(*argv[2:])
    if len(argv) in (4, 6) and argv[1] == "package":
        command_package(*argv[2:4], *sys.argv[4:])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
