#!/usr/bin/env bash
# The link check on a small planted project built with the game's own layer helper: it builds a tree
# whose calls go only downward and fails, naming the symbol, when a lower layer calls a higher one,
# even when no program above uses the object that makes the call.
set -euo pipefail
cmake="$1"; generator="$2"; cxx="$3"; helper="$4"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree"/{cmake,low,high}
cp "$helper"/MergeLayers.cmake "$helper"/empty.cpp "$helper"/linkcheck_main.cpp "$tree/cmake/"
cat > "$tree/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.22)
project(LinkCheck LANGUAGES CXX)
include(cmake/MergeLayers.cmake)
merge_layer(low low)
merge_layer(high high BELOW low)
CM
printf 'int Low() { return 1; }\n' > "$tree/low/Low.cpp"
printf 'int Low();\nint High() { return Low() + 1; }\n' > "$tree/high/High.cpp"
build() {
  "$cmake" -S "$tree" -B "$tree/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" > "$tree/out" 2>&1 &&
    "$cmake" --build "$tree/build" >> "$tree/out" 2>&1
}
build || fail "a downward-only tree was rejected: $(cat "$tree/out")"

# Planted: the lower layer calls up into the higher one, from an object nothing else uses.
printf 'int High();\nint LowAskingHigh() { return High(); }\n' > "$tree/low/Upward.cpp"
if build; then fail "an upward call was accepted"; fi
grep -q 'low_linkcheck' "$tree/out" || fail "the failing link is not low's check: $(cat "$tree/out")"
grep -q 'undefined reference to .High()' "$tree/out" || fail "the upward symbol is not named: $(cat "$tree/out")"
echo "link check: planted upward call found"
