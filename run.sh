#!/usr/bin/env bash
# ./run.sh demo [FILE.csv]   runs the main job: an analysis end to end against the stand-in service
# ./run.sh test              builds, checks the include lines and runs all tests
# ./run.sh sanitize          builds with AddressSanitizer and UBSan in build-asan/ and runs all tests
# ./run.sh fuzz [SECONDS]    builds the libFuzzer targets in build-fuzz/ and runs each SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

jobs=$(nproc 2>/dev/null || echo 4)

configure_and_build() {
  local dir=$1; shift
  "$root/scripts/setup"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$dir" --parallel "$jobs"
}

run_tests() {
  local dir=$1
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "${@:2}"
}

command=${1:-}
case "$command" in
  demo)
    configure_and_build "$root/build"
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    shift
    exec "$root/build/bin/qshost" --demo --module "$root/build/addons/tavio/1.0.0.1/libtavio.so" "$@"
    ;;
  test)
    configure_and_build "$root/build"
    shift
    "$root/scripts/check-includes"
    run_tests "$root/build" "$@"
    ;;
  sanitize)
    configure_and_build "$root/build-asan" -DTAVIO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    shift
    # Full allocation stacks, so suppressions can name the system library that leaked.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    run_tests "$root/build-asan" "$@"
    ;;
  fuzz)
    seconds=${2:-60}
    "$root/scripts/setup"
    if [ ! -f "$root/build-fuzz/build.ninja" ]; then
      cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIO_FUZZ=ON \
        -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=clang++
    fi
    targets=$(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
    # shellcheck disable=SC2086
    cmake --build "$root/build-fuzz" --parallel "$jobs" --target $targets
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    for target in $targets; do
      # New inputs go to a scratch folder; the committed corpus stays as it is.
      work=$(mktemp -d)
      inputs=("$root/fuzz/corpus/$target")
      [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
      # A unit is a hang only past 30 s: a loaded machine can stall one for ten.
      options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
               -artifact_prefix="$root/build-fuzz/fuzz/$target-")
      [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
      echo "fuzz: $target for ${seconds}s"
      if ! "$root/build-fuzz/fuzz/$target" "${options[@]}" "$work" "${inputs[@]}" > "$work.log" 2>&1; then
        tail -n 80 "$work.log" >&2
        echo "fuzz: $target failed; the input is under build-fuzz/fuzz/$target-*" >&2
        rm -rf "$work" "$work.log"
        exit 1
      fi
      grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|DONE" "$work.log" || true
      rm -rf "$work" "$work.log"
    done
    ;;
  *)
    echo "usage: ./run.sh demo [FILE.csv] | ./run.sh test | ./run.sh sanitize | ./run.sh fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
