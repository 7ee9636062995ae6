#!/usr/bin/env bash
# A sale killed with -9: a player of level 5 selects a plain item and sells it, and the game process
# is killed at varied moments around the tap (and so around the save the sale makes). Every save left
# behind must load and hold exactly one of the two states: the item and the old coins, or no item
# and the old coins plus its price; never both the item and the coins, never neither. A restart
# must show the state of the save. Killed after the sale has shown, the save must hold the sale.
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

cat > "$dir/first.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
dump record
S
"$game" --headless --data-dir "$dir/data" --script "$dir/first.txt" --seed 21 > "$dir/first.out" 2>/dev/null || { echo "the first run failed"; exit 1; }
"$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save"; exit 1; }

# Level 5 and day 3 (as for the sale and its undo), and the pick: a plain item with a price below
# its family's highest level. The scripts tap it and sell it; the second one then waits to be killed.
python3 - "$dir" "$(dirname "$0")/../../data/config/Item_Data" <<'P' || exit 1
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
    print("no plain item with a price on the first board"); sys.exit(1)
x, y = 76 + 116 * pick["Point"]["X"], 442 + 116 * pick["Point"]["Y"]
open(f"{d}/pick.txt", "w").write(f'{pick["InstanceID"]} {items[pick["ID"]]["SellPrice"]}')
open(f"{d}/sell.txt", "w").write(f"""wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3
tap {x},{y}
wait 1
dump record
wait 0.5
tap MergeCanvas/InfoBar/Buttons/Sell2
wait 1
dump record
wait 3600
""")
open(f"{d}/look.txt", "w").write("""wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3
dump record
""")
P
"$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"
cp -r "$dir/data" "$dir/pristine"

# Which state a save (or a dump) holds: "kept", "sold", or what else it is.
state_of() {
    python3 - "$1" "$dir/before.json" "$dir/pick.txt" <<'P'
import json, sys
rec, before = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
pick, price = open(sys.argv[3]).read().split()
gold = lambda r: r["Gold"] if "Gold" in r else next(c["amount"] for c in r["collectibles"] if c["id"] == 1000000)
has = any(i["InstanceID"] == pick for i in rec["IIDOnBoard"])
g, g0 = gold(rec), gold(before)
if has and g == g0: print("kept")
elif not has and g == g0 + int(price): print("sold")
else: print(f"broken: item {'on' if has else 'off'} the board, coins {g0} -> {g} (price {price})")
P
}

# Waits for the n-th record dump of a running game; false when the game ends without it.
wait_dump() {
    local out="$1" n="$2" pid="$3"
    for _ in $(seq 1 12000); do
        [ "$(grep -c '^{' "$out" 2>/dev/null)" -ge "$n" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.005
    done
    return 1
}

kept=0
sold=0
fail=0
# Seconds after the dump that comes half a second of game time before the tap (a few hundredths
# of a second of real time in a headless run); "after" waits for the dump that follows the sale.
for delay in 0 0.004 0.008 0.011 0.014 0.016 0.018 0.02 0.022 0.025 0.03 0.04 0.06 0.1 after; do
    rm -rf "$dir/data"
    cp -r "$dir/pristine" "$dir/data"
    "$game" --headless --data-dir "$dir/data" --script "$dir/sell.txt" --seed 22 > "$dir/run.out" 2>/dev/null &
    pid=$!
    if ! wait_dump "$dir/run.out" 1 "$pid"; then
        echo "delay $delay: the game never reached the item"; kill -9 "$pid" 2>/dev/null; exit 1
    fi
    grep '^{' "$dir/run.out" | head -n 1 > "$dir/before.json"
    if [ "$delay" = after ]; then
        wait_dump "$dir/run.out" 2 "$pid" || { echo "the sale never showed"; kill -9 "$pid" 2>/dev/null; exit 1; }
    else
        sleep "$delay"
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if ! "$savetool" unscramble "$dir/data/data.dat" > "$dir/killed.json" 2>/dev/null; then
        echo "delay $delay: the save left by the kill does not load"; fail=1; continue
    fi
    saved=$(state_of "$dir/killed.json")
    case "$saved" in
        kept) kept=$((kept + 1)) ;;
        sold) sold=$((sold + 1)) ;;
        *) echo "delay $delay: the save is $saved"; fail=1; continue ;;
    esac
    if [ "$delay" = after ] && [ "$saved" != sold ]; then
        echo "killed after the sale showed, the save still holds the item"; fail=1
    fi
    "$game" --headless --data-dir "$dir/data" --script "$dir/look.txt" --seed 23 > "$dir/look.out" 2>/dev/null
    grep '^{' "$dir/look.out" | tail -n 1 > "$dir/restarted.json"
    if [ ! -s "$dir/restarted.json" ]; then
        echo "delay $delay: the restarted game never reached the board"; fail=1; continue
    fi
    again=$(state_of "$dir/restarted.json")
    [ "$again" = "$saved" ] || { echo "delay $delay: the save holds '$saved', the restarted game '$again'"; fail=1; }
done
echo "kills: $kept with the item kept, $sold with the sale saved"
[ $fail -eq 0 ] && echo "a sale killed at any moment leaves the item or the coins, never both"
exit $fail
