# Steps the board's scripted runs share; sourced with $game, $savetool and $dir set.

# A new player reaches the board; the save it leaves, unscrambled, in $dir/saved.json.
new_player_on_board() {
    cat > "$dir/first.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
dump record
S
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/first.txt" --seed "$1" > "$dir/first.out" 2>/dev/null \
        || { echo "the first run failed"; return 1; }
    "$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save"; return 1; }
}

# The saved player raised to level 5 (the level the sell button needs) and day 3 (the milestone of
# days 1 and 2 is behind it; none waits to be claimed) in $dir/edited.json, and a plain item with a
# price below its family's highest level (the highest one is never for sale): its instance id and
# price in $dir/pick.txt, and the point to tap it printed as "x,y".
pick_sellable_item() {
    python3 - "$dir" "$(dirname "${BASH_SOURCE[0]}")/../../data/config/Item_Data" <<'P'
import json, sys
d, items = sys.argv[1], {i["ID"]: i for i in json.load(open(sys.argv[2]))}
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 5
rec["Day"] = 3
json.dump(rec, open(f"{d}/edited.json", "w"))
top = {}
for i in rec["IIDOnBoard"]:
    if i["ID"] in items:
        f = items[i["ID"]]["ItemTypeID"]
        top[f] = max(top.get(f, 0), items[i["ID"]]["ItemLevel"])
pick = next((i for i in rec["IIDOnBoard"] if i["ITEM_STATUS"] == 0 and items.get(i["ID"], {}).get("SellPrice", 0) > 0
             and items[i["ID"]]["ItemType"] == 1 and items[i["ID"]]["ItemLevel"] < top[items[i["ID"]]["ItemTypeID"]]), None)
if not pick:
    print("no plain item with a price on the first board", file=sys.stderr); sys.exit(1)
open(f"{d}/pick.txt", "w").write(f'{pick["InstanceID"]} {items[pick["ID"]]["SellPrice"]}')
print(f'{76 + 116 * pick["Point"]["X"]},{442 + 116 * pick["Point"]["Y"]}')
P
}

# The script lines that take a returning player from the room onto the board.
enter_board='wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3'
