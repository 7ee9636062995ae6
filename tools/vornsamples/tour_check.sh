#!/bin/sh
# The API tour against the local backend: the tour exits 0 (every call answered, none failed), the
# backend answered no request with a 5xx, and the tour's requests came in the expected order.
#   tour_check.sh VORNBACKEND VORNSAMPLES SEED
set -u
backend_tool=$1
samples_tool=$2
seed=$3
work=$(mktemp -d)
trap 'kill "$backend_pid" 2>/dev/null; wait "$backend_pid" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/backend_up.sh"
"$samples_tool" --tour --headless --backend "http://127.0.0.1:$port" --data "$work/data" --timeout 60 \
  --launch-notification "7,demo_notification,Test notification,Intent data,2026-12-28T09:30:00" || { echo "the tour failed"; exit 1; }
python3 - "$work/requests.jsonl" "$port" <<'PY'
import json, sys, urllib.request
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
reqs = [l for l in lines if l.get("type") == "request" and not l.get("path", "").startswith("/__")]
bad = [r for r in reqs if int(r.get("status", 0)) >= 500]
if bad:
    print("5xx answers:", [(r["path"], r["status"]) for r in bad]); sys.exit(1)
paths = [r["path"] for r in reqs]
print(len(reqs), "requests:", " ".join(paths))
# Configuration, then login, then the tour's calls; every call of the tour at least once.
def first(prefix):
    return next((i for i, p in enumerate(paths) if p.startswith(prefix)), None)
tour = ["/api/user/properties", "/api/giftcode/sdk/check/", "/api/mail/activated/", "/api/mail/count/all",
        "/api/mail/mailnumber", "/api/mail/all", "/api/mail/read/", "/api/mail/processInput/", "/api/user/inviteCount",
        "/api/leaderboard/update", "/api/leaderboard/global", "/api/leaderboard/country", "/api/leaderboardseason/events",
        "/api/leaderboardseason/update", "/api/leaderboardseason/leaderboard", "/api/analytic/log/eventbatch",
        "/api/ads/config", "/api/ads/load", "/creatives/", "/api/ads/getAdSource", "/api/ads/interact"]
missing = [p for p in tour if first(p) is None]
if missing:
    print("missing:", missing); sys.exit(1)
config, login = first("/api/config"), first("/api/auth/login")
if config is None or login is None or not config < login < min(first(p) for p in tour):
    print("configuration, login and the tour are out of order"); sys.exit(1)
events = json.loads(urllib.request.urlopen("http://127.0.0.1:%s/__events" % sys.argv[2], timeout=5).read())
clicks = [e for e in events if e.get("eventName") == "notification_local_click"]
if len(clicks) != 1 or clicks[0]["parameters"].get("notificationId") != "7":
    print("the launch notification was not reported once:", clicks); sys.exit(1)
print(len(events), "events stored")
PY
