#!/usr/bin/env bash
# Sets up, then builds and runs all tests twice: with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-test), and with ThreadSanitizer (build-tsan).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
jobs=$(nproc)

asan="$top/build-test"
tsan="$top/build-tsan"
cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX20_SANITIZE=ON -DKX20_BENCH=OFF -DKX20_WERROR=ON >/dev/null
cmake -S "$top" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX20_TSAN=ON -DKX20_BENCH=OFF -DKX20_WERROR=ON >/dev/null
cmake --build "$asan" -j"$jobs"
cmake --build "$tsan" -j"$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
(
    cd "$asan"
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -j"$jobs" --timeout 600
)
echo "== tests with ThreadSanitizer"
(
    cd "$tsan"
    # A race fails the program that has it, at once.
    # Half the jobs: the sanitizer is slow, and the thread cases observe short states.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j"$(( (jobs + 1) / 2 ))" --timeout 600
)
