#!/usr/bin/env bash
# Start-up against a bare Qt Widgets window: the time until the locked main window is on the screen (first
# paint), the time until start-up is complete (every window made, password read), and the resident memory
# with every window shown. Usage: bench/startup.sh [BUILD_DIR] (default build). Offscreen unless DISPLAY is set.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
export FKT_DRIVE_C=$(mktemp -d)
trap 'rm -rf "$FKT_DRIVE_C"' EXIT
"$root/scripts/install-data" >/dev/null
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
bare="$root/$build/bench/fkt_bench_bare_window"
fkt="$root/$build/bench/fkt_bench_startup"
runs=${RUNS:-30}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# One run: "microseconds-to-first-paint microseconds-to-exit".
run() {
  local s e p
  s=$(date +%s%N); p=$("$@" 2>/dev/null | head -1); e=$(date +%s%N)
  echo "$(((p - s) / 1000)) $(((e - s) / 1000))"
}
"$fkt" >/dev/null 2>&1; "$bare" >/dev/null 2>&1  # warm the caches
for _ in $(seq "$runs"); do run "$bare"; done >/tmp/fkt-bench-bare.$$
for _ in $(seq "$runs"); do run "$fkt"; done >/tmp/fkt-bench-fkt.$$
b=$(cut -d' ' -f1 /tmp/fkt-bench-bare.$$ | median)
f=$(cut -d' ' -f1 /tmp/fkt-bench-fkt.$$ | median)
r=$(cut -d' ' -f2 /tmp/fkt-bench-fkt.$$ | median)
rm -f /tmp/fkt-bench-bare.$$ /tmp/fkt-bench-fkt.$$
echo "bare Qt window on the screen:   ${b} us (median of $runs)"
echo "FKT locked window on the screen: ${f} us"
awk -v f="$f" -v b="$b" 'BEGIN {printf "ratio:                           %.2f\n", f / b}'
echo "FKT start-up complete:           ${r} us (every window made, password read)"
echo "resident memory, every window shown: $("$fkt" --all-windows 2>/dev/null | tail -1) KiB"
