#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while, all at once.
#
#   fuzz/run.sh [SECONDS] [TARGET...]      (default: 60 seconds, every target)
#
# SECONDS is each target's time. The build goes to $QUORVEX_FUZZ_BUILD
# (default build-fuzz); there, each target keeps a growing work corpus
# (corpus/<target>, searched with the committed seeds), its log
# (logs/<target>.log) and any input that failed (artifacts/). Exits non-zero
# when a target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=${QUORVEX_FUZZ_BUILD:-build-fuzz}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(mask_match contained_text search_file zip_entries settings_reader)

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEX_FUZZ=ON -DQUORVEX_TESTS=OFF -DQUORVEX_WINDOW=OFF -DQUORVEX_WERROR="${QUORVEX_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}" >/dev/null

mkdir -p "$build/logs" "$build/artifacts" "$build/scratch"
build=$(realpath "$build")
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  # Inputs up to 256 KiB: a central directory beyond 64 KiB, a comment of
  # the largest length. Memory is bounded so that an allocation sized by a
  # count or a size read from the input is caught as a fault.
  args=(-max_total_time="$seconds" -timeout=10 -max_len=262144 -rss_limit_mb=1024
        -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  [ -f "fuzz/$t/$t.dict" ] && args+=(-dict="fuzz/$t/$t.dict")
  # The scratch files of the targets stay inside the build tree.
  TMPDIR="$build/scratch" "$build/fuzz/${t}_fuzz" "${args[@]}" "$build/corpus/$t" "fuzz/$t/seeds" \
    >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
    coverage=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$build/logs/$t.log" | tail -1 |
               sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p')
    echo "fuzz $t: clean, ${runs:-?} runs in ${seconds} s, coverage ${coverage:-?}"
  else
    failed=1
    echo "fuzz $t: FAILED, see $build/logs/$t.log; to repeat: $build/fuzz/${t}_fuzz $build/artifacts/$t-*" >&2
    grep -m3 -E 'ERROR|SUMMARY|differs|lost|wrong|deadly|Timeout' "$build/logs/$t.log" >&2 || true
  fi
done
exit $failed
