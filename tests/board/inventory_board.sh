#!/usr/bin/env bash
# The inventory from the board: a plain item dragged onto the inventory button leaves the board and
# is stored; the panel, opened again, shows it and a tap takes it out onto an empty cell. Buying a
# slot is refused with too few gems and, with enough, takes exactly the "Buy_Slot" price in gems.
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
items="$(dirname "$0")/../../data/config/Item_Data"
prices="$(dirname "$0")/../../data/config/Buy_Slot"

. "$(dirname "$0")/board_runs.sh"
new_player_on_board 21 || exit 1

# Run 2: drag a plain item onto the button, reopen the panel, take it out; buy a slot with 0 gems.
# Run 3: the same save with enough gems buys the slot.
python3 - "$dir" "$items" <<'P' || exit 1
import json, sys
d, items = sys.argv[1], {i["ID"]: i for i in json.load(open(sys.argv[2]))}
rec = json.load(open(f"{d}/saved.json"))
pick = next((i for i in rec["IIDOnBoard"] if i["ITEM_STATUS"] == 0 and items.get(i["ID"], {}).get("ItemType") == 1), None)
if not pick:
    print("no plain item on the first board"); sys.exit(1)
for c in rec["collectibles"]:
    if c["id"] == 2000000: c["amount"] = 0
json.dump(rec, open(f"{d}/poor.json", "w"))
for c in rec["collectibles"]:
    if c["id"] == 2000000: c["amount"] = 500
json.dump(rec, open(f"{d}/rich.json", "w"))
x, y = 76 + 116 * pick["Point"]["X"], 442 + 116 * pick["Point"]["Y"]
open(f"{d}/pick.txt", "w").write(pick["InstanceID"])
enter = "wait 12\ntap MainCanvas/MainMenuState/Bottom/PlayButton\nwait 3\n"
open(f"{d}/store.txt", "w").write(enter + f"""drag {x},{y} MergeCanvas/InventoryButton
wait 1
dump record
tap MergeCanvas/InventoryButton
wait 1
expect MergeCanvas/InventoryPanel/Root active
shot {d}/inventory.png
tap MergeCanvas/InventoryPanel/Root/Window/Grid/InventoryItem
wait 1
dump record
tap MergeCanvas/InventoryPanel/Root/Window/Grid/InventoryItemBuySlot
wait 1
dump record
""")
open(f"{d}/buy.txt", "w").write(enter + """tap MergeCanvas/InventoryButton
wait 1
tap MergeCanvas/InventoryPanel/Root/Window/Grid/InventoryItemBuySlot
wait 1
dump record
""")
P
run() {  # run SAVE SCRIPT OUT
    "$savetool" scramble "$dir/$1" > "$dir/data/data.dat"
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/$2" --seed 22 > "$dir/$3" 2>&1 || { echo "the run $2 failed:"; grep '^line' "$dir/$3"; exit 1; }
}
run poor.json store.txt store.out
"$savetool" unscramble "$dir/data/data.dat" > "$dir/after-store.json"
run rich.json buy.txt buy.out

python3 - "$dir" "$prices" <<'P'
import json, sys
d, prices = sys.argv[1], json.load(open(sys.argv[2]))
pick = open(f"{d}/pick.txt").read()
start = json.load(open(f"{d}/rich.json"))
store = [json.loads(l) for l in open(f"{d}/store.out") if l.startswith("{")]
buy = [json.loads(l) for l in open(f"{d}/buy.out") if l.startswith("{")]
if len(store) != 3 or len(buy) != 1:
    print("expected three and one record dumps, got", len(store), len(buy)); sys.exit(1)
stored, taken, refused = store
gems = lambda r: next(c["amount"] for c in r["collectibles"] if c["id"] == 2000000)
on_board = lambda r: [i for i in r["IIDOnBoard"] if i["InstanceID"] == pick]
inside = lambda r: [i for i in r["IIDInInventory"] if i["InstanceID"] == pick]
fail = []
if on_board(stored) or len(inside(stored)) != 1: fail.append("the dragged item did not go into the inventory")
if inside(taken) or len(on_board(taken)) != 1: fail.append("the tap on the stored cell did not take the item out")
elif sum(1 for i in taken["IIDOnBoard"] if i["Point"] == on_board(taken)[0]["Point"]) != 1:
    fail.append("the item came out onto a taken cell")
if refused["InventorySlot"] != taken["InventorySlot"] or gems(refused) != 0:
    fail.append("a slot was bought with no gems")
price = prices[start["InventorySlot"] - start.get("InventorySlotBought", 0)]
bought = buy[0]
if bought["InventorySlot"] != start["InventorySlot"] + 1: fail.append("the slot was not bought with enough gems")
if gems(bought) != 500 - price: fail.append(f"the slot cost {500 - gems(bought)} gems, the list says {price}")
for f in fail: print(f)
sys.exit(1 if fail else 0)
P
status=$?
[ $status -eq 0 ] && echo "an item goes into the inventory and back onto the board; a slot costs its listed gems"
exit $status
