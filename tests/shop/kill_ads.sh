#!/usr/bin/env bash
# A placement's counter survives a hard kill right after the view: a player of level 7 on day 3
# (the day's milestone waits to be claimed) takes the doubled milestone reward for a rewarded video
# (the stand-in's video is earned), and the game is killed with -9 the moment "ads_data.dat" holds
# the view. The file must read back with the count, and a restart must keep it.
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

. "$(dirname "$0")/../board/board_runs.sh"
new_player_on_board 31 || exit 1
python3 - "$dir" <<'P' || exit 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 7
rec["Day"] = 3
json.dump(rec, open(f"{d}/edited.json", "w"))
P
"$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"

# The counters as the file holds them: {placement: count}, or the reason it cannot be read.
counts() {
    python3 - "$1" <<'P'
import json, struct, sys
b = open(sys.argv[1], "rb").read()
if b[0] != 0 or struct.unpack("<iiii", b[1:17]) != (1, -1, 1, 0) or b[17] != 6:
    print("no object stream"); sys.exit(1)
at, n, shift = 22, 0, 0
while True:
    n |= (b[at] & 0x7F) << shift
    at += 1
    shift += 7
    if not b[at - 1] & 0x80: break
if b[at + n] != 0x0B:
    print("no message end"); sys.exit(1)
print(json.dumps({r["adsName"]: r["adsCount"] for r in json.loads(b[at:at + n])["adsCollection"]}, sort_keys=True))
P
}

# Play in the room opens the level panel while a milestone waits (once the shop that the day's
# first visit opens is closed).
cat > "$dir/watch.txt" <<'S'
wait 12
tap ShopPanel/Header/Close
wait 1
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 1
tap LevelPanel/Panel/MilestoneReward/ClaimButtons/ClaimMilestoneX2
wait 3600
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/watch.txt" --seed 32 --rewarded-video earned \
    > "$dir/watch.out" 2>&1 &
pid=$!
for _ in $(seq 1 12000); do
    grep -aq '"adsName":"MilestoneX2","adsCount":1' "$dir/data/ads_data.dat" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
after_kill="$(counts "$dir/data/ads_data.dat")" || { echo "after the kill: $after_kill"; exit 1; }
echo "after the kill: $after_kill"
python3 -c "import json,sys; sys.exit(0 if json.loads(sys.argv[1]).get('MilestoneX2') == 1 else 1)" "$after_kill" \
    || { echo "the view is not in the counters file"; tail -5 "$dir/watch.out"; exit 1; }

printf 'wait 12\n' > "$dir/again.txt"
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/again.txt" --seed 33 > "$dir/again.out" 2>&1 \
    || { echo "the restart failed"; exit 1; }
after_restart="$(counts "$dir/data/ads_data.dat")" || { echo "after the restart: $after_restart"; exit 1; }
[ "$after_restart" = "$after_kill" ] || { echo "the restart changed the counters: $after_restart"; exit 1; }
echo "a view counted just before kill -9 is on disk and kept by the restart"
