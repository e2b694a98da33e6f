#!/usr/bin/env bash
# Installs what is missing, checks the layering and formatting (scripts/check.sh), then builds
# and runs every test suite: in a normal build and in one with AddressSanitizer and
# UndefinedBehaviorSanitizer (each replaying the fuzz corpus and every input that once crashed a
# reader), the font, glyphs, charsets and formats suites in a portable build without the SSE2
# paths, and each libFuzzer target for a short fixed time in a clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build -G Ninja -DVELMO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON \
  -DVELMO_WERROR=ON -DVELMO_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

cmake -S . -B build-portable -G Ninja -DVELMO_NO_SSE2=ON -DVELMO_WERROR=ON \
  -DVELMO_BUILD_EDITOR=OFF -DVELMO_BUILD_BENCH=OFF
cmake --build build-portable -j "$jobs" --target font_tests glyphs_tests charsets_tests formats_tests
ctest --test-dir build-portable --output-on-failure -j "$jobs" -L '^(font|glyphs|charsets|formats)$'

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DVELMO_FUZZ=ON \
  -DVELMO_WERROR=ON -DVELMO_BUILD_EDITOR=OFF -DVELMO_BUILD_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target velmo_fuzzers
scripts/fuzz.sh 30
