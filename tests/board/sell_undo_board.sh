#!/usr/bin/env bash
# Selling an item from the info bar and undoing the sale: a player of level 5 (the level the sell
# button needs) selects a plain item, sells it and taps undo. The sale gives the item's coins and
# takes the item off the board, in memory and in the save; the undo brings back the same record at
# its cell and takes exactly those coins again.
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

. "$(dirname "$0")/board_runs.sh"
new_player_on_board 11 || exit 1
# Select the item, sell it (a plain item, no source, is sold from the second sell button), undo.
at="$(pick_sellable_item)" || exit 1
cat > "$dir/second.txt" <<S
$enter_board
tap $at
wait 1
dump record
expect MergeCanvas/InfoBar/Buttons/Sell2 active
tap MergeCanvas/InfoBar/Buttons/Sell2
wait 1
expect MergeCanvas/InfoBar/Sold/Undo active
dump record
tap MergeCanvas/InfoBar/Sold/Undo
wait 1
dump record
S
"$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/second.txt" --seed 12 > "$dir/second.out" 2>&1 || { echo "the second run failed:"; grep '^line' "$dir/second.out"; exit 1; }
"$savetool" unscramble "$dir/data/data.dat" > "$dir/final.json"

python3 - "$dir" <<'P'
import json, sys
d = sys.argv[1]
pick = open(f"{d}/pick.txt").read().split()[0]
recs = [json.loads(l) for l in open(f"{d}/second.out") if l.startswith("{")]
if len(recs) != 3:
    print("expected three record dumps, got", len(recs)); sys.exit(1)
before, sold, undone = recs
final = json.load(open(f"{d}/final.json"))
gold = lambda r: r["Gold"] if "Gold" in r else next(c["amount"] for c in r["collectibles"] if c["id"] == 1000000)
item = lambda r: [i for i in r["IIDOnBoard"] if i["InstanceID"] == pick]
fail = []
if len(item(before)) != 1: fail.append("the picked item is not on the board before the sale")
if item(sold): fail.append("the sold item is still on the board")
if gold(sold) <= gold(before): fail.append(f"the sale gave no coins ({gold(before)} -> {gold(sold)})")
if item(undone) != item(before): fail.append(f"the undo gave {item(undone)}, expected {item(before)}")
if gold(undone) != gold(before): fail.append(f"coins after the undo {gold(undone)}, before the sale {gold(before)}")
if item(final) != item(before) or gold(final) != gold(before): fail.append("the save after the undo differs from before the sale")
for f in fail: print(f)
sys.exit(1 if fail else 0)
P
status=$?
[ $status -eq 0 ] && echo "a sale and its undo give back the item and the coins exactly"
exit $status
