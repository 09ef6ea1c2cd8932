#!/usr/bin/env python3
"""Quorvex against find, grep, ripgrep and unzip: equal answers, then time.

bench/run.sh builds the release build and calls this script; it can also be
run on its own against any quorvex-find:

  bench/bench.py --bin build-release/quorvex-find [--cache bench/cache]
                 [--results bench/RESULTS.md] [--quick] [--skip-kernel]

Steps: prepare the corpora in the cache directory (each is made once and
remade only when its generator or source changes), check that every pair of
commands gives the same answer, time the pairs with hyperfine on a warm cache,
measure each command's peak memory with /usr/bin/time -v, and write the table
of medians and ratios (Quorvex / peer) to RESULTS.md.
"""

import argparse
import datetime
import glob
import hashlib
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

TREE_TEXT = "Zauberwort"  # planted by make_corpus.py
TREE_MASK = "*.txt"  # the name search; it lists more than 30 000 files
KERNEL_TEXT = "Torvalds"  # in about 600 of the kernel's 80 000 files
KERNEL_MASK = "*.c"
CRAFTED_TEXT = "ab" * 64 + "ba"  # make_crafted.py's text, 130 characters
INCLUDE = "/usr/include"  # a tree every machine with a compiler has
# The texts of the thread rows, per corpus: a rare ASCII word, a common one,
# one beyond ASCII and a single character.
THREAD_TEXTS = {
    "tree": [("rare", TREE_TEXT), ("common", "und"), ("non-ASCII", "Größe"), ("one character", "Q")],
    "include": [("rare", "zqxjv"), ("common", "define"), ("non-ASCII", "Größe"),
                ("one character", "Q")],
    "kernel": [("rare", "zqxjv"), ("common", "define"), ("non-ASCII", "Größe"),
               ("one character", "Q")],
}
FD = shutil.which("fd") or shutil.which("fdfind")  # Debian calls it fdfind
DROP_CACHES = "/proc/sys/vm/drop_caches"
LIST_CAP = 32765  # the window keeps this limit of List3

# The window row: bench/window_bench.cpp, built with the window, runs the
# name search in the real window on the offscreen platform. Its contract:
#   quorvex-window-bench --runs N DIR MASK
# sets Verz to DIR, Mask to MASK, checks Rekursiv, presses Starte, and prints
# one line per run: the seconds from the press to the final status, a space,
# and the number of items in List3. Without it the row says so.
WINDOW_BENCH = "quorvex-window-bench"


