#!/usr/bin/env bash
# A level-8 player in the local backend's rush claims an order with a rush badge on the board: the
# points fly from the order to the rush card, which counts them when they land, not before.
# Screenshots of the flight and of the card after the landing go to $MERGE_SHOTS when set.
#   rush_points_run.sh GAME SAVETOOL VORNBACKEND
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
live_run_start "$@"

# The week with a rush only (two days left), no ranking, no finished event and no collect event.
python3 - "$here/../../tools/vornbackend/seed.week.json" "$dir/seed.json" <<'P' || exit 1
import json, sys
seed = json.load(open(sys.argv[1]))
seed["week"] = {"rankingHours": 0, "rushHours": 48, "finishedHoursAgo": 0, "collectToday": False, "peers": 5}
json.dump(seed, open(sys.argv[2], "w"))
P
start_backend --seed "$dir/seed.json" || exit 1

. "$here/../board/board_runs.sh"
new_player_on_board 41 || exit 1

# The new player at level 8 with 300 rush points (the week's event kept: its end far ahead); day
# 4's milestone needs level 9, so Play goes straight to the board. The first order is ready.
python3 - "$dir" <<'P' || exit 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 8
rec["Day"] = 4
rec["PlayerName"] = "Rita"
rec["LiveopsData"]["LBPoint"] = 300
rec["LiveopsData"]["LBEndTime"] = 9.0e9
json.dump(rec, open(f"{d}/rita.json", "w"))
strip = "OrderStrip/Strip/Viewport/Content"
open(f"{d}/run.txt", "w").write(f"""wait 12
tap ShopPanel/Header/Close
wait 2
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 5
expect {strip}/EventRushTask active
expect {strip}/EventRushTask/Card/Bar/Points text=300/1000
tap {strip}/OrderCard/Card/Claim2
wait 1.1
expect {strip}/EventRushTask/Card/Bar/Points text=300/1000
shot {d}/flying.png
wait 3
dump record
shot {d}/landed.png
dump tree
""")
P
mkdir -p "$dir/data2"
"$savetool" scramble "$dir/rita.json" > "$dir/data2/data.dat"
"$game" --headless --board-tutorials off --data-dir "$dir/data2" --vorn-backend "http://127.0.0.1:$port" \
    --script "$dir/run.txt" --seed 44 > "$dir/run.out" 2>&1 \
    || { echo "the run failed:"; grep '^line' "$dir/run.out"; grep -m1 -A14 'ERROR: Addr' "$dir/run.out"; tail -5 "$dir/run.out"; exit 1; }
for f in flying landed; do
    [ -s "$dir/$f.png" ] || { echo "no screenshot $f"; exit 1; }
    [ "$shots" = "$dir" ] || cp "$dir/$f.png" "$shots/rush_card_$f.png"
done
# The saved score after the claim, and the card's count once the flight has landed.
python3 - "$dir/run.out" <<'P'
import json, sys
text = open(sys.argv[1]).read()
records = [json.loads(l) for l in text.splitlines() if l.startswith("{")]
if not records:
    sys.exit("no record dumped")
points = records[-1]["LiveopsData"]["LBPoint"]
if points <= 300:
    sys.exit(f"the order posted no rush points ({points})")
if f'Points (Text "{points}/1000")' not in text:
    sys.exit(f"the rush card does not show {points}/1000 after the landing")
print(f"the rush card counted {points - 300} points when they landed")
P
