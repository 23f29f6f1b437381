#!/usr/bin/env bash
# Start-up against two yardsticks, in one interleaved run: a bare Qt Widgets window and a window with text
# (a menu bar, a label and a line edit: what any window with text pays), both shown maximized, against FKT's
# locked main window; each to the end of its first frame (bench/startup/first_frame.h: the backing store
# flushed and, on X, a round trip to the server), from just before the process is started. FKT is timed
# twice, on a fresh drive and on one whose archive holds 10,000 examinations. Also: FKT's start-up complete
# (every window made, the password read) and the resident memory with every window shown.
# Offscreen, then on a private Xvfb with openbox (tests/desktop/xsession).
#
# usage: bench/startup.sh [BUILD_DIR]     (default build; RUNS, default 30; ONLY=offscreen or ONLY=xcb for one;
#        BEFORE=OTHER_BUILD_DIR times that build's FKT in the same rounds too, as a before-and-after pair)
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-30}
bench=$root/$build/bench

if [ "${FKT_STARTUP_INNER:-}" = "" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/fresh" "$work/archive"
  FKT_DRIVE_C=$work/fresh "$root/scripts/install-data" >/dev/null
  FKT_DRIVE_C=$work/archive "$root/scripts/install-data" >/dev/null
  "$bench/fktscore_gen" "$work/archive/kelmar/fkt/archivum" 10000
  export FKT_STARTUP_INNER=$work
  echo "$(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs interleaved runs"
  [ "${ONLY:-offscreen}" != offscreen ] || QT_QPA_PLATFORM=offscreen "$0" "$@"
  [ "${ONLY:-xcb}" != xcb ] || "$root/tests/desktop/xsession" -- env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON "$0" "$@"
  exit
fi

work=$FKT_STARTUP_INNER
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# time NAME DRIVE COMMAND...: microseconds to the first frame and to the end, appended to $work/NAME.
time_one() {
  local name=$1 drive=$2 s p e
  shift 2
  s=$(date +%s%N)
  p=$(FKT_DRIVE_C=$drive "$@" 2>/dev/null | head -1)
  e=$(date +%s%N)
  echo "$(((p - s) / 1000)) $(((e - s) / 1000))" >>"$work/$name"
}
rm -f "$work"/{bare,text,fkt,fktarchive,before}
for ((i = 0; i < runs + 2; ++i)); do
  time_one bare "$work/fresh" "$bench/fkt_bench_bare_window"
  time_one text "$work/fresh" "$bench/fkt_bench_text_window"
  time_one fkt "$work/fresh" "$bench/fkt_bench_startup"
  time_one fktarchive "$work/archive" "$bench/fkt_bench_startup"
  [ -z "${BEFORE:-}" ] || time_one before "$work/fresh" "$BEFORE/bench/fkt_bench_startup"
done
first() { tail -n "$runs" "$work/$1" | cut -d' ' -f1 | median; }  # the first two rounds warm the caches
b=$(first bare) t=$(first text) f=$(first fkt) a=$(first fktarchive)
c=$(tail -n "$runs" "$work/fkt" | cut -d' ' -f2 | median)
ca=$(tail -n "$runs" "$work/fktarchive" | cut -d' ' -f2 | median)
m=$(FKT_DRIVE_C=$work/fresh "$bench/fkt_bench_startup" --all-windows 2>/dev/null | tail -1)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "${QT_QPA_PLATFORM}:"
echo "  bare window, first frame            ${b} us"
echo "  text window, first frame            ${t} us"
echo "  FKT locked window, first frame      ${f} us   (/text $(ratio "$f" "$t"), /bare $(ratio "$f" "$b"))"
echo "  the same, 10,000 archived           ${a} us   (difference $(((a - f))) us)"
if [ -n "${BEFORE:-}" ]; then
  o=$(first before)
  echo "  FKT of $BEFORE, first frame  ${o} us   (/text $(ratio "$o" "$t"))"
fi
echo "  FKT start-up complete               ${c} us   (10,000 archived: ${ca} us, difference $(((ca - c))) us)"
echo "  resident memory, every window shown ${m} KiB"
