#!/usr/bin/env bash
# Start-up to the locked main window against a bare Qt Widgets window, and resident memory with every
# window shown. Usage: bench/startup.sh [BUILD_DIR] (default build). Runs offscreen unless DISPLAY is set.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
export FKT_DRIVE_C=$(mktemp -d)
trap 'rm -rf "$FKT_DRIVE_C"' EXIT
"$root/scripts/install-data" >/dev/null
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
bare="$root/$build/bench/fkt_bench_bare_window"
fkt="$root/$build/bench/fkt_bench_startup"
runs=30
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  for _ in $(seq "$runs"); do
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000))
  done | median
}
"$fkt" >/dev/null 2>&1; "$bare" >/dev/null 2>&1  # warm the caches
b=$(measure "$bare"); f=$(measure "$fkt")
echo "bare Qt window:      ${b} us (median of $runs)"
echo "FKT locked window:   ${f} us (median of $runs)"
awk -v f="$f" -v b="$b" 'BEGIN {printf "ratio:               %.2f\n", f / b}'
echo "resident memory with every window shown: $("$fkt" --all-windows 2>/dev/null | tail -1) KiB"
