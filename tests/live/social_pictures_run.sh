#!/usr/bin/env bash
# Two players sign in with the social network against the local backend and open the ranking: each
# one's own row shows its social picture (kept as profile_pic.png), and the second player's board
# shows the first one's picture, fetched by the social id the first player's profile carries.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
live_run_start "$@"

start_backend --seed "$here/../../tools/vornbackend/seed.week.json" || exit 1

. "$here/../board/board_runs.sh"
new_player_on_board 41 || exit 1
ranking_players || exit 1
python3 - "$dir" <<'P' || exit 1
import sys
d = sys.argv[1]
open(f"{d}/run.txt", "w").write("""wait 12
tap LeaderboardEndPanel/Panel/ClaimButton
wait 3
tap RewardPanel/Panel/ClaimButton
wait 3
tap MainCanvas/MainMenuState/Bottom/SettingButton
wait 1
tap SettingPanel/Panel/SaveProgressButton
wait 1
tap LoginPanel/Panel/States/LoginState/Facebook
wait 8
expect LoginPanel/Panel/States/NewAccountState active
tap LoginPanel/Panel/States/NewAccountState/Claim
wait 10
tap ShopPanel/Header/Close
wait 2
tap MainCanvas/MainMenuState/MainMenuEvents/RankingButton
wait 5
expect LeaderboardPanel/Panel/Title text=Ranking
dump tree
""")
P
for name in Anna Bert; do
    mkdir -p "$dir/$name"
    "$savetool" scramble "$dir/$name.json" > "$dir/$name/data.dat"
    "$game" --headless --board-tutorials off --data-dir "$dir/$name" --vorn-backend "http://127.0.0.1:$port" \
        --facebook-login "account:$name" --script "$dir/run.txt" --seed 42 > "$dir/$name.out" 2>&1 \
        || { echo "the run of $name failed:"; grep -a '^line' "$dir/$name.out"; tail -5 "$dir/$name.out"; exit 1; }
done
fail=0
for name in Anna Bert; do
    [ -s "$dir/$name/profile_pic.png" ] || { echo "$name has no kept picture"; fail=1; }
    grep -aq "Avatar (Image social_picture_" "$dir/$name.out" || { echo "$name's row does not show the picture"; fail=1; }
done
grep -aq "Avatar (Image social_avatar_" "$dir/Bert.out" || { echo "Bert does not see Anna's picture"; fail=1; }
grep -aq "Avatar (Image social_avatar_" "$dir/Anna.out" && { echo "Anna saw a picture of a player who had not played"; fail=1; }
[ $fail = 0 ] && echo "both players see their pictures, and Bert sees Anna's"
exit $fail
