#!/usr/bin/env bash
# The board survives a hard kill: a new player enters the board, taps the first generator twice and
# plays on for 20 s; the process is killed with -9. The save on disk must hold the board as it was
# (the periodic save runs every 10 s), and a restart must show that board again. Then a clean quit
# from the board must lose nothing.
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
record_of() { grep '^{' "$1" | tail -n 1; }

cat > "$dir/play.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
tap 540,790
tap 540,790
wait 1
tap 540,790
wait 20
dump record
wait 3600
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/play.txt" --seed 3 > "$dir/play.out" 2>/dev/null &
pid=$!
for _ in $(seq 1 6000); do
    grep -q '^{' "$dir/play.out" && break
    sleep 0.01
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
record_of "$dir/play.out" > "$dir/before.json"
[ -s "$dir/before.json" ] || { echo "the game never reached the dump"; exit 1; }
"$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save after the kill"; exit 1; }

cat > "$dir/again.txt" <<'S'
wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3
dump record
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/again.txt" --seed 4 > "$dir/again.out" 2>/dev/null
record_of "$dir/again.out" > "$dir/after.json"

cat > "$dir/quit.txt" <<'S'
wait 12
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 3
tap 540,790
tap 540,790
wait 1
dump record
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/quit.txt" --seed 5 > "$dir/quit.out" 2>/dev/null
record_of "$dir/quit.out" > "$dir/quitting.json"
"$savetool" unscramble "$dir/data/data.dat" > "$dir/quit-saved.json"

python3 - "$dir" <<'P'
import json, sys
d = sys.argv[1]
load = lambda n: json.load(open(f"{d}/{n}"))
def board(r):
    return sorted((i["ID"], i["Point"]["X"], i["Point"]["Y"], i["ITEM_STATUS"]) for i in r["IIDOnBoard"])
before, saved, after = load("before.json"), load("saved.json"), load("after.json")
fail = []
if board(saved) != board(before):
    fail.append("the save after the kill differs from the board before it")
if board(after) != board(saved):
    fail.append("the restarted board differs from the save")
# Two drops cost two energy. The generator's own charge count is no witness: a charge comes back at
# a boundary of the wall clock, which may fall within the 20 s of play.
energy = [c["amount"] for c in before["collectibles"] if c["id"] == 3000000]
if energy != [98]:
    fail.append("the generator was not tapped twice")
if saved["SaveTime"] < before["SaveTime"]:
    fail.append("the save on disk is older than the last save the game made")
quitting, quit_saved = load("quitting.json"), load("quit-saved.json")
if board(quit_saved) != board(quitting):
    fail.append("a clean quit lost board items")
for f in fail:
    print(f)
sys.exit(1 if fail else 0)
P
status=$?
[ $status -eq 0 ] && echo "kill -9 and a clean quit keep the board"
exit $status
