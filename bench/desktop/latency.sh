#!/usr/bin/env bash
# Interaction latency on a private X server with openbox: builds nothing, runs build/bench/fkt_bench_latency
# (mark, picture, sheet) or build/bench/fkt_bench_archive_latency (open, search: the archive window with
# COUNT generated examinations, 100,000 unless told) on a fresh drive.
# Usage: bench/desktop/latency.sh [RUNS [mark|picture|sheet|open|search [COUNT]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
drive=$run/c
FKT_DRIVE_C="$drive" scripts/install-data >/dev/null
case "${2:-}" in
  open | search)
    # The index in a cache folder of the run's own, built before the program starts.
    FKT_DRIVE_C="$drive" XDG_CACHE_HOME="$run/cache" tests/desktop/xsession -- \
      build/bench/fkt_bench_archive_latency "${1:-20}" "$2" "${3:-100000}" 2>/dev/null ;;
  *)
    FKT_DRIVE_C="$drive" tests/desktop/xsession -- build/bench/fkt_bench_latency "${1:-100}" ${2:+"$2"} \
      2>/dev/null ;;
esac
