#!/usr/bin/env bash
# The lucky gifts on screen, in the headless game with rewarded videos that are earned: a level-5
# player finds the main screen's bubble and takes its gift; on the board, closing the shop opens
# the board gift's tutorial, whose tap gives the first gift ("209_4_1") without a video, once,
# kept by the save. Screenshots go to $MERGE_SHOTS when set.
#   lucky_gift_run.sh GAME SAVETOOL
set -u
game="$1"
savetool="$2"
dir="$(mktemp -d)"
shots="${MERGE_SHOTS:-$dir}"
trap 'rm -rf "$dir"' EXIT

. "$(dirname "$0")/../board/board_runs.sh"
new_player_on_board 47 || exit 1
python3 - "$dir" <<'P' || exit 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 5
rec["Day"] = 3
json.dump(rec, open(f"{d}/level5.json", "w"))
P

mv "$dir/data" "$dir/first"
run() {  # run NAME: plays $dir/NAME.txt on a fresh copy of the level-5 player (save, settings, adverts)
    rm -rf "$dir/data" && cp -r "$dir/first" "$dir/data"
    "$savetool" scramble "$dir/level5.json" > "$dir/data/data.dat"
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/$1.txt" --seed 48 \
        --rewarded-video earned > "$dir/$1.out" 2>&1 \
        || { echo "the $1 run failed:"; grep '^line' "$dir/$1.out"; tail -5 "$dir/$1.out" | cut -c1-300; exit 1; }
}

# The bubble is looked at every 10 s; the first look can come before the first video has loaded.
cat > "$dir/room.txt" <<S
wait 24
expect MainCanvas/MainMenuState/LuckyGift/Bubble active
shot $dir/room_bubble.png
dump record
tap MainCanvas/MainMenuState/LuckyGift/Bubble
wait 8
expect RewardPanel active
expect MainCanvas/MainMenuState/LuckyGift/Bubble inactive
shot $dir/room_reward.png
dump record
S
run room

cat > "$dir/board.txt" <<S
$enter_board
expect IngameLuckyGift/Gift inactive
wait 10
expect IngameLuckyGift/Gift inactive
tap TopBar/Bar/Shop
wait 1
tap ShopPanel/Header/Close
wait 1
expect InGameLuckyGiftTUT active
expect IngameLuckyGift/Gift active
shot $dir/board_tutorial.png
dump record
tap InGameLuckyGiftTUT/Target
wait 2
expect RewardPanel active
shot $dir/board_reward.png
dump record
S
run board

for f in room_bubble.png room_reward.png board_tutorial.png board_reward.png; do
    [ -s "$dir/$f" ] || { echo "no screenshot $f"; exit 1; }
    [ "$shots" = "$dir" ] || cp "$dir/$f" "$shots/luckygift_$f"
done
python3 - "$dir/room.out" "$dir/board.out" <<'P'
import json, sys
def records(path):
    return [r for r in (json.loads(l) for l in open(path) if l.startswith("{")) if "Tutorials" in r or "ListItemInQueue" in r]
def hourglasses(r):
    return sum(1 for i in r.get("ListItemInQueue", []) if i.get("ID") == "209_4_1")
ok = True
room = records(sys.argv[1])
if len(room) != 2 or hourglasses(room[1]) != hourglasses(room[0]) + 1:
    print("the room's first lucky gift is not one hourglass:", [hourglasses(r) for r in room]); ok = False
board = records(sys.argv[2])
if len(board) != 2 or hourglasses(board[1]) != hourglasses(board[0]) + 1:
    print("the tutorial's gift is not one hourglass:", [hourglasses(r) for r in board]); ok = False
elif "InGameLuckyGift" not in board[1].get("Tutorials", []):
    print("the lucky-gift tutorial is not recorded with its gift"); ok = False
if ok: print("room and board gifts: one hourglass each")
sys.exit(0 if ok else 1)
P
