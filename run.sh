#!/usr/bin/env bash
# ./run.sh demo [FILE.csv]   runs the main job: an analysis end to end against the stand-in service
# ./run.sh test              builds and runs all tests
# ./run.sh sanitize          builds with AddressSanitizer and UBSan in build-asan/ and runs all tests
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
  *)
    echo "usage: ./run.sh demo [FILE.csv] | ./run.sh test | ./run.sh sanitize" >&2
    exit 2
    ;;
esac
