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

. "$(cd "$(dirname "$0")" && pwd)/backend_runs.sh"
start_backend --db "$dir/backend.db" --log "$dir/backend.jsonl" || exit 1
origin="http://127.0.0.1:$port"

# A new player's save, raised to level 3 with the welcome seen.
mkdir -p "$dir/data"
printf 'wait 4\n' > "$dir/first.txt"
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/first.txt" > /dev/null 2>&1
"$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save"; exit 1; }
python3 - "$dir" <<'P' || exit 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 3
rec["Tutorials"] = sorted(set(rec["Tutorials"]) | {"10000000"})
json.dump(rec, open(f"{d}/edited.json", "w"))
P
"$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"

# "gems paid owed" of the save on disk (paid, owed: how many marks of each it holds).
state() {
    "$savetool" unscramble "$dir/data/data.dat" 2>/dev/null | python3 -c '
import json, sys
try:
    r = json.load(sys.stdin)
except Exception:
    print("unreadable"); sys.exit(0)
gems = next((c["amount"] for c in r["collectibles"] if c["id"] == 2000000), None)
marks = r.get("GrantedTransactions", [])
print(gems, sum(1 for t in marks if t.startswith("login_gems:")), sum(1 for t in marks if t.startswith("login_gems_owed:")))'
}
before="$(state | cut -d' ' -f1)"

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
    seen="$(state)"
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
    now="$(state)"
    [ "$now" = "$paid" ] || { echo "after run $run the save reads $now, not $paid"; exit 1; }
done
echo "ok: $paid"
