#!/usr/bin/env bash
# The shipped pack passes contentcheck and the soak; a copy in which one early order asks for a
# generator nobody can have by then fails contentcheck with one line naming the level, the order
# and the item, and the soak reports the dead end.
set -u
check="$1"
soak="$2"
root="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data"
cp -r "$root/data/config" "$root/data/art" "$root/data/lang" "$dir/data/"
"$check" "$dir/data/config" > "$dir/ok.txt" || { cat "$dir/ok.txt"; echo "the shipped pack fails contentcheck"; exit 1; }
python3 - "$dir/data/config/task_data" <<'PY'
import json, sys
path = sys.argv[1]
tasks = json.load(open(path))
for t in tasks:
    if t["TaskID"] == "0_2_1":
        t["CompleteCondition"] = [{"Key": "1_2_7", "Value": "1"}]
json.dump(tasks, open(path, "w"))
PY
if "$check" "$dir/data/config" > "$dir/bad.txt"; then
    echo "contentcheck passed a pack with an unreachable order"
    exit 1
fi
line="error: level 2 order 0_2_1: needs 1 x 1_2_7, which nothing available by level 2 makes on board 0"
grep -qxF "$line" "$dir/bad.txt" || { cat "$dir/bad.txt"; echo "expected the line: $line"; exit 1; }
[ "$(grep -c '^error:' "$dir/bad.txt")" -eq 1 ] || { grep '^error:' "$dir/bad.txt"; echo "expected one error"; exit 1; }
if "$soak" "$dir/data/config" --hours 400 > "$dir/soak.txt"; then
    cat "$dir/soak.txt"
    echo "the soak played past an unreachable order"
    exit 1
fi
grep -q "^dead end: .*level 2" "$dir/soak.txt" || { cat "$dir/soak.txt"; echo "expected a dead end at level 2"; exit 1; }
echo "unreachable order caught by contentcheck and the soak"
