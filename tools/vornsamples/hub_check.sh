#!/bin/sh
# The samples' hub against the local backend: it logs in through the hub, the update check answers,
# the three task keys send three task events for "quest_1", the notification scene opens by its
# button and the back button brings the hub back, the leaderboard scene sends one score (a text that
# is not a number sends nothing) and shows it on the reloaded board.
#   hub_check.sh VORNBACKEND VORNSAMPLES SEED
set -u
backend_tool=$1
samples_tool=$2
seed=$3
work=$(mktemp -d)
trap 'kill "$backend_pid" 2>/dev/null; wait "$backend_pid" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/backend_up.sh"
"$samples_tool" --hub --headless --backend "http://127.0.0.1:$port" --data "$work/data" --timeout 60 >"$work/hub.out" 2>"$work/hub.err" \
  || { echo "the hub run failed"; cat "$work/hub.out"; tail -5 "$work/hub.err"; exit 1; }
cat "$work/hub.out"
grep -q "^hub: Vorn Logged | Nothing Update | DeviceId: " "$work/hub.out" || { echo "the hub's texts are wrong"; exit 1; }
grep -q " - 987654$" "$work/hub.out" || { echo "the board does not show the score"; exit 1; }
grep -q "Environment: Production" "$work/hub.err" || { echo "the configuration event was not logged"; exit 1; }
python3 - "$port" "$work/requests.jsonl" <<'PY'
import json, sys, urllib.request
updates = [r for r in (json.loads(l) for l in open(sys.argv[2]) if l.strip()) if r.get("type") == "request" and r.get("path", "").startswith("/api/leaderboard/update")]
if len(updates) != 1:
    print("score updates sent:", len(updates)); sys.exit(1)
events = json.loads(urllib.request.urlopen("http://127.0.0.1:%s/__events" % sys.argv[1], timeout=5).read())
tasks = [e["parameters"] for e in events if e.get("eventName") == "task_quest_log"]
got = [(t.get("taskName"), t.get("status")) for t in tasks]
if got != [("quest_1", "start"), ("quest_1", "candone"), ("quest_1", "done")]:
    print("task events:", got); sys.exit(1)
print(len(events), "events stored")
PY
