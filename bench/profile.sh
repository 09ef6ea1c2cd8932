#!/usr/bin/env bash
# Where quorvex-find spends its time on one search: a flat profile by perf
# (software clock, so it works in virtual machines without hardware counters),
# the callers of the hottest user-space functions, and the system calls.
#
#   bench/profile.sh [QUORVEX-FIND OPTIONS...] DIR
#   bench/profile.sh                      # the kernel tree's text search
#
# Needs bench/run.sh to have run once (release build, corpora); installs perf
# and strace when they are missing. Writes perf.data to bench/cache/profile/.
set -eu  # no pipefail: head ends the report pipes early
cd "$(dirname "$0")/.."
qf=build-release/quorvex-find
out=bench/cache/profile
mkdir -p "$out"

for p in linux-perf strace; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >&2
done

if [ $# -eq 0 ]; then
  kernel=$(find bench/cache/linux -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$kernel" ] || { echo "no kernel tree in bench/cache/linux: run bench/run.sh first" >&2; exit 2; }
  set -- -r -t Torvalds "$kernel"
fi
args=(--no-cap "$@")

"$qf" "${args[@]}" >/dev/null 2>&1 || true  # warm the cache
echo "== $qf ${args[*]}"
perf stat -e task-clock "$qf" "${args[@]}" 2>&1 >/dev/null | grep -E 'task-clock|elapsed|user|sys'

perf record -q -e cpu-clock -F 4000 --call-graph dwarf,16384 -o "$out/perf.data" \
  "$qf" "${args[@]}" >/dev/null 2>&1 || true
echo "== share by object"
perf report -i "$out/perf.data" --no-children --sort dso -g none --stdio 2>/dev/null | grep '%' | sed 's/  *-  *-  *$//' | head -6
echo "== hottest functions"
perf report -i "$out/perf.data" --no-children --sort dso,symbol -g none --stdio 2>/dev/null |
  grep '%' | sed 's/  *-  *-  *$//' | head -30
echo "== callers of the hottest user-space functions"
perf report -i "$out/perf.data" --no-children --sort symbol -g caller,2,callee --percent-limit 2 \
  --stdio --dsos quorvex-find,libc.so.6 2>/dev/null | grep -v '^#' | grep -v '^$' | sed 's/  *-  *-  *$//' | head -80
echo "== system calls"
strace -c -o "$out/strace.txt" "$qf" "${args[@]}" >/dev/null 2>&1 || true
head -14 "$out/strace.txt"