# ---------------------------------------------------------------- helpers


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def file_digest(*paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def run(argv, check_codes=(0,), **kw):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if check_codes is not None and r.returncode not in check_codes:
        raise SystemExit(f"{shlex.join(argv)} exited {r.returncode}:\n{r.stderr.decode(errors='replace')}")
    return r


def split_nul(data):
    return [x for x in data.split(b"\0") if x]


def mib(kib):
    return kib / 1024.0


# ---------------------------------------------------------------- corpora


def prepare_stamped(target, stamp, make):
    """Makes target with make(tmp) unless its stamp file says it is current."""
    stamp_file = target + ".stamp"
    if os.path.exists(target) and os.path.exists(stamp_file):
        with open(stamp_file) as f:
            if f.read() == stamp:
                return False
    for p in (target, target + ".tmp"):
        if os.path.islink(p) or os.path.isfile(p):
            os.remove(p)
        elif os.path.exists(p):
            shutil.rmtree(p)
    make(target + ".tmp")
    os.rename(target + ".tmp", target)
    with open(stamp_file, "w") as f:
        f.write(stamp)
    return True


def prepare_tree(cache):
    target = os.path.join(cache, "baum")
    script = os.path.join(HERE, "make_corpus.py")
    made = prepare_stamped(target, file_digest(script),
                           lambda tmp: run([sys.executable, script, tmp]))
    log(("made" if made else "reusing"), "generated tree", target)
    return target


def prepare_big_zip(cache):
    target = os.path.join(cache, "grosszip")
    script = os.path.join(HERE, "make_big_zip.py")

    def make(tmp):
        os.makedirs(tmp)
        run([sys.executable, script, os.path.join(tmp, "gross.zip")])

    made = prepare_stamped(target, file_digest(script), make)
    log(("made" if made else "reusing"), "100 000-entry archive", target)
    return target, os.path.join(target, "gross.zip")


def prepare_crafted(cache):
    target = os.path.join(cache, "gebaut")
    script = os.path.join(HERE, "make_crafted.py")
    made = prepare_stamped(target, file_digest(script),
                           lambda tmp: run([sys.executable, script, tmp]))
    log(("made" if made else "reusing"), "crafted input", target)
    return target


def prepare_kernel(cache):
    tarballs = sorted(glob.glob("/usr/src/linux-source-*.tar.xz"))
    if not tarballs:
        log("no /usr/src/linux-source-*.tar.xz (Debian package linux-source): kernel rows skipped")
        return None
    tarball = tarballs[-1]
    st = os.stat(tarball)
    target = os.path.join(cache, "linux")

    def make(tmp):
        os.makedirs(tmp)
        xz = subprocess.Popen(["xz", "-T0", "-dc", tarball], stdout=subprocess.PIPE)
        run(["tar", "-x", "-C", tmp], stdin=xz.stdout)
        if xz.wait() != 0:
            raise SystemExit(f"xz failed on {tarball}")

    made = prepare_stamped(target, f"{tarball} {st.st_size} {int(st.st_mtime)}", make)
    inner = [d for d in os.listdir(target) if os.path.isdir(os.path.join(target, d))]
    root = os.path.join(target, inner[0]) if len(inner) == 1 else target
    log(("unpacked" if made else "reusing"), "kernel tree", root)
    return root


# ------------------------------------------------- quorvex-find's output


def split_record(record):
    """A record of quorvex-find --posix as (POSIX path bytes, archive entry
    name bytes or None): an archive entry is ARCHIVE//ENTRY, and a normalised
    path never holds "//"."""
    path, sep, entry = record.partition(b"//")
    return path, (entry if sep else None)


class QuorvexRun:
    def __init__(self, qf, args, directory):
        r = run([qf, "--no-cap", "--posix", "-0"] + args + [directory], check_codes=(0, 1))
        # On one thread the answer is the same, byte for byte.
        one = run([qf, "--no-cap", "--posix", "-0", "-j", "1"] + args + [directory],
                  check_codes=(0, 1))
        if (one.stdout, one.stderr, one.returncode) != (r.stdout, r.stderr, r.returncode):
            raise SystemExit(f"quorvex-find {args}: -j 1 and the default differ")
        self.items = [split_record(x) for x in split_nul(r.stdout)]
        lines = [x for x in r.stderr.split(b"\n") if x]
        self.status = lines[-1].decode("utf-8", errors="replace") if lines else ""
        # Error-log lines: item, TAB, message.
        self.errors = [line.split(b"\t", 1) for line in lines[:-1] if b"\t" in line]
        expected = f"Fertig, {len(self.items)} Datei(n) gefunden." if self.items else \
            "Fertig, keine Datein gefunden."
        if self.status != expected:
            raise SystemExit(f"quorvex-find {args}: status {self.status!r}, expected {expected!r}")

    def files(self):
        return {p for p, e in self.items if e is None}


# ------------------------------------------------------ reference scan


class Entry:
    __slots__ = ("path", "link", "regular", "flags", "bom")


def walk(root):
    """Every entry that is not a directory, as both walks see them: symbolic
    links to directories are neither entered nor listed."""
    stack = [os.fsencode(root)]
    while stack:
        d = stack.pop()
        with os.scandir(d) as it:
            for e in it:
                if e.is_dir(follow_symlinks=False):
                    stack.append(e.path)
                elif not e.is_dir():
                    yield e


def scan(root, text):
    """Reads every file once and notes in which forms text stands in it."""
    plain = text.encode("ascii")
    wide = text.encode("utf-16-le")[:-1]  # no NUL after the last character
    forms = {"cs": (plain, wide), "ci": (plain.lower(), wide.lower())}
    entries = []
    for e in walk(root):
        x = Entry()
        x.path, x.link, x.flags, x.bom = e.path, e.is_symlink(), {}, None
        x.regular = e.is_file()
        if x.regular:
            with open(e.path, "rb") as f:
                data = f.read()
            lower = data.lower()  # ASCII only, as the ASCII text needs
            for mode, (p, w) in forms.items():
                hay = data if mode == "cs" else lower
                x.flags[mode] = (p in hay, w in hay)
            if data[:2] == b"\xff\xfe":
                x.bom = data[2:].decode("utf-16-le", errors="replace")
            elif data[:2] == b"\xfe\xff":
                x.bom = data[2:].decode("utf-16-be", errors="replace")
        entries.append(x)
    return entries


def rg_finds(x, text, mode):
    """ripgrep decodes a file with a UTF-16 byte-order mark before searching."""
    if x.bom is None:
        return x.flags[mode][0]
    return text in x.bom if mode == "cs" else text.lower() in x.bom.lower()


# ------------------------------------------------------------ checks


class Checks:
    def __init__(self):
        self.lines = []
        self.failed = False

    def report(self, name, ok, detail):
        self.lines.append((name, ok, detail))
        self.failed |= not ok
        log(("PASS " if ok else "FAIL ") + name + ": " + detail)


def show(paths, limit=5):
    items = sorted(paths)[:limit]
    more = f" (+{len(paths) - limit} more)" if len(paths) > limit else ""
    return ", ".join(p.decode("utf-8", errors="backslashreplace") for p in items) + more


def compare(checks, name, quorvex, peer, allowed_q, allowed_p):
    """quorvex and peer are sets of POSIX paths; allowed_q / allowed_p are
    {category: set of paths} that only Quorvex / only the peer may list.
    Every difference must fall into its category, and every path of a
    category must make the difference."""
    only_q, only_p = quorvex - peer, peer - quorvex
    explained = []
    problems = []
    for side, only, allowed in (("Quorvex", only_q, allowed_q), ("peer", only_p, allowed_p)):
        rest = set(only)
        for category, paths in allowed.items():
            if paths - only:
                problems.append(f"{side} should also list {len(paths - only)} {category}: "
                                f"{show(paths - only)}")
            rest -= paths
            if paths:
                explained.append(f"only {side}: {len(paths)} {category}")
        if rest:
            problems.append(f"only {side}, unexplained: {len(rest)}: {show(rest)}")
    same = len(quorvex & peer)
    detail = f"{same} equal" + ("; " + "; ".join(explained) if explained else "")
    checks.report(name, not problems, detail + ("; " + "; ".join(problems) if problems else ""))


def find_names(directory, mask):
    r = run(["find", directory, "-iname", mask, "!", "-xtype", "d", "-print0"])
    return set(split_nul(r.stdout))


def check_names(checks, qf, label, directory, mask):
    q = QuorvexRun(qf, ["-r", "-m", mask], directory)
    compare(checks, f"{label}: names {mask} vs find", q.files(), find_names(directory, mask), {}, {})
    if q.errors:
        checks.report(f"{label}: names {mask}, error log", False, f"{len(q.errors)} lines")
    return len(q.items)


def check_text(checks, qf, label, directory, text, entries):
    files = [x for x in entries if x.regular]
    plain = [x for x in files if not x.link]
    links = [x for x in files if x.link]
    dangling = {x.path for x in entries if not x.regular}

    def any_form(x, mode):
        return x.flags[mode][0] or x.flags[mode][1]

    def wide_only(x, mode, bom):
        return not x.flags[mode][0] and x.flags[mode][1] and (x.bom is not None) == bom

    for mode, flag, grep_opt in (("cs", [], "-rlF"), ("ci", ["-i"], "-rliF")):
        q = QuorvexRun(qf, ["-r", "-t", text] + flag, directory)
        q_files = q.files()
        # The reference: every file or link to a file that holds a form.
        expected = {x.path for x in files if any_form(x, mode)}
        compare(checks, f"{label}: text {mode} vs reference scan", q_files, expected, {}, {})
        bad_errors = [e for e in q.errors if split_record(e[0])[0] not in dangling]
        checks.report(f"{label}: text {mode}, error log", not bad_errors,
                      f"{len(q.errors)} lines, all for dangling links" if not bad_errors
                      else f"unexpected: {bad_errors[:5]}")
        grep = set(split_nul(run(["grep", grep_opt + "Z", text, directory], (0, 1)).stdout))
        link_hits = {x.path for x in links if any_form(x, mode)}
        compare(checks, f"{label}: text {mode} vs grep {grep_opt}", q_files, grep, {
            "links to files that hold the text (grep -r skips links)": link_hits,
            "two-byte files with a byte-order mark": {x.path for x in plain if wide_only(x, mode, True)},
            "two-byte files without a byte-order mark": {x.path for x in plain if wide_only(x, mode, False)},
        }, {})
        if mode == "cs":
            for threads in (["-j1"], []):
                rg = set(split_nul(run(["rg", "-uuu", "-l", "-F", "-0"] + threads + [text, directory],
                                       (0, 1)).stdout))
                compare(checks, f"{label}: text cs vs rg -uuu -l -F {' '.join(threads)}".rstrip(),
                        q_files, rg, {
                            "links to files that hold the text (rg does not follow links)": link_hits,
                            "two-byte files without a byte-order mark": {
                                x.path for x in plain if wide_only(x, mode, False)},
                        }, {})
                # And the model of ripgrep itself.
                compare(checks, f"{label}: rg {' '.join(threads) or 'default'} vs reference scan",
                        rg, {x.path for x in plain if rg_finds(x, text, mode)}, {}, {})

    q = QuorvexRun(qf, ["-r", "-v", "-t", text], directory)
    expected = {x.path for x in files if not any_form(x, "cs")}
    compare(checks, f"{label}: text-exclude vs reference scan", q.files(), expected, {}, {})
    grep = set(split_nul(run(["grep", "-rLFZ", text, directory], (0, 1)).stdout))
    compare(checks, f"{label}: text-exclude vs grep -rLF", q.files(), grep, {
        "links to files without the text (grep -r skips links)": {
            x.path for x in links if not any_form(x, "cs")},
    }, {
        "two-byte files with a byte-order mark (grep cannot see two-byte text)": {
            x.path for x in plain if wide_only(x, "cs", True)},
        "two-byte files without a byte-order mark (grep cannot see two-byte text)": {
            x.path for x in plain if wide_only(x, "cs", False)},
    })


def check_crafted(checks, qf, directory):
    q = QuorvexRun(qf, ["-r", "-i", "-t", CRAFTED_TEXT], directory)
    grep = set(split_nul(run(["grep", "-rliFZ", CRAFTED_TEXT, directory], (0, 1)).stdout))
    compare(checks, "crafted: text ci vs grep -rliF", q.files(), grep, {}, {})
    expected = {os.path.join(os.fsencode(directory), b"mit.txt")}
    checks.report("crafted: only the file that holds the text", q.files() == expected,
                  f"{len(q.files())} file(s)")


def unzip_entries(path):
    r = run(["unzip", "-Z1", path], check_codes=None)
    return r.returncode, [x for x in r.stdout.split(b"\n") if x]


def group_entries(items):
    groups = {}
    for p, e in items:
        if e is not None:
            groups.setdefault(p, []).append(e)
    return groups


def check_archives_in_tree(checks, qf, label, directory):
    q = QuorvexRun(qf, ["-r", "-z", "-m", "*"], directory)
    compare(checks, f"{label}: -z -m * files vs find", q.files(), find_names(directory, "*"), {}, {})
    groups = group_entries(q.items)
    zips = {p for p in find_names(directory, "*.zip")}
    stray = set(groups) - zips
    same, refused, problems = 0, 0, []
    for z in sorted(zips):
        rc, expected = unzip_entries(z)
        if rc != 0:
            refused += 1
            expected = []  # no archive, or an empty one: unzip says so, Quorvex lists nothing
        if groups.get(z, []) == expected:
            same += len(expected)
        else:
            problems.append(f"{z.decode(errors='replace')}: Quorvex {len(groups.get(z, []))}, "
                            f"unzip {len(expected)} entries")
    if stray:
        problems.append(f"entries of files not named .zip: {show(stray)}")
    checks.report(f"{label}: archive entries vs unzip -Z1, in order", not problems,
                  f"{len(zips)} files named .zip, {same} entries equal, "
                  f"{refused} that unzip refuses (no archive, or empty) list nothing"
                  + ("; " + "; ".join(problems[:5]) if problems else ""))


def check_big_zip(checks, qf, directory, archive):
    q = QuorvexRun(qf, ["-z", "-m", "*"], directory)
    _, expected = unzip_entries(archive)
    arch = os.fsencode(archive)
    ok = q.files() == {arch} and group_entries(q.items).get(arch) == expected
    checks.report("archive: 100 000 entries vs unzip -Z1, in order", ok,
                  f"{len(expected)} entries from unzip; Quorvex lists {len(q.items) - 1} entries "
                  f"after the archive's own line (it is a file matching *)")


# ------------------------------------------------------------ timing


class Row:
    def __init__(self, group, label, quorvex, peer, target=None):
        self.group, self.label, self.target = group, label, target
        self.quorvex, self.peer = quorvex, peer
        self.q_median = self.p_median = None
        self.q_mem = self.p_mem = None
        self.note = ""
        self.prepare = None  # a command hyperfine runs before each timed run

    @property
    def ratio(self):
        if self.q_median is None or self.p_median is None:
            return None
        return self.q_median / self.p_median

    @property
    def met(self):
        if self.target is None or self.ratio is None:
            return None
        return self.ratio <= self.target


def hyperfine(commands, runs, warmup, workdir, prepare=None):
    out = os.path.join(workdir, "hyperfine.json")
    argv = ["hyperfine", "-N", "--output=pipe", "-i", "--style", "basic", "-w", str(warmup),
            "-m", str(runs), "--export-json", out]
    if prepare:
        argv += ["--prepare", prepare]
    argv += [shlex.join(c) for c in commands]
    log("$", " ".join(shlex.quote(a) for a in argv[:12]), "...")
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        raise SystemExit(r.stdout.decode(errors="replace"))
    with open(out) as f:
        results = json.load(f)["results"]
    return {tuple(shlex.split(x["command"])): x["median"] for x in results}


def peak_memory(argv, workdir):
    out = os.path.join(workdir, "time.txt")
    subprocess.run(["/usr/bin/time", "-v", "-o", out] + argv, stdout=subprocess.PIPE,
                   stderr=subprocess.DEVNULL)
    with open(out) as f:
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read())
    return int(m.group(1)) if m else None


