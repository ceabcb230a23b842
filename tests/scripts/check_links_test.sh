#!/usr/bin/env bash
# The link check passes on the repository's Markdown files and names each kind of broken link planted
# in a small tree, while leaving alone what is not a relative link.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check="$repo/scripts/check-links.py"
python3 "$check" "$repo"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs" "$tree/pics"
: >"$tree/pics/shot.png"
cat >"$tree/docs/GUIDE.md" <<'MD'
# The guide
## Step 2: build `it`, then run
## Step 2: build `it`, then run
MD
cat >"$tree/README.md" <<'MD'
# Top
[fine](docs/GUIDE.md) [fine anchor](docs/GUIDE.md#step-2-build-it-then-run) ![fine](pics/shot.png)
[repeated heading](docs/GUIDE.md#step-2-build-it-then-run-1) [own heading](#top) [a folder](docs/)
[web](https://example.invalid/nowhere.md) [mail](mailto:nobody@example.invalid) `[in code](gone.md)`
```
[in a fence](gone.md)
```
[missing file](docs/GONE.md)
![missing image](pics/gone.png)
[missing anchor](docs/GUIDE.md#step-3)
[missing own anchor](#bottom)
[outside](../../etc/passwd)
[ref]: docs/ALSO-GONE.md
MD

if out=$(python3 "$check" "$tree" 2>&1); then
  echo "the check passed a tree with broken links"
  exit 1
fi
for expect in "README.md:8: docs/GONE.md" "README.md:9: pics/gone.png" "README.md:10: docs/GUIDE.md#step-3" \
  "README.md:11: #bottom" "README.md:12: ../../etc/passwd" "README.md:13: docs/ALSO-GONE.md"; do
  grep -qF "$expect:" <<<"$out" || { echo "not reported: $expect"; echo "$out"; exit 1; }
done
reported=$(grep -c '^README.md:' <<<"$out")
if [ "$reported" != 6 ]; then
  echo "a link that resolves, or one that is no relative link, was reported:"
  echo "$out"
  exit 1
fi
