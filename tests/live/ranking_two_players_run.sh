#!/usr/bin/env bash
# Two level-12 players (two data folders, so two devices and two backend users) against the local
# backend's ranking event: each posts its score with the board fetch and sees the other on the
# leaderboard panel opened from the main screen's Ranking button. Screenshots of the leaderboard go
# to $MERGE_SHOTS when set.
#   ranking_two_players_run.sh GAME SAVETOOL VORNBACKEND
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
live_run_start "$@"

start_backend --seed "$here/../../tools/vornbackend/seed.week.json" || exit 1

. "$here/../board/board_runs.sh"
new_player_on_board 41 || exit 1

# Two records from the new player: level 12, a name and ranking points of their own. The week's
# event is kept (its end far ahead), so the points are posted as they are.
ranking_players || exit 1
python3 - "$dir" <<'P' || exit 1
import sys
d = sys.argv[1]
# The seed's finished event offers each player its end panel on the first start: the claim goes
# to the backend once and pays; the next start offers it no more.
# The paid claim's popup opens the chest of the rank's band (rank 7: the fourth milestone, 10).
end = """tap LeaderboardEndPanel/Panel/ClaimButton
wait 3
expect RewardPanel/Panel/ChestRewardAnim active
expect RewardPanel/Panel/ChestRewardAnim/Glow active
shot {chest}
tap RewardPanel/Panel/ClaimButton
wait 3
"""
# Without an end panel the start is the day's first visit to the room at level 6 or more: the shop.
shop = """expect LeaderboardEndPanel inactive
tap ShopPanel/Header/Close
wait 2
"""
for name in ("Anna", "Bert"):
    for n in (1, 2):
        open(f"{d}/{name}{n}.txt", "w").write(f"""wait 12
{end.format(chest=f"{d}/{name}{n}_chest.png") if n == 1 else shop}
tap MainCanvas/MainMenuState/MainMenuEvents/RankingButton
wait 5
expect LeaderboardPanel/Panel/Title text=Ranking
dump tree
shot {d}/{name}{n}.png
""")
P
for name in Anna Bert; do
    mkdir -p "$dir/$name"
    "$savetool" scramble "$dir/$name.json" > "$dir/$name/data.dat"
done
run() {  # name, run number, seed
    "$game" --headless --board-tutorials off --data-dir "$dir/$1" --vorn-backend "http://127.0.0.1:$port" \
        --script "$dir/$1$2.txt" --seed "$3" > "$dir/$1$2.out" 2>&1 \
        || { echo "the run $1$2 failed:"; grep '^line' "$dir/$1$2.out"; grep -m1 -A14 'ERROR: Addr' "$dir/$1$2.out";
             tail -5 "$dir/$1$2.out"; [ -n "${MERGE_KEEP:-}" ] && cp "$dir"/*.png "$dir"/*.out "$MERGE_KEEP/"; exit 1; }
}
run Anna 1 42
run Bert 1 43
run Anna 2 44
for f in Anna1 Bert1 Anna2 Anna1_chest; do
    [ -s "$dir/$f.png" ] || { echo "no screenshot $f"; exit 1; }
    [ "$shots" = "$dir" ] || cp "$dir/$f.png" "$shots/ranking_$f.png"
done
[ -n "${MERGE_KEEP:-}" ] && cp "$dir"/*.out "$MERGE_KEEP/"
# What the panels' texts show (the tree dump quotes every text): the other player's name and score.
fail=0
has() { grep -qF "Text \"$2\"" "$dir/$1.out"; }
has Bert1 Anna || { echo "Bert does not see Anna"; fail=1; }
has Bert1 4321 || { echo "Bert does not see Anna's 4321 points"; fail=1; }
has Anna2 Bert || { echo "Anna does not see Bert"; fail=1; }
has Anna2 5000 || { echo "Anna does not see Bert's 5000 points"; fail=1; }
has Anna1 Bert && { echo "Anna saw Bert before he played"; fail=1; }
[ $fail = 0 ] && echo "each player sees the other on the leaderboard"
exit $fail
