#!/usr/bin/env bash
# A level-8 player against the local backend serving a week of events: the collect event's widget
# stands on the board's order strip, tapping the week's tokens fills it, and its panel claims the
# first step. Screenshots of the widget and the panel go to $MERGE_SHOTS when set.
#   collect_event_run.sh GAME SAVETOOL VORNBACKEND
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
live_run_start "$@"

# The week without its finished ranking event: its end panel would come before the day's shop.
python3 - "$here/../../tools/vornbackend/seed.week.json" "$dir/seed.json" <<'P' || exit 1
import json, sys
seed = json.load(open(sys.argv[1]))
seed["week"]["finishedHoursAgo"] = 0
json.dump(seed, open(sys.argv[2], "w"))
P
start_backend --seed "$dir/seed.json" || exit 1

. "$here/../board/board_runs.sh"
new_player_on_board 31 || exit 1

# The player at level 8 with four of the week's tokens on empty cells of the first board.
python3 - "$dir" <<'P' || exit 1
import datetime, json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
today = datetime.date.today()
monday = today - datetime.timedelta(days=today.weekday())
token = f"200{(monday.timetuple().tm_yday // 7) % 4 + 1}_4_"
rec["Level"] = 8
rec["Day"] = 4  # the day milestone needs level 9: play goes straight to the board
taken = {(i["Point"]["X"], i["Point"]["Y"]) for i in rec["IIDOnBoard"]}
free = [(x, y) for y in range(9) for x in range(7) if (x, y) not in taken]
template = dict(rec["IIDOnBoard"][0])
cells = []
for n, (x, y) in enumerate(free[:4]):
    item = dict(template)
    item.update({"ID": token + "3", "Point": {"X": x, "Y": y}, "ITEM_STATUS": 0, "InstanceID": f"token{n}"})
    rec["IIDOnBoard"].append(item)
    cells.append((x, y))
json.dump(rec, open(f"{d}/level8.json", "w"))
taps = "".join(f"tap {76 + 116 * x},{442 + 116 * y}\nwait 0.5\ntap {76 + 116 * x},{442 + 116 * y}\nwait 2.5\n"
               + (f"shot {d}/widget_progress.png\n" if n == 0 else "") for n, (x, y) in enumerate(cells))
open(f"{d}/run.txt", "w").write(f"""wait 12
tap ShopPanel/Header/Close
wait 1
tap MainCanvas/MainMenuState/Bottom/PlayButton
wait 4
expect OrderStrip/Strip/Viewport/Content/EventCollectTask active
dump record
{taps}shot {d}/widget.png
dump record
tap OrderStrip/Strip/Viewport/Content/EventCollectTask
wait 1.2
shot {d}/panel_claiming.png
wait 5
dump record
shot {d}/panel.png
""")
# The next start of the room (the day's first one went to the shop) offers the starter pack, and
# once it is closed the collect intro.
open(f"{d}/again.txt", "w").write(f"""wait 12
tap StarterPack0/Card/Close
wait 1.5
expect EventIntroPanel/Panel/Title text=Collect event
shot {d}/intro.png
tap EventIntroPanel/Panel/OkButton
wait 1
shot {d}/after_intro.png
""")
P
"$savetool" scramble "$dir/level8.json" > "$dir/data/data.dat"
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "http://127.0.0.1:$port" --script "$dir/run.txt" --seed 32 \
    > "$dir/run.out" 2>&1 || { echo "the run failed:"; grep '^line' "$dir/run.out"; tail -5 "$dir/run.out"; exit 1; }
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "http://127.0.0.1:$port" --script "$dir/again.txt" --seed 33 \
    > "$dir/again.out" 2>&1 || { echo "the second run failed:"; grep '^line' "$dir/again.out"; exit 1; }
for f in intro.png widget_progress.png widget.png panel_claiming.png panel.png; do
    [ -s "$dir/$f" ] || { echo "no screenshot $f"; exit 1; }
    [ "$shots" = "$dir" ] || cp "$dir/$f" "$shots/collect_$f"
done
python3 - "$dir/run.out" <<'P'
import json, sys
records = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
if len(records) != 3:
    print("expected three record dumps, got", len(records)); sys.exit(1)
entered, collected, claimed = (r["LiveopsData"] for r in records)
fail = []
if collected["CollectPoint"] <= entered["CollectPoint"]:
    fail.append(f"tapping tokens gave no points: {entered['CollectPoint']} -> {collected['CollectPoint']}")
if claimed["CollectThreshold"] < 1:
    fail.append(f"the panel claimed no step (points {collected['CollectPoint']})")
for f in fail:
    print(f)
if not fail:
    print(f"collect points {entered['CollectPoint']} -> {collected['CollectPoint']}; steps claimed {claimed['CollectThreshold']}")
sys.exit(1 if fail else 0)
P
