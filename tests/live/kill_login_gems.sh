#!/usr/bin/env bash
# The new account's 30 gems survive a hard kill and are never paid twice: a level-3 player opens
# the login panel from the settings, signs in with a new account against the local backend, claims,
# and the game is killed with -9 the moment the save holds the gems. The save must read back with
# them and with the mark that they were paid; a restart signs in to the same account again, is
# welcomed back and keeps exactly the same gems.
set -u
game="$1"
savetool="$2"
backend="$3"
dir="$(mktemp -d)"
pid=""
bpid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; [ -n "$bpid" ] && kill "$bpid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT

"$backend" --port 0 --db "$dir/backend.db" --log "$dir/backend.jsonl" --quiet > "$dir/backend.out" 2>&1 &
bpid=$!
port=""
for _ in $(seq 1 200); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/backend.out")"
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { echo "the backend did not start"; cat "$dir/backend.out"; exit 1; }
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

# "gems mark" of the save on disk (mark: how many login-gem marks it holds).
state() {
    "$savetool" unscramble "$dir/data/data.dat" 2>/dev/null | python3 -c '
import json, sys
try:
    r = json.load(sys.stdin)
except Exception:
    print("unreadable"); sys.exit(0)
gems = next((c["amount"] for c in r["collectibles"] if c["id"] == 2000000), None)
print(gems, sum(1 for t in r.get("GrantedTransactions", []) if t.startswith("login_gems:")))'
}
before="$(state | cut -d' ' -f1)"

cat > "$dir/claim.txt" <<'S'
wait 10
tap MainCanvas/MainMenuState/Bottom/SettingButton
wait 1
tap SettingPanel/Panel/SaveProgressButton
wait 1
tap LoginPanel/Panel/States/LoginState/Facebook
wait 8
expect LoginPanel/Panel/States/NewAccountState active
tap LoginPanel/Panel/States/NewAccountState/Claim
wait 3600
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "$origin" --facebook-login account:kim \
    --script "$dir/claim.txt" > "$dir/claim.out" 2>&1 &
pid=$!
want="$((before + 30)) 1"
seen=""
for _ in $(seq 1 1200); do
    seen="$(state)"
    [ "$seen" = "$want" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ "$seen" = "$want" ] || { echo "the save never held the claim: $seen (wanted $want)"; tail -20 "$dir/claim.out"; exit 1; }
after="$(state)"
[ "$after" = "$want" ] || { echo "after the kill the save reads $after, not $want"; exit 1; }

# A restart: the session is kept, the same account is welcomed back and nothing more is paid.
cat > "$dir/again.txt" <<'S'
wait 10
tap MainCanvas/MainMenuState/Bottom/SettingButton
wait 1
expect SettingPanel/Panel/ProgressSaved active
tap SettingPanel/Panel/CloseButton
wait 1
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --vorn-backend "$origin" --facebook-login account:kim \
    --script "$dir/again.txt" > "$dir/again.out" 2>&1 || { echo "the restart failed"; grep -a 'expect\|line' "$dir/again.out" | tail -5; exit 1; }
final="$(state)"
[ "$final" = "$want" ] || { echo "after the restart the save reads $final, not $want"; exit 1; }
echo "ok: $want"
