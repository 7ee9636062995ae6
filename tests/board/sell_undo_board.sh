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
record_of() { grep '^{' "$1" | tail -n 1; }

cat > "$dir/first.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
dump record
S
"$game" --headless --data-dir "$dir/data" --script "$dir/first.txt" --seed 11 > "$dir/first.out" 2>/dev/null || { echo "the first run failed"; exit 1; }
"$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save"; exit 1; }

# Level 5, and the script for the second run: select a plain item with a price, sell, undo.
python3 - "$dir" "$(dirname "$0")/../../data/config/Item_Data" <<'P' || exit 1
import json, sys
d, items = sys.argv[1], {i["ID"]: i for i in json.load(open(sys.argv[2]))}
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 5
rec["Day"] = 3  # the milestone of days 1 and 2 is behind it; none waits to be claimed
json.dump(rec, open(f"{d}/edited.json", "w"))
# A plain item with a price below its family's highest level (the highest one is never for sale).
top = {}
for i in rec["IIDOnBoard"]:
    if i["ID"] in items:
        f = items[i["ID"]]["ItemTypeID"]
        top[f] = max(top.get(f, 0), items[i["ID"]]["ItemLevel"])
pick = next((i for i in rec["IIDOnBoard"] if i["ITEM_STATUS"] == 0 and items.get(i["ID"], {}).get("SellPrice", 0) > 0
             and items[i["ID"]]["ItemType"] == 1 and items[i["ID"]]["ItemLevel"] < top[items[i["ID"]]["ItemTypeID"]]), None)
if not pick:
    print("no plain item with a price on the first board"); sys.exit(1)
x, y = 76 + 116 * pick["Point"]["X"], 442 + 116 * pick["Point"]["Y"]
open(f"{d}/pick.txt", "w").write(pick["InstanceID"])
open(f"{d}/second.txt", "w").write(f"""wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3
tap {x},{y}
wait 1
dump record
expect MergeCanvas/InfoBar/Buttons/Sell2 active
tap MergeCanvas/InfoBar/Buttons/Sell2
# (a plain item, no source, is sold from the second sell button)
wait 1
expect MergeCanvas/InfoBar/Sold/Undo active
dump record
tap MergeCanvas/InfoBar/Sold/Undo
wait 1
dump record
""")
P
"$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"
"$game" --headless --data-dir "$dir/data" --script "$dir/second.txt" --seed 12 > "$dir/second.out" 2>&1 || { echo "the second run failed:"; grep '^line' "$dir/second.out"; exit 1; }
"$savetool" unscramble "$dir/data/data.dat" > "$dir/final.json"

python3 - "$dir" <<'P'
import json, sys
d = sys.argv[1]
pick = open(f"{d}/pick.txt").read()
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
