#!/usr/bin/env bash
# Fuzzes one harness for a fixed time: new inputs go to a corpus in the build directory (the seeds in
# the tree are only read), a crashing input is saved beside it and its path printed.
# Usage: run.sh HARNESS SEED_DIR WORK_DIR SECONDS
set -euo pipefail
harness=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work/corpus"
# -timeout: one input running over 10 s is a hang; -rss_limit_mb: over 2 GB is a leak or a blow-up.
if "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/log" | tail -n 2 || true
  echo "$(basename "$harness"): no failure in ${seconds} s"
else
  tail -n 60 "$work/log"
  echo "$(basename "$harness") failed; the input is among: $(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -printf '%p ')"
  echo "run it again with: $harness FILE"
  exit 1
fi
