#!/usr/bin/env bash
# A new account's 30 gems are owed from its sign-in: a level-3 player signs in with a new account
# against the local backend and the game is killed with -9 while the panel offers Claim (the save
# holds the owed mark, not the gems). The next run, still signed in, pays them, and a run after
# that pays nothing more.
set -u
game="$1"
savetool="$2"
backend="$3"
dir="$(mktemp -d)"
pid=""
bpid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; [ -n "$bpid" ] && kill "$bpid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
. "$here/login_runs.sh"
start_backend --db "$dir/backend.db" --log "$dir/backend.jsonl" || exit 1
origin="http://127.0.0.1:$port"

level3_player || exit 1

before="$(login_gems_state | cut -d' ' -f1)"

cat > "$dir/signin.txt" <<'S'
wait 10
tap MainCanvas/MainMenuState/Bottom/SettingButton
wait 1
tap SettingPanel/Panel/SaveProgressButton
wait 1
tap LoginPanel/Panel/States/LoginState/Facebook
wait 8
expect LoginPanel/Panel/States/NewAccountState active
wait 3600
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "$origin" --facebook-login account:noor \
    --script "$dir/signin.txt" > "$dir/signin.out" 2>&1 &
pid=$!
want="$before 0 1"
seen=""
for _ in $(seq 1 1200); do
    seen="$(login_gems_state)"
    [ "$seen" = "$want" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
# The owed mark is on disk: the panel's Claim is on screen now (give it the moment to show).
sleep 0.5
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ "$seen" = "$want" ] || { echo "the save never held the owed mark: $seen (wanted $want)"; tail -20 "$dir/signin.out"; exit 1; }

paid="$((before + 30)) 1 0"
for run in 1 2; do
    printf 'wait 6\n' > "$dir/again.txt"
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "$origin" --facebook-login account:noor \
        --script "$dir/again.txt" > "$dir/again$run.out" 2>&1 || { echo "run $run failed"; tail -5 "$dir/again$run.out"; exit 1; }
    now="$(login_gems_state)"
    [ "$now" = "$paid" ] || { echo "after run $run the save reads $now, not $paid"; exit 1; }
done
echo "ok: $paid"