def make_rows(qf, tree, kernel, big_dir, big_zip, crafted, cold=False):
    rows = []

    def qcmd(*args):
        return [qf, "--no-cap"] + list(args)

    def text_rows(group, d, text):
        q = qcmd("-r", "-t", text, d)
        rows.append(Row(group, "contained text, case-sensitive", q, ["grep", "-rlF", text, d], 1.0))
        rows.append(Row(group, "contained text, case-sensitive", q,
                        ["rg", "-uuu", "-l", "-F", "-j1", text, d], 1.2))
        rows.append(Row(group, "contained text, case-sensitive", q,
                        ["rg", "-uuu", "-l", "-F", text, d]))
        rows.append(Row(group, "contained text, ignoring case", qcmd("-r", "-i", "-t", text, d),
                        ["grep", "-rliF", text, d], 1.0))
        rows.append(Row(group, "text not contained", qcmd("-r", "-v", "-t", text, d),
                        ["grep", "-rLF", text, d]))

    rows.append(Row("tree", f"name search {TREE_MASK}", qcmd("-r", "-m", TREE_MASK, tree),
                    ["find", tree, "-iname", TREE_MASK, "!", "-xtype", "d"], 1.0))
    text_rows("tree", tree, TREE_TEXT)
    if kernel:
        rows.append(Row("kernel", f"name search {KERNEL_MASK}",
                        qcmd("-r", "-m", KERNEL_MASK, kernel),
                        ["find", kernel, "-iname", KERNEL_MASK, "!", "-xtype", "d"], 1.0))
        text_rows("kernel", kernel, KERNEL_TEXT)
    rows.append(Row("archive", "listing 100 000 entries", qcmd("-z", "-m", "*", big_dir),
                    ["unzip", "-Z1", big_zip], 1.0))
    # Linear in the worst case: a search that checked every candidate from its
    # start would take about 65 times as long as one pass.
    rows.append(Row("crafted", "contained text, ignoring case, 130 characters whose prefixes recur",
                    qcmd("-r", "-i", "-t", CRAFTED_TEXT, crafted),
                    ["grep", "-rliF", CRAFTED_TEXT, crafted], 2.0))

    # On all cores against ripgrep's default, and on one thread (-j 1)
    # against ripgrep on one.
    corpora = [("tree", tree, TREE_MASK)]
    if os.path.isdir(INCLUDE):
        corpora.append(("include", INCLUDE, "*.h"))
    if kernel:
        corpora.append(("kernel", kernel, KERNEL_MASK))
    for group, d, mask in corpora:
        for kind, text in THREAD_TEXTS[group]:
            for case, flag in (("case-sensitive", []), ("ignoring case", ["-i"])):
                label = f"threads: {kind} text {text!r}, {case}"
                rows.append(Row(group, label, qcmd("-r", *flag, "-t", text, d),
                                ["rg", "-uuu", "-l", "-F", *flag, text, d], 1.0))
                rows.append(Row(group, label + ", one thread",
                                qcmd("-j", "1", "-r", *flag, "-t", text, d),
                                ["rg", "-uuu", "-l", "-F", "-j1", *flag, text, d], 1.0))
        if FD:
            label = f"threads: name search {mask}"
            rows.append(Row(group, label, qcmd("-r", "-m", mask, d),
                            [FD, "-uu", "-i", "-g", mask, d], 0.6))
            rows.append(Row(group, label + ", one thread", qcmd("-j", "1", "-r", "-m", mask, d),
                            [FD, "-uu", "-j1", "-i", "-g", mask, d], 1.0))
    if cold:
        # The smallest real tree at hand: every run reads it all from the disk.
        d = INCLUDE if os.path.isdir(INCLUDE) else tree
        row = Row("cold cache", "rare text 'zqxjv', caches dropped before each run",
                  qcmd("-r", "-t", "zqxjv", d), ["rg", "-uuu", "-l", "-F", "zqxjv", d], 1.0)
        row.prepare = f"sh -c 'sync; echo 3 > {DROP_CACHES}'"
        rows.append(row)
    return rows


