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
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

. "$(dirname "$0")/board_runs.sh"
new_player_on_board 21 || exit 1
# The second run taps the item and sells it, then waits to be killed; the third only looks.
at="$(pick_sellable_item)" || exit 1
cat > "$dir/sell.txt" <<S
$enter_board
tap $at
wait 1
dump record
wait 0.5
tap MergeCanvas/InfoBar/Buttons/Sell2
wait 1
dump record
wait 3600
S
printf '%s\ndump record\n' "$enter_board" > "$dir/look.txt"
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
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/sell.txt" --seed 22 > "$dir/run.out" 2>/dev/null &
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
    pid=""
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
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/look.txt" --seed 23 > "$dir/look.out" 2>/dev/null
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
