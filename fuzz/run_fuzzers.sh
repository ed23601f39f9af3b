#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang in a build folder and runs each
# for a set time: run_fuzzers.sh BUILD_DIR SECONDS [CMAKE_ARGS...]
# (run_fuzzers.sh --runtime only sees that clang's sanitizer and fuzzer
# runtime is installed).
# New inputs go to BUILD_DIR/fuzz/corpus/<target> (the seeds in
# fuzz/corpus/<target> are only read); a failing input is kept as
# BUILD_DIR/fuzz/artifacts/<target>-crash-* and the script fails.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

# The fuzzer runtime comes with clang's compiler-rt package, which apt
# only recommends.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  package="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $package"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package"
  else
    echo "clang's fuzzer runtime is missing. Install it with:"
    echo "  sudo apt-get install $package"
    exit 1
  fi
fi
[ "${1:-}" = --runtime ] && exit 0

build_dir="$(mkdir -p "$1" && cd "$1" && pwd)"  # absolute: two targets change folder
seconds="$2"
shift 2
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DKYTCFG_FUZZ=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target fuzzers

failed=0
for seeds in "$source_dir"/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  corpus="$build_dir/fuzz/corpus/$target"
  artifacts="$build_dir/fuzz/artifacts"
  mkdir -p "$corpus" "$artifacts"
  log="$build_dir/fuzz/$target.log"
  # -timeout: an input that runs 30 s hangs, and counts as a failure.
  if "$build_dir/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      "$corpus" "$seeds" >"$log" 2>&1; then
    verdict=ok
  else
    verdict=FAILED
    failed=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")"
  printf '%-16s %s: %s executions in %s s\n' "$target" "$verdict" "${runs:-?}" "${took:-?}"
  if [ "$verdict" = FAILED ]; then
    grep -E 'check failed|runtime error|ERROR: |^  ' "$log" | head -20 || true
    echo "  (whole log: $log)"
  fi
done
exit "$failed"
