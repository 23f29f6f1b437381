#!/usr/bin/env bash
# Interaction latency on a private X server with openbox: builds nothing, runs build/bench/fkt_bench_latency
# on a fresh drive. Usage: bench/desktop/latency.sh [RUNS [mark|picture|sheet]]
set -euo pipefail
cd "$(dirname "$0")/../.."
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
FKT_DRIVE_C="$drive" scripts/install-data >/dev/null
FKT_DRIVE_C="$drive" tests/desktop/xsession -- build/bench/fkt_bench_latency "${1:-100}" ${2:+"$2"} 2>/dev/null
