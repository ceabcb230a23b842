#!/usr/bin/env bash
# The replay tool as a user or an attacker meets it on the command line: hostile and broken scripts,
# unwritable outputs and too little memory must each end in one short, clean line on stderr and a
# non-zero exit code, never in an abort, a wrapped number or a silent success.
# Usage: replay_tool.sh TONERIA_REPLAY [SANITIZED]  (SANITIZED=1: skip the address-space limits,
# which the sanitizers' shadow memory cannot live under)
set -uo pipefail
replay=$(realpath "$1")
sanitized=${2:-0}
work=$(mktemp -d /tmp/toneria-replay-tool.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_error NAME WANT_IN_MESSAGE COMMAND...: exit code 2, one line on stderr holding the text, no
# byte outside printable ASCII, not longer than 300 bytes.
expect_error() {
  local name=$1 want=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  local lines bytes
  lines=$(wc -l <"$work/err")
  bytes=$(wc -c <"$work/err")
  [ "$rc" -eq 2 ] || fail "$name: exit code $rc, not 2 ($(head -c 300 "$work/err"))"
  [ "$lines" -eq 1 ] || fail "$name: $lines lines on stderr, not one"
  [ "$bytes" -le 300 ] || fail "$name: $bytes bytes on stderr"
  LC_ALL=C grep -q "[^[:print:]]" "$work/err" && fail "$name: a control or non-ASCII byte on stderr"
  grep -qF -- "$want" "$work/err" || fail "$name: the message does not say '$want': $(head -c 300 "$work/err")"
}

printf 'click 580 480\nidle\n' >m20.replay

# Unreadable scripts. /proc/self/mem opens but cannot be read at its start, even by root.
mkdir dir.replay
expect_error "a directory" "Is a directory" "$replay" dir.replay
expect_error "a missing script" "No such file or directory" "$replay" missing.replay
expect_error "an unreadable script" "cannot read the script" "$replay" /proc/self/mem
# Only a regular file is read, and what is not one is refused at once: a FIFO nobody writes to would
# otherwise block the open for ever, a device without end be read until the limit.
expect_error "an endless device" "not a regular file but a device" timeout 10 "$replay" /dev/zero
mkfifo fifo.replay
expect_error "a FIFO without a writer" "not a regular file but a pipe" timeout 10 "$replay" fifo.replay

# Outputs that cannot be written.
expect_error "a trace on a full disk" "cannot write the trace file '/dev/full': No space left on device" \
  "$replay" m20.replay --trace /dev/full
expect_error "a trace in a missing directory" "cannot open the trace file" \
  "$replay" m20.replay --trace missing/t.json
printf 'idle\nshot missing/x.png\n' >shot-dir.replay
expect_error "a shot in a missing directory" "line 2: shot 'missing/x.png'" "$replay" shot-dir.replay
printf 'shot /dev/full\n' >shot-full.replay
expect_error "a shot on a full disk" "No space left on device" "$replay" shot-full.replay
[ -e missing ] && fail "something created the missing directory"
# A NUL byte would cut the name short as a C string: 'a\0b.png' must not write 'a'.
printf 'shot a\000b.png\n' >nul.replay
expect_error "a NUL byte in a shot's name" "line 1: shot: the file name holds a NUL byte" "$replay" nul.replay
[ -e a ] && fail "the shot with a NUL byte wrote the file before it"

# Outputs are written whole beside their target and renamed into place. A symbolic link is replaced,
# not written through; a write that fails half way (here: past a file size limit, with SIGXFSZ
# ignored so that the write reports EFBIG) leaves the old file and no stray temporary file.
printf 'idle\nshot link.png\n' >link.replay
echo precious >victim
ln -s victim link.png
ln -s victim link.json
"$replay" link.replay --trace link.json 2>"$work/err" || fail "shot and trace over links: $(head -c 300 "$work/err")"
[ "$(cat victim)" = precious ] || fail "a shot or trace wrote through a symbolic link"
[ -L link.png ] || [ -L link.json ] && fail "a symbolic link at an output was kept, not replaced"
head -c 8 link.png | od -An -c | grep -q 'P   N   G' || fail "the shot over a link is no PNG"
printf 'idle\nshot big.png\n' >big.replay
echo old >big.png
# shellcheck disable=SC2016  # $0 and $1 are the inner shell's, given after the command
expect_error "a shot past the file size limit" "line 2: shot 'big.png': png: cannot write the file: File too large" \
  bash -c 'trap "" XFSZ; ulimit -f 100; exec "$0" "$1"' "$replay" big.replay
[ "$(cat big.png)" = old ] || fail "a failed shot changed the file it was to replace"
printf 'idle\n%.0s' $(seq 400) >idles.replay
echo old >idles.json
# shellcheck disable=SC2016  # as above
expect_error "a trace past the file size limit" "cannot write the trace file 'idles.json': File too large" \
  bash -c 'trap "" XFSZ; ulimit -f 100; exec "$0" "$1" --trace idles.json' "$replay" idles.replay
[ "$(cat idles.json)" = old ] || fail "a failed trace changed the file it was to replace"
stray=$(find . -name '.*.tmp')
[ -z "$stray" ] || fail "temporary files left behind: $stray"
# A trace to a terminal or pipe is written where it is, as it goes.
"$replay" m20.replay --trace /dev/stdout 2>"$work/err" | grep -q '"materialName":"M20"' ||
  fail "a trace to standard output: $(head -c 300 "$work/err")"

# Numbers past every type's range are refused, not wrapped: 4294967876 is 580 + 2^32, the x of M20.
printf 'click 4294967876 480\nidle\n' >wrap.replay
expect_error "a wrapping coordinate" "line 1: coordinate out of range" "$replay" wrap.replay --trace wrap.json
grep -q '"M20"' wrap.json 2>/dev/null && fail "click 4294967876 480 selected M20"
printf 'click 1 1\nafter 99999999999999999999\nkey f1\n' >count.replay
expect_error "a count past 64 bits" "line 2: after count out of range" "$replay" count.replay

# Hostile text in messages: an escape sequence arrives escaped, a 10 MB word as a few bytes.
printf 'key \033[2J\033]0;owned\007\n' >escape.replay
expect_error "an escape sequence" "unknown key: '\\x1b[2J\\x1b]0;owned\\x07'" "$replay" escape.replay
head -c 10000000 /dev/zero | tr '\0' 'A' >word.replay
expect_error "a 10 MB word" "larger than the limit" "$replay" word.replay
{ printf 'key '; head -c 100000 /dev/zero | tr '\0' 'A'; printf '\n'; } >line.replay
expect_error "a 100 kB line" "line 1: longer than the limit of 4096 bytes" "$replay" line.replay

# Shots at a display's size: whole scale 2 is exactly every pixel doubled; 1.5 is a picture of that
# size; sizes that are no size, or absurd, are refused before anything runs.
printf 'click 580 480\nshot plain.png\n' >plain.replay
printf 'click 580 480\nshot shown.png\n' >shown.replay
"$replay" plain.replay 2>"$work/err" || fail "a plain shot failed: $(head -c 300 "$work/err")"
if "$replay" shown.replay --shot-size 2000x1360 2>"$work/err"; then
  convert plain.png -scale 200% PNG24:doubled.png
  same=$(compare -metric AE doubled.png shown.png null: 2>&1)
  [ "$same" = 0 ] || fail "the shot at 2000x1360 is not the surface doubled: $same pixels differ"
else
  fail "a shot at 2000x1360 failed: $(head -c 300 "$work/err")"
fi
"$replay" shown.replay --shot-size 1500x1020 2>"$work/err" || fail "a shot at 1500x1020 failed: $(head -c 300 "$work/err")"
[ "$(identify -format '%wx%h' shown.png 2>/dev/null)" = 1500x1020 ] || fail "the shot at 1500x1020 is $(identify -format '%wx%h' shown.png)"
for size in 0x680 1000x0 1000 x680 1000x 1000x680x2 -1000x680 1000x680junk 4001x680 99999999999x680; do
  expect_error "a shot size of '$size'" "--shot-size takes WxH" "$replay" shown.replay --shot-size "$size"
done

# A script saved by an editor that writes a byte-order mark and CRLF line ends.
printf '\357\273\277click 580 480\r\nidle\r\n' >bom.replay
if "$replay" bom.replay --trace bom.json 2>"$work/err"; then
  grep -q '"materialName":"M20"' bom.json || fail "the script with a byte-order mark did not select M20"
else
  fail "a leading byte-order mark is refused: $(head -c 300 "$work/err")"
fi

# The limits themselves: a script of just under 4 MiB of typing runs; 30 MB does not even start.
if [ "$sanitized" != 1 ]; then
  awk 'BEGIN { line = "type "; for (i = 0; i < 4000; i++) line = line "a"; for (n = 0; n < 1040; n++) print line }' >type4m.replay
  (ulimit -v 2000000 && "$replay" type4m.replay) 2>"$work/err" ||
    fail "a script of 4 MB of typing fails under a 2 GB address space: $(head -c 300 "$work/err")"
  awk 'BEGIN { line = "type "; for (i = 0; i < 4000; i++) line = line "a"; for (n = 0; n < 7500; n++) print line }' >type30m.replay
  # shellcheck disable=SC2016  # $0 and $1 are the inner shell's, given after the command
  expect_error "30 MB of typing" "larger than the limit" bash -c 'ulimit -v 2000000 && exec "$0" "$1"' "$replay" type30m.replay
  # Too little memory for the script is a message, not std::bad_alloc's abort.
  # shellcheck disable=SC2016  # as above
  expect_error "too little memory" "out of memory" bash -c 'ulimit -v 250000 && exec "$0" "$1"' "$replay" type4m.replay
else
  echo "skipped: address-space limits (the sanitizers' shadow memory needs more)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures replay tool check(s) failed"
  exit 1
fi
echo "replay tool ok"
