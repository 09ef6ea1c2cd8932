#!/usr/bin/env bash
# The benchmark in one command: installs what it needs, builds a release build
# of its own (build-release), prepares the corpora in bench/cache (made once,
# reused), checks that Quorvex and each peer give the same answer, times them
# with hyperfine and writes bench/RESULTS.md.
#
#   bench/run.sh            # the full run (about 5 minutes on 15 cores)
#   bench/run.sh --quick    # 3 runs per command, to try changes
#
# Further options go to bench/bench.py (--skip-kernel, --checks-only, --runs N,
# --cold for the row with the caches dropped before each run).
# Exit status: 0 all checks passed and all targets met, 1 a check failed,
# 3 the checks passed but a target was missed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-release"

# hyperfine and ripgrep are peers and the timer; time gives /usr/bin/time;
# linux-source is the kernel corpus (skipped when it cannot be installed).
packages=(cmake ninja-build g++ python3 hyperfine ripgrep fd-find time zip unzip xz-utils findutils grep)
missing=()
for p in "${packages[@]}" linux-source; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  needed=()
  for p in "${missing[@]}"; do [ "$p" = linux-source ] || needed+=("$p"); done
  if [ ${#needed[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${needed[@]}" >&2
  fi
  if [[ " ${missing[*]} " == *" linux-source "* ]]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends linux-source >&2 ||
      echo "linux-source could not be installed: the kernel rows are skipped" >&2
  fi
fi

# The window row needs the window and its bench program (bench/window_bench.cpp,
# target quorvex-window-bench; see WINDOW_BENCH in bench.py). Without them the
# release build leaves the window out and the row says it was not measured.
window=OFF
if [ -f bench/window_bench.cpp ] && grep -q quorvex-window-bench CMakeLists.txt; then
  window=ON
  for p in qt6-base-dev libgl-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      { sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$p" >&2; }
  done
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_WINDOW=$window \
  -DQUORVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target quorvex-find >&2
if [ $window = ON ]; then cmake --build "$build" --target quorvex-window-bench >&2; fi
[ $window = ON ] || rm -f "$build/quorvex-window-bench"  # never time a stale one

exec python3 bench/bench.py --bin "$build/quorvex-find" "$@"
