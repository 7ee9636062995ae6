# Steps the sign-in kill runs share; sourced with $game, $savetool and $dir set.

# A new player's save, raised to level 3 with the welcome seen, in $dir/data.
level3_player() {
    mkdir -p "$dir/data"
    printf 'wait 4\n' > "$dir/first.txt"
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/first.txt" > /dev/null 2>&1
    "$savetool" unscramble "$dir/data/data.dat" > "$dir/saved.json" || { echo "no readable save"; return 1; }
    python3 - "$dir" <<'P' || return 1
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
rec["Level"] = 3
rec["Tutorials"] = sorted(set(rec["Tutorials"]) | {"10000000"})
json.dump(rec, open(f"{d}/edited.json", "w"))
P
    "$savetool" scramble "$dir/edited.json" > "$dir/data/data.dat"
}

# "gems paid owed" of the save on disk (paid, owed: how many login-gem marks of each kind it holds).
login_gems_state() {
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
