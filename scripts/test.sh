#!/usr/bin/env bash
# Command (2): set up, build and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

# The XML runtime and the NF-e and CT-e bindings also read the real documents under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the SOAP records and proxies are
# built, written, read back and released under them. The XML and binding suites link the
# core, XML and binding objects alone; the proxies' suite links the platform and the fakes.
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPALUN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan --parallel "$(nproc)" --target test_xml test_bindings test_proxies
ASAN_OPTIONS=detect_leaks=1 build-asan/bin/test_xml --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1 build-asan/bin/test_bindings --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/sanitizer/lsan.supp" \
  build-asan/bin/test_proxies --gtest_brief=1

ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
