#!/usr/bin/env bash
# A new player taps the first generator twice and waits 600 s: the drops stand in the nearest empty
# cells, energy is one lower per drop, and the generator's charges come back.
set -u
game="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cat > "$dir/taps.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
dump record
tap 540,790
tap 540,790
wait 1
tap 540,790
wait 1
dump record
wait 600
dump record
S
"$game" --headless --board-tutorials off --data-dir "$dir/data" --script "$dir/taps.txt" --seed 11 > "$dir/out.txt" 2>/dev/null || { echo "the script failed"; exit 1; }
python3 - "$dir/out.txt" <<'P'
import json, sys
records = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
if len(records) != 3:
    print("expected three record dumps, got", len(records)); sys.exit(1)
start, tapped, later = records
energy = lambda r: next(c["amount"] for c in r["collectibles"] if c["id"] == 3000000)
at = lambda r, x, y: [i for i in r["IIDOnBoard"] if i["Point"] == {"X": x, "Y": y}]
gen = lambda r: next(i for i in r["IIDOnBoard"] if i["ID"] == "1_2_4")
fail = []
if energy(tapped) != energy(start) - 2:
    fail.append(f"energy {energy(start)} -> {energy(tapped)}, expected two lower")
# From (4,3) with (5,3) taken the walk reaches (5,4) first, then (3,4) on the next drop.
for x, y in ((5, 4), (3, 4)):
    ids = [i["ID"] for i in at(tapped, x, y)]
    if ids != ["2_1_1"]:
        fail.append(f"cell ({x},{y}) holds {ids}, expected the first scripted drop 2_1_1")
# Charges come back per whole recharge period counted from the generator's stamp: when a period
# ended between the taps (the stamp moved on), a charge may be back already.
charges = gen(tapped)["CurrentItemCandrop"]
moved = gen(tapped)["DropItemTimeStamp"] != gen(start)["DropItemTimeStamp"]
if charges != 6 and not (moved and 6 < charges <= 8):
    fail.append(f"the generator holds {charges} charges after two drops")
if gen(later)["CurrentItemCandrop"] != 8:
    fail.append(f"after 600 s the generator holds {gen(later)['CurrentItemCandrop']} charges, expected 8")
if len(tapped["IIDOnBoard"]) != len(start["IIDOnBoard"]) + 2:
    fail.append("two taps did not add two items")
for f in fail:
    print(f)
sys.exit(1 if fail else 0)
P
status=$?
[ $status -eq 0 ] || exit $status
echo "two taps drop into the nearest cells for energy; charges come back"

# The two "1_1_1" of the start board dragged together: one "1_1_2", selected (the info bar shows it).
cat > "$dir/merge.txt" <<'S'
wait 12
tap Tutorial10000000/PlayButton
wait 6
drag 424,790 656,790
wait 1
expect MergeCanvas/InfoBar/Info/Name text=Coffee Grinder (Level: 2)
dump record
S
"$game" --headless --board-tutorials off --data-dir "$dir/merge" --script "$dir/merge.txt" --seed 12 > "$dir/merge.out" 2>/dev/null ||
    { echo "the merge script failed:"; grep -v '^{' "$dir/merge.out" | tail -3; exit 1; }
python3 - "$dir/merge.out" <<'P'
import json, sys
r = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")][-1]
ids = [(i["ID"], i["Point"]["X"], i["Point"]["Y"]) for i in r["IIDOnBoard"]]
ok = ("1_1_2", 5, 3) in ids and not any(i[0] == "1_1_1" for i in ids)
print("a scripted drag merges two 1_1_1 into 1_1_2" if ok else f"no merge: {ids}")
sys.exit(0 if ok else 1)
P
