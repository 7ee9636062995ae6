#!/usr/bin/env bash
# A paid store transaction across real process ends: the store stand-in holds one unconfirmed gem
# pack purchase and the game is started with the process ended at each crash point of its grant
# ("granted": credited, not saved; "saved": saved, not confirmed), then started normally. However it
# ends, the player gets the pack's gems exactly once and the store is left holding nothing. Run
# with the game executable.
set -u
game="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
product="marrowick.merge.ondrel.gempack1"  # 60 gems

run() {  # run NAME: the game plays "wait 6; dump record" and the exit code is printed
    printf 'wait 6\ndump record\n' > "$dir/look.txt"
    "$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/look.txt" --seed 5 > "$dir/$1.out" 2>/dev/null
    echo $?
}
gems() {  # the gem count of the last record dump of a run
    grep '^{' "$dir/$1.out" | tail -n 1 | python3 -c '
import json, sys
rec = json.load(sys.stdin)
print(next(c["amount"] for c in rec["collectibles"] if c["id"] == 2000000))'
}
pending() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["transactions"]))' "$dir/data/store_ledger.json" 2>/dev/null || echo 0; }
paid() { printf '{"transactions":[{"id":"T%s","product":"%s","price":"$0.99","deferred":false}]}' "$1" "$product" > "$dir/data/store_ledger.json"; }

fail=0
[ "$(run first)" = 0 ] || { echo "the first start failed"; exit 1; }
start=$(gems first)
expected=$start
for point in none granted saved; do
    expected=$((expected + 60))
    paid "$point"
    if [ "$point" = none ]; then rm -f "$dir/data/store.json"; else printf '{"crash_at":"%s"}' "$point" > "$dir/data/store.json"; fi
    code=$(run "crash_$point")
    if [ "$point" != none ] && [ "$code" != 86 ]; then echo "$point: the game did not end at the crash point (exit $code)"; fail=1; fi
    rm -f "$dir/data/store.json"
    [ "$(run "after_$point")" = 0 ] || { echo "$point: the restart failed"; fail=1; continue; }
    got=$(gems "after_$point")
    [ "$got" = "$expected" ] || { echo "$point: $got gems after the restart, expected $expected"; fail=1; }
    [ "$(pending)" = 0 ] || { echo "$point: the store still holds the transaction"; fail=1; }
    # Delivered once more (a store that forgot to forget): the id is known, nothing is added.
    paid "$point"
    [ "$(run "again_$point")" = 0 ] || fail=1
    [ "$(gems "again_$point")" = "$expected" ] || { echo "$point: a second delivery was granted again"; fail=1; }
    [ "$(pending)" = 0 ] || { echo "$point: the second delivery was not confirmed"; fail=1; }
done
[ $fail -eq 0 ] && echo "one paid transaction, ended at every crash point: granted once ($start -> $expected gems)"
exit $fail
