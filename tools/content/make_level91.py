#!/usr/bin/env python3
"""Writes data/data.dat, the level-91 record the developer restore puts in place.

The record is a veteran's: level 91, every order of data/config/task_data done, every tutorial and
story the code names seen (the Key ids of records/ContentIds.h and the four cloud reveals), every
skin of every piece owned with skin 1 applied, both start boards laid out with nothing sealed, and
a purse to test with. Instance ids are derived from the list and position, so the same pack gives
the same file byte for byte. savetool makes the record's shape (`savetool new`) and scrambles it:

    python3 tools/content/make_level91.py SAVETOOL [OUT]

OUT defaults to data/data.dat. Re-run it after changing the orders, furniture or start boards.
"""
import hashlib
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONFIG = os.path.join(ROOT, "data", "config")
LEVEL = 91
# A fixed moment (seconds since 2000-01-01, as the record's stamps count), so the file does not
# change from run to run.
SAVE_TIME = 820195200.0
PURSE = {1000000: 50000, 2000000: 2000, 3000000: 100, 4000000: 0}  # coins, gems, energy, experience


def config(name):
    with open(os.path.join(CONFIG, name), encoding="utf-8") as f:
        return json.load(f)


def instance_id(where, index):
    return hashlib.md5(f"level91/{where}/{index}".encode()).hexdigest()


def item(raw, where, index):
    return {
        "ID": raw["ID"], "Point": raw.get("Point", {"X": 0, "Y": 0}), "InstanceID": instance_id(where, index),
        "ITEM_STATUS": 0, "DropItemPoint": [], "Stack": raw.get("Stack", 0),
        "CurrentItemCandrop": raw.get("CurrentItemCandrop", 0), "DropItemTimeStamp": 0, "SubTypeDropPoint": [],
        "StackSubType": 0, "SubTypeDropTimeStamp": 0, "CurrentSubTypeItemCandrop": 0, "BubbleTimeStamp": 0,
        "InInventoryTimeStamp": 0, "UnlockStart": 0, "Type8SlotIDs": [],
    }


def tutorial_keys():
    with open(os.path.join(ROOT, "records", "ContentIds.h"), encoding="utf-8") as f:
        keys = re.findall(r'TEXT\(\w+, Key, "([^"]+)"\)', f.read())
    return keys + [f"CompleteCloudTUT{i}" for i in range(4)]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    savetool = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data", "data.dat")
    record = json.loads(subprocess.run([savetool, "new"], check=True, capture_output=True, text=True).stdout)

    record["Level"] = LEVEL
    record["Day"] = LEVEL
    record["SaveTime"] = SAVE_TIME
    record["EnergyTimeStamp"] = SAVE_TIME
    record["DoneTasks"] = [t["TaskID"] for t in config("task_data")]
    record["CurrentTasks"] = []
    record["Tutorials"] = tutorial_keys()
    for c in record["collectibles"]:
        c["amount"] = PURSE.get(c["id"], c["amount"])
    states = []
    for d in config("decoration_data")["decorationsCollection"]:
        skins = [0] * len(d["skinPrices"])
        if len(skins) > 1:
            skins[1] = 1
        states.append({"id": d["id"], "skins": skins})
    record["decorationStates"] = states
    record["IIDOnBoard"] = [item(r, "board0", i) for i, r in enumerate(config("First_Board_Data"))]
    record["IIDOnBoard1"] = [item(r, "board1", i) for i, r in enumerate(config("First_Board_Data1"))]

    text = json.dumps(record, ensure_ascii=False, separators=(",", ":"))
    scrambled = subprocess.run([savetool, "scramble", "-"], check=True, capture_output=True, input=text.encode()).stdout
    with open(out, "wb") as f:
        f.write(scrambled)
    print(f"{out}: level {LEVEL}, {len(record['DoneTasks'])} orders done, "
          f"{len(record['IIDOnBoard'])} + {len(record['IIDOnBoard1'])} items on the boards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
