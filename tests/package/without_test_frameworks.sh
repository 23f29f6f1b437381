#!/usr/bin/env bash
# The package build configures on a machine without GoogleTest, Google Benchmark and Qt Test: configured as
# scripts/package configures it, with every find_package of the three refused (CMake stops at a REQUIRED one).
# Usage: without_test_frameworks.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fkt-no-test-frameworks-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
if ! cmake -S "$src" -B "$tmp" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFKT_BUILD_TESTS=OFF -DFKT_BUILD_BENCHMARKS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log" >&2
  echo "FAIL: the package build needs a test framework to configure" >&2
  exit 1
fi
# What the package is made of is there: the two programs and CPack's configuration.
targets=$(cmake --build "$tmp" --target help)
for target in fkt fktscore; do
  grep -qx "\.\.\. $target" <<<"$targets" || { echo "FAIL: no target $target" >&2; exit 1; }
done
[ -f "$tmp/CPackConfig.cmake" ] || { echo "FAIL: no CPackConfig.cmake" >&2; exit 1; }
