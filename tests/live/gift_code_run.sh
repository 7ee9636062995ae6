#!/usr/bin/env bash
# A player opens the settings panel, types a gift code of the local backend's seed into the
# gift-code panel and receives its pack in the reward popup. Screenshots go to $MERGE_SHOTS when set.
#   gift_code_run.sh GAME SAVETOOL VORNBACKEND
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
live_run_start "$@"

# The week seed's gift codes, without its events (their popups would stand over the room).
python3 - "$here/../../tools/vornbackend/seed.week.json" "$dir/seed.json" <<'P' || exit 1
import json, sys
week = json.load(open(sys.argv[1]))
json.dump({"giftCodes": week["giftCodes"]}, open(sys.argv[2], "w"))
P
start_backend --seed "$dir/seed.json" || exit 1

. "$here/../board/board_runs.sh"
new_player_on_board 41 || exit 1
python3 - "$dir" <<'P' || exit 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 8
rec["Day"] = 4
json.dump(rec, open(f"{d}/level8.json", "w"))
P
cat > "$dir/run.txt" <<S
wait 12
dump record
tap ShopPanel/Header/Close
wait 1
tap MainCanvas/MainMenuState/Bottom/SettingButton
wait 1
tap SettingPanel/Panel/GiftCodeButton
wait 1
expect GiftCodePanel/Panel/States/Input active
tap GiftCodePanel/Panel/States/Input/Field
type WEL
wait 1.5
shot $dir/panel_short.png
paste COME
wait 1.5
shot $dir/panel.png
tap GiftCodePanel/Panel/States/Input/Redeem
wait 4
expect RewardPanel active
shot $dir/reward.png
dump record
S
"$savetool" scramble "$dir/level8.json" > "$dir/data/data.dat"
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "http://127.0.0.1:$port" --script "$dir/run.txt" --seed 42 \
    > "$dir/run.out" 2>&1 || { echo "the run failed:"; grep '^line' "$dir/run.out"; tail -5 "$dir/run.out"; exit 1; }
for f in panel_short.png panel.png reward.png; do
    [ -s "$dir/$f" ] || { echo "no screenshot $f"; exit 1; }
    [ "$shots" = "$dir" ] || cp "$dir/$f" "$shots/giftcode_$f"
done
python3 - "$dir/run.out" <<'P'
import json, sys
records = [r for r in (json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")) if "collectibles" in r]
if len(records) != 2:
    print("expected two record dumps, got", len(records)); sys.exit(1)
def gems(r):
    return next((c["amount"] for c in r["collectibles"] if c["id"] == 2000000), 0)
before, after = (gems(r) for r in records)
if after != before + 50:
    print(f"the code's 50 gems did not arrive: {before} -> {after}"); sys.exit(1)
print(f"gems {before} -> {after}")
P
