#!/usr/bin/env bash
# Counts on the fuzzer's and the soak run's command lines: a value past the range or the type, or no
# number at all, is one line naming the option and exit code 2, before any run; never a count wrapped
# negative by a cast ("--runs 3000000000" once ran nothing and passed).
# Usage: command_line_counts.sh TONERIA_FUZZ TONERIA_SOAK
set -uo pipefail
fuzz=$1
soak=$2
failures=0
while IFS='|' read -r tool option value want; do
  [ -z "$tool" ] && continue
  prog=$fuzz
  [ "$tool" = soak ] && prog=$soak
  err=$("$prog" "$option" "$value" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne 2 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || [[ "$err" != *"$want"* ]]; then
    echo "FAIL: $tool $option '$value': exit code $rc, stderr: $err"
    failures=$((failures + 1))
  fi
done <<'TABLE'
fuzz|--runs|3000000000|toneria-fuzz: --runs takes a whole number from 1 to 1000000000
fuzz|--runs|4294967316|--runs takes a whole number
fuzz|--runs|0|--runs takes a whole number
fuzz|--events|3000000000|--events takes a whole number from 1 to
fuzz|--events|-5|--events takes a whole number
fuzz|--seed|-1|--seed takes a whole number from 0 to 18446744073709551615
fuzz|--seed|18446744073709551616|--seed takes a whole number
fuzz|--timeout|1e3|--timeout takes a whole number
fuzz|--shrink-trials|12x|--shrink-trials takes a whole number
soak|--inputs|99999999999999999999|toneria-soak: --inputs takes a whole number from 1 to 1000000000
soak|--warmup|100|--warmup takes a whole number from 0 to 99
soak|--allowed-growth|-1|--allowed-growth takes a whole number
soak|--seed| 5|--seed takes a whole number
TABLE
# A missing value too.
rc=0
err=$("$fuzz" --runs 2>&1 >/dev/null) || rc=$?
if [ "$rc" -ne 2 ] || [[ "$err" != *"--runs takes a whole number"* ]]; then
  echo "FAIL: --runs without a value: $err"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "command-line counts ok"
