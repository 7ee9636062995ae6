# The local backend for a scripted run; sourced by the live runs (start_backend needs $backend and $dir).

# start_backend ARGS...: the backend on a free port with ARGS (a seed, a database); its output in
# $dir/backend.out, its process in $bpid and its port in $port. Fails when it does not listen.
start_backend() {
    "$backend" --port 0 "$@" --quiet > "$dir/backend.out" 2>&1 &
    bpid=$!
    port=""
    for _ in $(seq 200); do
        port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/backend.out")"
        [ -n "$port" ] && return 0
        kill -0 "$bpid" 2>/dev/null || break
        sleep 0.05
    done
    echo "the backend did not start"
    return 1
}

# The head of a live run: GAME SAVETOOL VORNBACKEND as its arguments, a scratch folder $dir (kept
# with KEEP=1), screenshots to $MERGE_SHOTS or $dir, and the backend stopped when the run ends.
live_run_start() {
    game="$1"
    savetool="$2"
    backend="$3"
    dir="$(mktemp -d)"
    shots="${MERGE_SHOTS:-$dir}"
    bpid=""
    trap '[ -n "$bpid" ] && kill "$bpid" 2>/dev/null; wait 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
}

# Two ranking players made from the new player's save ($dir/saved.json): Anna (4321 points) and
# Bert (5000) at level 12 on day 4, the week's event kept (its end far ahead), in $dir/NAME.json.
ranking_players() {
    python3 - "$dir" <<'P'
import json, sys
d = sys.argv[1]
rec = json.load(open(f"{d}/saved.json"))
for name, points in (("Anna", 4321), ("Bert", 5000)):
    r = json.loads(json.dumps(rec))
    r["Level"] = 12
    r["Day"] = 4
    r["PlayerName"] = name
    r["LiveopsData"]["LBPoint"] = points
    r["LiveopsData"]["LBEndTime"] = 9.0e9
    json.dump(r, open(f"{d}/{name}.json", "w"))
P
}