def time_rows(rows, runs, warmup, workdir):
    for group in dict.fromkeys(r.group for r in rows):
        group_rows = [r for r in rows if r.group == group]
        for label in dict.fromkeys(r.label for r in group_rows):
            these = [r for r in group_rows if r.label == label]
            commands = list(dict.fromkeys(tuple(c) for r in these for c in (r.quorvex, r.peer)))
            prepare = these[0].prepare
            # A cold run swings with whatever else reads the disk: the row
            # takes the median of at least 11 (each costs well under a second).
            medians = hyperfine([list(c) for c in commands], max(runs, 11) if prepare else runs,
                                0 if prepare else warmup, workdir, prepare)
            for r in these:
                r.q_median, r.p_median = medians[tuple(r.quorvex)], medians[tuple(r.peer)]
    memo = {}
    for r in rows:
        for c in (tuple(r.quorvex), tuple(r.peer)):
            if c not in memo:
                memo[c] = peak_memory(list(c), workdir)
        r.q_mem, r.p_mem = memo[tuple(r.quorvex)], memo[tuple(r.peer)]


def window_row(build_dir, qf, tree, runs, workdir):
    row = Row("window", f"name search {TREE_MASK} in the window (offscreen)",
              [os.path.join(build_dir, WINDOW_BENCH), "--runs", str(runs), tree, TREE_MASK],
              [qf, "-r", "-m", TREE_MASK, tree], 1.1)
    if not os.access(row.quorvex[0], os.X_OK):
        row.note = f"not measured: {WINDOW_BENCH} is not built yet (the window is missing)"
        return row
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = run(row.quorvex, env=env)
    seconds = [float(line.split()[0]) for line in r.stdout.decode().splitlines() if line.strip()]
    row.q_median = statistics.median(seconds)
    row.p_median = hyperfine([row.peer], runs, 2, workdir)[tuple(row.peer)]
    row.q_mem = peak_memory(row.quorvex[:1] + ["--runs", "1"] + row.quorvex[3:], workdir)
    row.p_mem = peak_memory(row.peer, workdir)
    row.note = ("Quorvex: the window, from the press of Starte to the final status (in-process); "
                "peer: quorvex-find for the same search with the window's cap, whole process")
    return row


