#!/usr/bin/env bash
# Command (2): set up, build and run every test.
# At its end (also after a failure) it prints one line per phase with its wall seconds
# and the test-seconds of each suite, so that every log shows where the time went.
set -euo pipefail
cd "$(dirname "$0")/.."

PHASES=()
phase() {
  local name=$1 start
  shift
  start=$(date +%s)
  local rc=0
  "$@" || rc=$?
  PHASES+=("$(printf 'phase %-22s %6d s' "$name" $(($(date +%s) - start)))")
  return $rc
}
report() {
  local rc=$?
  # The PostgreSQL suites' cluster (a ctest fixture starts and stops it): gone also after an interruption.
  bash scripts/pg-cluster.sh stop build/test-home/pg >/dev/null 2>&1 || true
  echo
  echo "test.sh: $(nproc) cores$(command -v taskset >/dev/null && printf ' (affinity %s)' "$(taskset -cp $$ | sed 's/.*: //')")"
  local line
  for line in "${PHASES[@]}"; do echo "$line"; done
  if [ -f build/ctest-junit.xml ]; then
    python3 - build/ctest-junit.xml <<'PY' || true
import collections, json, os, subprocess, sys, xml.etree.ElementTree as ET
# Each case's executable, from ctest's own list.
listing = json.loads(subprocess.run(["ctest", "--test-dir", "build", "--show-only=json-v1"],
                                    capture_output=True, text=True).stdout or "{}")
# A parameterised case's name ends in its parameter's bytes, which differ from run to run.
key = lambda name: name.split("  # GetParam()")[0]
exe = {key(t["name"]): os.path.basename(t.get("command", ["?"])[0]) for t in listing.get("tests", [])}
per, count, cases = collections.Counter(), collections.Counter(), []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    suite = exe.get(key(case.get("name")), "?")
    secs = float(case.get("time") or 0)
    per[suite] += secs
    count[suite] += 1
    cases.append((secs, case.get("name")))
for suite, secs in per.most_common():
    print(f"suite {suite:<26} {secs:6.0f} test-seconds  {count[suite]:4d} cases")
for secs, name in sorted(cases, reverse=True)[:20]:
    print(f"slow  {secs:6.1f} s  {name}")
PY
  fi
  exit $rc
}
trap report EXIT

phase setup bash scripts/setup.sh
phase configure bash scripts/build.sh configure
phase build bash scripts/build.sh compile
export QT_QPA_PLATFORM=offscreen

# The XML runtime and the NF-e and CT-e bindings also read the real documents under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the SOAP records and proxies are
# built, written, read back and released under them. The XML and binding suites link the
# core, XML and binding objects alone; the proxies' suite links the platform and the fakes.
# Line tables are all the sanitizers' reports need.
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
phase sanitizer-configure cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPALUN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPALUN_GENERATED_FROM="$PWD/build/generated" >/dev/null
phase sanitizer-build cmake --build build-asan --parallel "$(nproc)" --target test_xml test_bindings test_proxies
# Chained with &&: a function run by phase does not stop at its first failure by itself.
sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1 build-asan/bin/test_xml --gtest_brief=1 &&
    ASAN_OPTIONS=detect_leaks=1 build-asan/bin/test_bindings --gtest_brief=1 &&
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/sanitizer/lsan.supp" \
      build-asan/bin/test_proxies --gtest_brief=1
}
phase sanitizer-tests sanitizer_tests

# The suites labelled postgres run against a throwaway PostgreSQL cluster, which ctest starts
# (scripts/pg-cluster.sh, fixture pg_cluster) only when one of them is selected.
phase tests ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --output-junit ctest-junit.xml
