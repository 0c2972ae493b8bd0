#!/usr/bin/env bash
# run-benchmarks.sh DIR MIN_TIME: runs every benchmark program under DIR, each case for at least
# MIN_TIME seconds; stops at the first that fails.
set -euo pipefail
dir="$1"
min_time="$2"
# No sound device is needed to measure sound work.
export ALSOFT_DRIVERS=null
mapfile -t programs < <(find "$dir" -type f -name 'bench_*' -perm -u+x | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "run-benchmarks: no benchmark programs under $dir" >&2
  exit 1
fi
for program in "${programs[@]}"; do
  echo "== $program"
  "$program" --benchmark_min_time="$min_time"
done
