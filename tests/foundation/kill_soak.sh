#!/usr/bin/env bash
# Kills a saving game at random moments, many times: every save left behind must load, and hold at
# least what the last completed save reported.
set -u
soak="$1"
rounds="${2:-25}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
for ((i = 1; i <= rounds; i++)); do
    "$soak" "$dir" > "$dir/out.txt" 2>/dev/null &
    pid=$!
    sleep "0.$(( (RANDOM % 25) + 5 ))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    last=$(grep -o 'saved [0-9]*' "$dir/out.txt" | tail -n 1 | cut -d' ' -f2)
    coins=$("$soak" "$dir" --coins 2>/dev/null) || { echo "round $i: the save does not load"; exit 1; }
    if [ -n "$last" ] && [ "$coins" -lt "$last" ]; then
        echo "round $i: the save holds $coins coins, the last completed save had $last"
        exit 1
    fi
    if [ -f "$dir/data.dat.bad" ]; then
        echo "round $i: a save was unreadable"
        exit 1
    fi
done
echo "$rounds kills, every save loaded"