# ------------------------------------------------------------ report


def short(argv, replacements):
    text = shlex.join(argv)
    for path, name in replacements:
        text = text.replace(path, name)
    return text


def seconds(s):
    return "—" if s is None else (f"{s * 1000:.0f} ms" if s < 10 else f"{s:.2f} s")


def write_results(path, rows, checks, meta, replacements):
    out = []
    out.append("# Benchmark results\n")
    out.append(f"Run on {meta['date']}, {meta['cores']} cores ({meta['cpu']}), {meta['kernel']}; "
               f"warm cache, medians of at least {meta['runs']} runs by hyperfine {meta['hyperfine']} "
               f"(`-N --output=pipe`), `LC_ALL=C` for every command (quorvex-find reads no locale). "
               f"Made by `bench/run.sh`.\n")
    out.append(f"Load average of the machine (1 min) before and after the timing: "
               f"{meta['load_before']:.1f} and {meta['load_after']:.1f}; other work on the "
               f"machine makes the figures noisier.\n")
    out.append("Ratio is Quorvex ÷ peer (below 1: Quorvex is faster). Memory is the peak resident "
               "set by `/usr/bin/time -v`.\n")
    out.append("Corpora: " + "; ".join(meta["corpora"]) + ".\n")
    out.append("| corpus | search | Quorvex | peer | median Quorvex | median peer | ratio | target "
               "| met | peak MiB Quorvex | peak MiB peer |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        met = "—" if r.met is None else ("yes" if r.met else "**no**")
        target = "—" if r.target is None else f"≤ {r.target:.1f}"
        ratio = "—" if r.ratio is None else f"{r.ratio:.2f}"
        qm = "—" if r.q_mem is None else f"{mib(r.q_mem):.1f}"
        pm = "—" if r.p_mem is None else f"{mib(r.p_mem):.1f}"
        out.append(f"| {r.group} | {r.label} | `{short(r.quorvex, replacements)}` | "
                   f"`{short(r.peer, replacements)}` | {seconds(r.q_median)} | {seconds(r.p_median)} "
                   f"| {ratio} | {target} | {met} | {qm} | {pm} |")
    out.append("")
    kernel_mem = [r.q_mem for r in rows if r.group == "kernel" and r.q_mem]
    if kernel_mem:
        peak = mib(max(kernel_mem))
        out.append(f"Peak memory of quorvex-find over the kernel tree: {peak:.1f} MiB "
                   f"(target ≤ 32 MiB: {'met' if peak <= 32 else '**not met**'}).\n")
    else:
        out.append("Peak memory over the kernel tree: not measured (no kernel tree).\n")
    all_mem = [r.q_mem for r in rows if r.q_mem and r.group != "window"]
    if all_mem:
        peak = mib(max(all_mem))
        out.append(f"Peak memory of quorvex-find over every row: {peak:.1f} MiB "
                   f"(target ≤ 32 MiB: {'met' if peak <= 32 else '**not met**'}).\n")
    for r in rows:
        if r.note:
            out.append(f"- {r.group}, {r.label}: {r.note}")
    out.append("\n## Equality checks\n")
    out.append("quorvex-find writes its results as POSIX paths (`--posix -0`: the exact bytes of "
               "each name, an archive entry as ARCHIVE//ENTRY with the entry's stored bytes); they "
               "are compared as sets, archive entries as ordered lists. Where answers legitimately differ, each "
               "path that differs must belong to its named category, and every path of that "
               "category must differ. The reference scan reads every file once in Python and notes "
               "in which form the text stands in it.\n")
    for name, ok, detail in checks.lines:
        out.append(f"- {'PASS' if ok else '**FAIL**'} {name}: {detail}")
    out.append("")
    with open(path, "w") as f:
        f.write("\n".join(out))


def machine_meta(runs):
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            m = re.search(r"model name\s*:\s*(.*)", f.read())
            cpu = m.group(1).strip() if m else cpu
    except OSError:
        pass
    hv = run(["hyperfine", "--version"]).stdout.decode().split()[-1]
    return {"date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), "cores": os.cpu_count(),
            "cpu": cpu, "kernel": "Linux " + os.uname().release, "runs": runs, "hyperfine": hv}


def tree_summary(root):
    files = dirs = links = size = 0
    for base, ds, fs in os.walk(root):
        for n in fs + ds:
            p = os.path.join(base, n)
            if os.path.islink(p):
                links += 1
            elif n in fs:
                files += 1
                size += os.path.getsize(p)
            else:
                dirs += 1
    return f"{files} files, {dirs} directories, {links} symbolic links, {size / 2**20:.0f} MiB"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="quorvex-find to measure")
    ap.add_argument("--cache", default=os.path.join(HERE, "cache"))
    ap.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--quick", action="store_true", help="3 runs each, for trying the script")
    ap.add_argument("--skip-kernel", action="store_true")
    ap.add_argument("--checks-only", action="store_true")
    ap.add_argument("--cold", action="store_true",
                    help=f"add the cold-cache row (writes {DROP_CACHES}: needs root, and slows "
                         "everything else on the machine while it runs)")
    a = ap.parse_args()
    runs = 3 if a.quick else a.runs
    qf = os.path.abspath(a.bin)
    os.environ["LC_ALL"] = "C"  # for the peers; quorvex-find reads no locale
    os.makedirs(a.cache, exist_ok=True)
    cache = os.path.abspath(a.cache)

    tree = prepare_tree(cache)
    big_dir, big_zip = prepare_big_zip(cache)
    crafted = prepare_crafted(cache)
    kernel = None if a.skip_kernel else prepare_kernel(cache)

    checks = Checks()
    count = check_names(checks, qf, "tree", tree, TREE_MASK)
    checks.report("tree: the name search lists at least 30 000 and at most the window's cap",
                  30000 <= count <= LIST_CAP, f"{count} files")
    check_archives_in_tree(checks, qf, "tree", tree)
    check_text(checks, qf, "tree", tree, TREE_TEXT, scan(tree, TREE_TEXT))
    check_big_zip(checks, qf, big_dir, big_zip)
    check_crafted(checks, qf, crafted)
    if kernel:
        check_names(checks, qf, "kernel", kernel, KERNEL_MASK)
        check_text(checks, qf, "kernel", kernel, KERNEL_TEXT, scan(kernel, KERNEL_TEXT))
    if a.checks_only:
        sys.exit(1 if checks.failed else 0)

    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as workdir:
        cold = a.cold and os.access(DROP_CACHES, os.W_OK)
        if a.cold and not cold:
            log(f"{DROP_CACHES} is not writable here: no cold-cache row")
        rows = make_rows(qf, tree, kernel, big_dir, big_zip, crafted, cold)
        time_rows(rows, runs, 2, workdir)
        rows.append(window_row(os.path.dirname(qf), qf, tree, runs, workdir))

    corpora = [f"tree: `make_corpus.py`, {tree_summary(tree)}, text `{TREE_TEXT}`",
               f"archive: `make_big_zip.py`, 100 000 entries streamed (data descriptors)",
               "crafted: `make_crafted.py`, 53 MB of `aB` repeated and 5 MB of `ab` repeated "
               "that end in `Ba`, text `(ab)^64 ba`, 130 characters"]
    if os.path.isdir(INCLUDE):
        corpora.append(f"include: {INCLUDE}, {tree_summary(INCLUDE)}")
    if kernel:
        corpora.append(f"kernel: {os.path.basename(kernel)} from Debian's linux-source, "
                       f"{tree_summary(kernel)}, text `{KERNEL_TEXT}`")
    replacements = [(qf, "quorvex-find"), (INCLUDE, "$INCLUDE"),
                    (os.path.join(os.path.dirname(qf), WINDOW_BENCH), WINDOW_BENCH),
                    (tree, "$TREE"), (big_dir, "$ARCHIVE_DIR"), (crafted, "$CRAFTED"),
                    (CRAFTED_TEXT, "'(ab)^64 ba'"),
                    (big_zip, "$ARCHIVE")]
    if kernel:
        replacements.append((kernel, "$KERNEL"))
    replacements.sort(key=lambda x: -len(x[0]))
    meta = machine_meta(runs)
    meta["corpora"] = corpora
    meta["load_before"], meta["load_after"] = load_before, os.getloadavg()[0]
    write_results(a.results, rows, checks, meta, replacements)
    with open(a.results) as f:
        print(f.read())
    missed = [r for r in rows if r.met is False]
    sys.exit(1 if checks.failed else (3 if missed else 0))


if __name__ == "__main__":
    main()
