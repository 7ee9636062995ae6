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

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/backend_runs.sh"
. "$here/login_runs.sh"
start_backend --db "$dir/backend.db" --log "$dir/backend.jsonl" || exit 1
origin="http://127.0.0.1:$port"

level3_player || exit 1

before="$(login_gems_state | cut -d' ' -f1)"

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
want="$((before + 30)) 1 0"
seen=""
for _ in $(seq 1 1200); do
    seen="$(login_gems_state)"
    [ "$seen" = "$want" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ "$seen" = "$want" ] || { echo "the save never held the claim: $seen (wanted $want)"; tail -20 "$dir/claim.out"; exit 1; }
after="$(login_gems_state)"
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
final="$(login_gems_state)"
[ "$final" = "$want" ] || { echo "after the restart the save reads $final, not $want"; exit 1; }
echo "ok: $want"
