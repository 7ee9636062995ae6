#!/usr/bin/env python3
"""Writes the game's content pack into data/config/ (one file per configuration key) and the English
texts of that content into data/lang/English.json.

The pack is described here in readable tables: item families and chains, the three restaurants with
their furniture and skin prices, levels 1 to 168 with their orders, rewards and experience, the day
milestones and the discovery rewards. Run it from anywhere:

    python3 tools/content/make_pack.py [output-dir]

then check the result with `contentcheck data/config`. Python 3 standard library only; the output is
deterministic, so re-running it changes nothing.

It writes only the files it owns, among them the daily orders ("DailyTask", keeping hand-made
records of groups its table does not make), the daily missions and the reward steps of the two
device events (keeping their missions, points and chances). Free gifts and relax corner, the shop's
catalogs ("Shop_Item_Config", "IAP_Config", "ProgressPackConfig"), "Liveops/liveops_config", the
player classes and the small start texts ("collectible_data", "Buy_Slot", "test_ids") are kept by
hand or by their own tools; this script reads what it needs of them (the start balance) and leaves
them as they are. In English.json it sets only the keys of the
content it makes and keeps every other key.

Balance rules (checked by `check_balance` below before anything is written; the soak,
`contentsoak`, plays them):
 1. Demand. An item of chain level k is worth 2^(k-1) level-1 items ("base units"); an order's
    demand is the sum over its needs. A level's experience target (`Exp`) is its orders' demand.
 2. Order pay. An order pays about COIN_RATE(level) coins per base unit of its demand, in coin
    items (204_4_k, worth 1, 3, 8, 20, 50, 120), rounded to at most two coin entries. Every fourth
    order also returns energy (202_4_k) worth about a tenth of the energy its items took.
 3. Level pay. A level-up pays LEVEL_BONUS of its orders' coins again, plus gems, energy and, on a
    schedule, generator pieces (so the generators grow with the demand) and chests.
 4. Prices. Skin 0 (bare) and skin 1 (the one orders apply) are free. Skin 2 of a level's piece
    costs SKIN2_SHARE of the coins that level pays, skin 3 SKIN3_SHARE, rounded down to 5 coins, at least
    5 (a short level counts as paying at least 0.3 of the one before it, so no piece is nearly free). So the pieces of levels 1..L together never cost more than levels 1..L pay (the rule is
    asserted for every L, with the start balance left out), and the first skin (piece 101) costs
    less than level 1 pays: a new player can buy it within the first hour.
 5. Bounds. Every price and reward count is positive; a price stays below MAX_PRICE coins and a
    reward entry below MAX_UNITS units (contentcheck enforces the same bounds).
 6. Reach. Every need of a level's orders is a product that the generators of its board drop, or
    a merge of such products: families 2 and 3 on board 0, family 6 on board 1 (from level 6).
"""
import json
import math
import os
import random
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "config")
LANG = os.path.join(ROOT, "data", "lang", "English.json") if len(sys.argv) <= 1 else os.path.join(OUT, "English.json")


def kv(key, value):
    return {"Key": str(key), "Value": str(value)}


def write(name, value):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(layout(value))
        f.write("\n")


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def layout(value):
    """One array element, or one object member, per line: diffs stay readable, files stay small."""
    if isinstance(value, list) and value and all(isinstance(e, dict) for e in value):
        return "[\n" + ",\n".join(compact(e) for e in value) + "\n]"
    if isinstance(value, dict):
        members = [json.dumps(k) + ":" + (layout(v) if isinstance(v, list) and len(compact(v)) > 100 else compact(v))
                   for k, v in value.items()]
        return "{\n" + ",\n".join(members) + "\n}"
    return compact(value)


# ----------------------------------------------------------------------------------------------
# Items
# ----------------------------------------------------------------------------------------------
ITEMS = []


def item(iid, itype, level, family, **kw):
    rec = {
        "ID": iid, "ItemType": itype, "ItemLevel": level, "ItemTypeID": family, "Rarity": kw.get("Rarity", 0),
        "Cost": kw.get("Cost", 0), "MergeID": kw.get("MergeID", "0"), "IconID": kw.get("IconID", ""),
        "SellPrice": kw.get("SellPrice", 0), "SubType": kw.get("SubType", 0),
        "SubTypeDrop": kw.get("SubTypeDrop", []), "SubTypeDropPoint": kw.get("SubTypeDropPoint", []),
        "MaxStackSubType": kw.get("MaxStackSubType", 0), "DropPerStackSubType": kw.get("DropPerStackSubType", 0),
        "SubTypeRecharge": kw.get("SubTypeRecharge", 0), "DropItem": kw.get("DropItem", []),
        "DropItemPoint": kw.get("DropItemPoint", []), "NumberDropPerStack": kw.get("NumberDropPerStack", 0),
        "MaxStack": kw.get("MaxStack", 0), "StackRecharge": kw.get("StackRecharge", 0),
        "SpeedUpCost": kw.get("SpeedUpCost", 0), "DropItemLastID": kw.get("DropItemLastID", ""),
        "BoardConfig": kw.get("BoardConfig", -1),
    }
    ITEMS.append(rec)
    return rec


def drops(table):
    """A tap or auto-drop table: (weights, pity starts) from [(id, weight, pity)]."""
    assert sum(w for _, w, _ in table) == 100, table
    return [kv(i, w) for i, w, _ in table], [kv(i, p) for i, _, p in table]


def chain_id(family, itype, level):
    return f"{family}_{itype}_{level}"


CHAINS = {}  # family -> ids lowest level first


def product_chain(family, top, board, base_cost=10):
    ids = [chain_id(family, 1, lv) for lv in range(1, top + 1)]
    for lv, iid in enumerate(ids, start=1):
        item(iid, 1, lv, family, Cost=base_cost * 2 ** (lv - 1), SellPrice=lv,
             MergeID=ids[lv] if lv < top else "0", BoardConfig=board)
    CHAINS[family] = ids


def generator_chain(family, plain_top, gen_top, board, product, tables):
    """Plain pieces 1..plain_top merge into generator levels plain_top+1..gen_top (type 2)."""
    ids = [chain_id(family, 1, lv) for lv in range(1, plain_top + 1)]
    ids += [chain_id(family, 2, lv) for lv in range(plain_top + 1, gen_top + 1)]
    for lv, iid in enumerate(ids, start=1):
        nxt = ids[lv] if lv < gen_top else "0"
        if lv <= plain_top:
            item(iid, 1, lv, family, Cost=15 * 2 ** (lv - 1), SellPrice=0, MergeID=nxt, BoardConfig=board)
            continue
        weights, pity = drops(tables[lv])
        step = lv - plain_top - 1
        # A stack refills in two minutes or less, far faster than energy comes back (30 points an
        # hour): energy sets the pace, the generators only pause a player who taps one without a break.
        item(iid, 2, lv, family, Cost=60 * 2 ** step, MergeID=nxt, DropItem=weights, DropItemPoint=pity,
             NumberDropPerStack=4 + 2 * step, MaxStack=2, StackRecharge=120 - 10 * step, SpeedUpCost=10 + 5 * step,
             BoardConfig=board)
    CHAINS[family] = ids


def product_table(family, level):
    """Generator level 4, 5, 6, 7 drops of a product family."""
    p = lambda lv: chain_id(family, 1, lv)
    return {
        4: [(p(1), 70, 10), (p(2), 30, 4)],
        5: [(p(1), 60, 10), (p(2), 30, 5), (p(3), 10, 3)],
        6: [(p(1), 50, 8), (p(2), 30, 5), (p(3), 15, 3), (p(4), 5, 2)],
        7: [(p(1), 40, 8), (p(2), 30, 5), (p(3), 20, 3), (p(4), 10, 2)],
    }[level]


# Board 0: family 1 (generators of family 2) and family 4 (generators of family 3).
product_chain(2, 8, 0)
product_chain(3, 8, 0, base_cost=12)
generator_chain(1, 3, 7, 0, 2, {lv: product_table(2, lv) for lv in (4, 5, 6, 7)})
generator_chain(4, 3, 6, 0, 3, {lv: product_table(3, lv) for lv in (4, 5, 6)})
# Board 1: family 5 (generators of family 6).
product_chain(6, 8, 1, base_cost=14)
generator_chain(5, 3, 6, 1, 6, {lv: product_table(6, lv) for lv in (4, 5, 6)})

# Consumables with per-level amount tables; the chain lengths follow those tables.
# Inventory slots stop at level 1: the higher levels of their table are worth no slot.
CONSUMABLES = {202: 5, 204: 6, 206: 4, 209: 5, 210: 6, 211: 1, 2001: 5, 2002: 5, 2003: 5, 2004: 5, 5001: 5}
for family, top in CONSUMABLES.items():
    ids = [chain_id(family, 4, lv) for lv in range(1, top + 1)]
    for lv, iid in enumerate(ids, start=1):
        item(iid, 4, lv, family, Cost=25 * lv, SellPrice=0, MergeID=ids[lv] if lv < top else "0")
    CHAINS[family] = ids

# Family 36: a consumable family that never comes in a bubble; 27: the consumable of its tutorial.
for family, top in ((36, 3), (27, 1)):
    ids = [chain_id(family, 4, lv) for lv in range(1, top + 1)]
    for lv, iid in enumerate(ids, start=1):
        item(iid, 4, lv, family, Cost=30 * lv, MergeID=ids[lv] if lv < top else "0", BoardConfig=-1)
    CHAINS[family] = ids

# Chests (type 6): timed unlock, then free taps.
w, p = drops([("204_4_1", 60, 0), ("206_4_1", 20, 4), ("202_4_1", 20, 3)])
item("23_6_1", 6, 1, 23, Cost=50, DropItem=w, DropItemPoint=p, NumberDropPerStack=3, MaxStack=1, StackRecharge=300,
     SpeedUpCost=5, DropItemLastID="999_999_999", BoardConfig=-1)
w, p = drops([("204_4_2", 50, 0), ("206_4_1", 30, 3), ("2_1_3", 20, 2)])
item("107_6_1", 6, 1, 107, Cost=80, DropItem=w, DropItemPoint=p, NumberDropPerStack=5, MaxStack=1, StackRecharge=600,
     SpeedUpCost=8, DropItemLastID="999_999_999", BoardConfig=-1)
CHAINS[23] = ["23_6_1"]
CHAINS[107] = ["107_6_1"]

# Ovens (type 9): start their unlock by themselves; taps cost energy.
w, p = drops([("3_1_3", 60, 0), ("3_1_4", 40, 2)])
item("37_9_1", 9, 1, 37, Cost=70, DropItem=w, DropItemPoint=p, NumberDropPerStack=2, MaxStack=1, StackRecharge=120,
     SpeedUpCost=0, DropItemLastID="999_999_999", BoardConfig=0)
w, p = drops([("6_1_3", 60, 0), ("6_1_4", 40, 2)])
item("38_9_1", 9, 1, 38, Cost=70, DropItem=w, DropItemPoint=p, NumberDropPerStack=2, MaxStack=1, StackRecharge=120,
     SpeedUpCost=6, DropItemLastID="999_999_999", BoardConfig=1)
CHAINS[37] = ["37_9_1"]
CHAINS[38] = ["38_9_1"]

# Recipe container (type 8) and what it turns into.
item("40_8_1", 8, 1, 40, Cost=40, MergeID="0", BoardConfig=0)
item("40_1_2", 1, 2, 40, Cost=160, SellPrice=6, MergeID="40_1_3", BoardConfig=0)
item("40_1_3", 1, 3, 40, Cost=320, SellPrice=12, MergeID="0", BoardConfig=0)
CHAINS[40] = ["40_8_1", "40_1_2", "40_1_3"]

# Auto-dropper: a plain item that drops its sub-type items into empty neighbour cells by itself.
sw, sp = drops([("2_1_1", 80, 0), ("2_1_2", 20, 5)])
item("50_1_5", 1, 5, 50, Cost=200, SubType=1, SubTypeDrop=sw, SubTypeDropPoint=sp, MaxStackSubType=1,
     DropPerStackSubType=3, SubTypeRecharge=900, BoardConfig=0)
CHAINS[50] = ["50_1_5"]

# Limited droppers: type 3 stays when empty, type 5 drops cobwebbed items and vanishes, type 7 is free.
w, p = drops([("3_1_1", 70, 0), ("3_1_2", 30, 4)])
item("60_3_1", 3, 1, 60, Cost=40, DropItem=w, DropItemPoint=p, NumberDropPerStack=5, MaxStack=1, BoardConfig=0)
w, p = drops([("2_1_1", 50, 0), ("2_1_2", 50, 2)])
item("61_5_1", 5, 1, 61, Cost=40, DropItem=w, DropItemPoint=p, NumberDropPerStack=4, MaxStack=1,
     DropItemLastID="999_999_999", BoardConfig=0)
w, p = drops([("202_4_1", 70, 0), ("202_4_2", 30, 3)])
item("205_7_1", 7, 1, 205, Cost=30, DropItem=w, DropItemPoint=p, NumberDropPerStack=3, MaxStack=1,
     DropItemLastID="999_999_999", BoardConfig=-1)
CHAINS[60] = ["60_3_1"]
CHAINS[61] = ["61_5_1"]
CHAINS[205] = ["205_7_1"]

# The lucky bubble and the two board switches.
item("300_1_1", 1, 1, 300, Cost=0, MergeID="0")
item("901_10_1", 10, 1, 901, MergeID="0", BoardConfig=0)
item("902_10_1", 10, 1, 902, MergeID="0", BoardConfig=1)
CHAINS[300] = ["300_1_1"]
CHAINS[901] = ["901_10_1"]
CHAINS[902] = ["902_10_1"]

# Daily-mission chests (type 7, free taps): the mission panel hands them out; 203 drops gems and
# energy, 201 coins.
w, p = drops([("204_4_1", 60, 0), ("204_4_2", 30, 3), ("204_4_3", 10, 6)])
item("201_7_1", 7, 1, 201, Cost=30, DropItem=w, DropItemPoint=p, NumberDropPerStack=4, MaxStack=1,
     DropItemLastID="999_999_999", BoardConfig=-1)
w, p = drops([("206_4_1", 50, 0), ("202_4_1", 40, 0), ("202_4_2", 10, 5)])
item("203_7_1", 7, 1, 203, Cost=40, DropItem=w, DropItemPoint=p, NumberDropPerStack=4, MaxStack=1,
     DropItemLastID="999_999_999", BoardConfig=-1)
CHAINS[201] = ["201_7_1"]
CHAINS[203] = ["203_7_1"]

# The rush race's four tokens: order cards carry them while a race runs.
for family in (3001, 3002, 3003, 3004):
    item(f"{family}_4_1", 4, 1, family, Cost=0, MergeID="0")
    CHAINS[family] = [f"{family}_4_1"]

ITEM_IDS = {r["ID"] for r in ITEMS}
BY_ID = {r["ID"]: r for r in ITEMS}

# Item-chain rows: every family gets one, since the info bar and the chain panel look them up.
SOURCES = {2: "1_2_4", 3: "4_2_4,37_9_1,60_3_1", 6: "5_2_4,38_9_1", 1: "shop", 4: "shop", 5: "shop",
           202: "205_7_1,23_6_1,203_7_1", 204: "23_6_1,107_6_1,201_7_1", 206: "23_6_1,107_6_1,203_7_1"}
info_max_level = []
for family in sorted(CHAINS):
    ids = CHAINS[family]
    info_max_level.append({"Key": str(family), "Value": ",".join(ids), "Source": SOURCES.get(family, "shop"),
                           "LevelThreshold": max(1, len(ids) - 2)})

# ----------------------------------------------------------------------------------------------
# Balance knobs (see the rules at the top)
# ----------------------------------------------------------------------------------------------
LAST_LEVEL = 168          # above it the game counts as finished
COIN_TABLE = [1, 3, 8, 20, 50, 120]    # what one 204_4_k is worth (the game's coin amount table)
ENERGY_TABLE = [1, 6, 15, 40, 100]     # 202_4_k
LEVEL_BONUS = 0.3         # a level-up pays this share of its orders' coins again
SKIN2_SHARE = 0.35        # skin 2 of a level's piece costs this share of what the level pays
SKIN3_SHARE = 0.50        # skin 3 likewise
MAX_PRICE = 100000
MAX_UNITS = 50


def coin_rate(level):
    """Coins per base unit of demand: a little more later on, when orders take longer."""
    return 1.0 if level <= 20 else 1.1 if level <= 90 else 1.2


def worth(iid):
    return 2 ** (int(iid.split("_")[2]) - 1)


def denominated(family, table, amount, entries=2):
    """Amount as at most `entries` reward entries of a currency family, biggest coins first."""
    out, left = [], int(round(amount))
    for _ in range(entries):
        if left <= 0:
            break
        k = max(i for i, v in enumerate(table) if v <= left)
        n = min(left // table[k], MAX_UNITS)
        out.append((chain_id(family, 4, k + 1), n))
        left -= n * table[k]
    return out


def combine(entries):
    """Entries of one id add up into one."""
    out = {}
    for iid, n in entries:
        out[iid] = out.get(iid, 0) + n
    return list(out.items())


def paid(entries, table):
    return sum(table[int(i.split("_")[2]) - 1] * n for i, n in entries)


# ----------------------------------------------------------------------------------------------
# Restaurants and furniture: restaurant 1 for levels 1..21, restaurant 2 (its cover lifts at level
# 22) for 22..90, restaurant 3 (from level 91) for 91..168. Each level unlocks one piece of its own,
# because a level-up resets its piece's skins. Ids the code names: 106, 109, 112, 113, 114, 343.
# ----------------------------------------------------------------------------------------------
RES2_LEVEL, RES3_LEVEL = 22, 91
# The story a finished level tells (a story template of the game, played once at its level-up).
LEVEL_STORY = {3: "Story_2"}
LEVEL_FURNITURE = {1: "1_101", 2: "1_102", 3: "1_112_1", 4: "1_103", 5: "1_104", 6: "1_114", 7: "1_105",
                   8: "1_106", 9: "1_107", 10: "1_109", 11: "1_113"}
for level, fid in zip(range(12, RES2_LEVEL), [108, 110, 111, 115, 116, 117, 118, 119, 120, 121]):
    LEVEL_FURNITURE[level] = f"1_{fid}"
for level in range(RES2_LEVEL, RES3_LEVEL):
    LEVEL_FURNITURE[level] = f"2_{201 + level - RES2_LEVEL}"
for level in range(RES3_LEVEL, LAST_LEVEL + 1):
    fid = 301 + level - RES3_LEVEL
    LEVEL_FURNITURE[level] = f"3_{fid}_1" if fid == 343 else f"3_{fid}"  # 343 re-opens the level panel
assert len({v.split("_")[1] for v in LEVEL_FURNITURE.values()}) == LAST_LEVEL


def piece_of(level):
    return int(LEVEL_FURNITURE[level].split("_")[1])


# ----------------------------------------------------------------------------------------------
# Orders
# ----------------------------------------------------------------------------------------------
def p2(lv):
    return chain_id(2, 1, lv)


def p3(lv):
    return chain_id(3, 1, lv)


def p6(lv):
    return chain_id(6, 1, lv)


def early_needs(level, n):
    """Levels 1..5, the tutorial stretch: at most three needs, harder with the level."""
    if level == 1:
        first = [[(p2(1), 1)], [(p2(2), 1)], [(p2(1), 2)], [(p2(2), 1), (p2(1), 1)], [(p2(3), 1)],
                 [(p2(2), 2)], [(p2(3), 1), (p2(1), 1)], [(p2(4), 1)], [(p2(3), 2)], [(p2(2), 1), (p2(3), 1)],
                 [(p2(4), 1), (p2(2), 1)], [(p2(3), 1), (p2(2), 1), (p2(1), 1)], [(p2(4), 2)]]
        return first[n - 1], 0
    if level >= 6 and n == 3:
        top = min(2 + level // 4, 6)
        return [(p6(top), 1), (p6(max(1, top - 2)), 1)], 1
    top2 = min(2 + level // 3, 7)
    top3 = min(1 + level // 3, 7)
    if n % 2 == 1:
        return [(p2(top2), 1), (p3(max(1, top3 - 1)), 1)], 0
    return [(p3(top3), 1), (p2(max(1, top2 - 2)), 2)], 0


def top_level(level):
    """The highest chain level an order asks for."""
    return min(6, 3 + level // 4) if level <= 40 else 7 if level <= 120 else 8


def level_demand(level):
    """Base units a level asks for in all, from level 6 on: a ramp to level 15, then steady growth."""
    return 20 + 8 * level if level < 16 else 80 + 5 * level


def order_count(level):
    if level == 1:
        return 13
    if level == 3:
        return 4
    if level <= 15:
        return 3
    return 4 if level < 60 else 5


EARLY_LEVELS = 5  # the tutorial stretch keeps its hand-set small orders


def later_needs(level, n, count):
    """From level 6: the level's demand split over its orders, each one or two needs (a third,
    small one now and then); every third order is board 1's."""
    rng = random.Random(level * 1000 + n)
    target = level_demand(level) / count * rng.uniform(0.8, 1.2)
    board = 1 if n % 3 == 0 else 0
    families = [6] if board == 1 else ([2, 3] if n % 2 else [3, 2])
    needs, left = [], target
    for i, family in enumerate(families * 2):
        if left < 1 or len(needs) == 3:
            break
        k = min(top_level(level), int(math.log2(left)) + 1 if i else max(3, int(math.log2(left)) + 1))
        k = max(1, k)
        needs.append((chain_id(family, 1, k), 1))
        left -= 2 ** (k - 1)
        if i == 1 and left < target * 0.25:
            break
    # Repeated ids add up into one need.
    merged = {}
    for iid, c in needs:
        merged[iid] = merged.get(iid, 0) + c
    return list(merged.items()), board


tasks, levels, level_pay = [], [], {}
for level in range(1, LAST_LEVEL + 1):
    count = order_count(level)
    furniture = LEVEL_FURNITURE[level].split("_")
    ids, level_coins, level_units = [], 0, 0
    for n in range(1, count + 1):
        tid = f"0_{level}_{n}"
        needs, board = early_needs(level, n) if level <= EARLY_LEVELS else later_needs(level, n, count)
        units = sum(worth(i) * c for i, c in needs)
        coins = denominated(204, COIN_TABLE, max(1, units * coin_rate(level)))
        rewards = list(coins)
        if n % 4 == 0:  # a little of the energy back
            rewards += denominated(202, ENERGY_TABLE, max(1, units / 13), entries=1)
        if n == count and level > 1:
            rewards.append(("202_4_1", 1))
        level_coins += paid(coins, COIN_TABLE)
        level_units += units
        tasks.append({"TaskID": tid, "TaskType": 0, "UnlockRequirements": [],
                      "CompleteCondition": [kv(i, c) for i, c in needs],
                      "FunitureID": f"{furniture[0]}_{furniture[1]}_1", "Rewards": [kv(i, c) for i, c in combine(rewards)],
                      "BoardConfig": board})
        ids.append(tid)
    levels.append({"Level": level, "Exp": level_units, "Rewards": [], "TaskRequire": ids,
                   "FunitureID": LEVEL_FURNITURE[level], "StoryID": LEVEL_STORY.get(level, ""), "IconID": f"lv{level}"})
    level_pay[level] = [level_coins, level_units]

# A level-gated order: finishing 0_4_1 and reaching level 5 lets it count (its rewards come in the room).
tasks.append({"TaskID": "0_5_4", "TaskType": 4, "UnlockRequirements": [kv(1, "0_4_1"), kv(2, 5)],
              "CompleteCondition": [kv(p3(3), 1)], "FunitureID": "1_104_1", "Rewards": [kv("206_4_1", 1)],
              "BoardConfig": -1})
levels[4]["TaskRequire"].append("0_5_4")

# Generator pieces handed out at level-ups, so each generator grows with the demand: two pieces of
# level 3 make a generator, two generators of one level the next one.
GENERATOR_PIECES = {2: ["1_1_3"], 8: ["4_1_3"], 14: ["4_1_3"], 12: ["1_1_3"], 16: ["1_1_3"], 20: ["1_1_3"],
                    24: ["1_1_3"], 18: ["5_1_3"], 26: ["5_1_3"], 30: ["4_1_3"], 36: ["4_1_3"], 42: ["4_1_3"],
                    48: ["4_1_3"], 50: ["5_1_3"], 56: ["5_1_3"], 62: ["5_1_3"], 68: ["5_1_3"]}
for level in range(40, 80, 5):
    GENERATOR_PIECES.setdefault(level, []).append("1_1_3")

for rec in levels:
    level = rec["Level"]
    coins, units = level_pay[level]
    bonus = denominated(204, COIN_TABLE, max(3, coins * LEVEL_BONUS))
    rewards = list(bonus)
    rewards += denominated(202, ENERGY_TABLE, max(6, units / 10), entries=1)
    rewards.append(("206_4_1" if level < 20 else "206_4_2", 1 if level % 5 else 2))
    rewards += [(i, 1) for i in GENERATOR_PIECES.get(level, [])]
    if level % 10 == 0:
        rewards.append(("107_6_1", 1))
    elif level % 3 == 0:
        rewards.append(("23_6_1", 1))
    rec["Rewards"] = [kv(i, c) for i, c in combine(rewards)]
    level_pay[level][0] = coins + paid(bonus, COIN_TABLE)

# ----------------------------------------------------------------------------------------------
# Furniture prices, from what the levels pay
# ----------------------------------------------------------------------------------------------
SKIN_FLOOR = (15, 25)  # skins 2 and 3 cost at least this, however short their level


def rounded_price(value, floor):
    return max(floor, int(value // 5) * 5)


decorations = {}
basis = 0
for level in range(1, LAST_LEVEL + 1):
    # A short level keeps some of the price of the one before, so no piece is nearly free.
    basis = max(level_pay[level][0], 0.3 * basis)
    pay = basis
    # Skin 0 is bare and skin 1 is the one orders apply, so both are owned from the start.
    decorations[piece_of(level)] = {"id": piece_of(level),
                                    "skinPrices": [0, 0, rounded_price(SKIN2_SHARE * pay, SKIN_FLOOR[0]),
                                                   rounded_price(SKIN3_SHARE * pay, SKIN_FLOOR[1])],
                                    "currencies": [1000000, 1000000, 1000000, 1000000]}
decorations = [decorations[k] for k in sorted(decorations)]


def start_coins():
    """The new player's coins, from the start balance kept by hand in collectible_data."""
    with open(os.path.join(ROOT, "data", "config", "collectible_data"), encoding="utf-8") as f:
        return next(c["amount"] for c in json.load(f)["collectibles"] if c["id"] == 1000000)


START_COINS = start_coins()


def check_balance():
    price = {d["id"]: sum(d["skinPrices"]) for d in decorations}
    earned, spent = START_COINS, 0
    for level in range(1, LAST_LEVEL + 1):
        earned += level_pay[level][0]
        spent += price[piece_of(level)]
        assert spent <= earned, f"level {level}: its furniture costs {spent} coins in all, the levels paid {earned}"
    first = min(d["skinPrices"][2] for d in decorations if d["id"] == 101)
    assert first <= level_pay[1][0], "the first skin costs more than level 1 pays"
    for d in decorations:
        assert all(0 <= p < MAX_PRICE for p in d["skinPrices"]) and d["skinPrices"][2] > 0, d
    for rec in tasks + levels:
        for r in rec["Rewards"]:
            assert 0 < int(r["Value"]) <= MAX_UNITS, (rec, r)
    # Reach: every need is a product of its board's families.
    for t in tasks:
        for c in t["CompleteCondition"]:
            family = int(c["Key"].split("_")[0])
            assert family in ((6,) if t["BoardConfig"] == 1 else (2, 3)) and c["Key"] in ITEM_IDS, t


check_balance()

# ----------------------------------------------------------------------------------------------
# Daily timed orders, one group per level band. A group opens at its level and stays open; each
# group climbs its twelve sets while the level lasts (a finished order moves it one set up, a
# timed-out one a set down) and starts at set 1 again after every level-up, when the daily list is
# emptied. A set change may pick any record of the group's next set, whatever its LevelUnlock, so
# all records of a group open at the same level, and every one of them can be made from what that
# level has (contentcheck checks both).
#
# Daily rules (asserted by check_daily):
#  D1. Groups. Six groups open below level 95 and six more from level 95 on, as the strip's top-up
#      stops at six daily orders below level 95 and at twelve above.
#  D2. Demand. Set s of a group asks DAILY_SET_SHARE[s] of one main order of its opening level (the
#      level's demand over its order count; 0.25 at set 1, a quarter more each set), at least two
#      base units, items up to that level's highest chain level, at most two needs; variant 2 asks
#      the same demand in more, smaller pieces.
#  D3. Pay. A daily order pays DAILY_RATE times what a main order of the same demand pays at its
#      opening level (at least 5 coins), in coin items; variant 2 adds a gem on even sets and some energy every fourth
#      set; variant 1 of every third set adds a small product of its family (the choice prefers
#      orders whose rewards the main orders need).
#  D4. Time. A set's order stays 3600 + 1800 x (set - 1) seconds, and at least DAILY_SECONDS_PER_UNIT
#      per base unit it asks, rounded up to five minutes.
# ----------------------------------------------------------------------------------------------
# (group key, opening level, board or -1 for either, product families asked)
DAILY_GROUPS = [
    (1, 2, 0, (2,)), (2, 4, 0, (3, 2)), (6, 6, 1, (6,)), (7, 22, 0, (2, 3)), (8, 41, 1, (6,)), (9, 61, -1, (3, 6)),
    (10, 95, 0, (2,)), (11, 105, 0, (3,)), (12, 115, 1, (6,)), (13, 125, 0, (3, 2)), (14, 140, 1, (6,)),
    (15, 155, -1, (2, 6)),
]
DAILY_SETS = 12
DAILY_SET_SHARE = [0.25 * 1.25 ** (s - 1) for s in range(1, DAILY_SETS + 1)]  # 0.25 .. 2.9 orders
DAILY_RATE = 1.5
DAILY_SECONDS_PER_UNIT = 150


def daily_id(group, set_no, variant):
    return f"1_{group}{set_no:02d}_{variant}"


def daily_needs(families, target, cap, variant):
    """`target` base units as at most two needs of chain level <= cap: variant 1 the biggest piece
    first, variant 2 two pieces a level lower first, so the same demand comes as more, smaller pieces."""
    k = max(1, min(cap, int(math.log2(target)) + 1))
    if variant == 1 or k == 1:
        first = (chain_id(families[0], 1, k), 1)
    else:
        first = (chain_id(families[-1], 1, k - 1), 2 if 2 ** (k - 1) <= target else 1)
    left = target - worth(first[0]) * first[1]
    needs = [first]
    if left >= 1:
        family = families[1] if len(families) > 1 and variant == 1 else families[0]
        k = max(1, min(cap, int(math.log2(left)) + 1))
        needs.append((chain_id(family, 1, k), 1))
    merged = {}
    for iid, c in needs:
        merged[iid] = merged.get(iid, 0) + c
    return list(merged.items())


def order_units(level):
    return level_pay_units[level] / order_count(level)


level_pay_units = {level: level_pay[level][1] for level in level_pay}


def make_daily():
    records = []
    for group, opens, board, families in DAILY_GROUPS:
        cap = top_level(opens)
        for set_no in range(1, DAILY_SETS + 1):
            target = max(2, round(order_units(opens) * DAILY_SET_SHARE[set_no - 1]))
            for variant in (1, 2):
                needs = daily_needs(families, target, cap, variant)
                units = sum(worth(i) * c for i, c in needs)
                rewards = list(denominated(204, COIN_TABLE, max(5, units * coin_rate(opens) * DAILY_RATE)))
                if variant == 2 and set_no % 2 == 0:
                    rewards.append(("206_4_1", 1))
                if variant == 2 and set_no % 4 == 0:
                    rewards += denominated(202, ENERGY_TABLE, max(1, units / 8), entries=1)
                if variant == 1 and set_no % 3 == 0:
                    rewards.append((chain_id(families[-1], 1, max(1, cap - 3)), 1))
                seconds = max(3600 + 1800 * (set_no - 1), DAILY_SECONDS_PER_UNIT * units)
                records.append({"GameTask": {"TaskID": daily_id(group, set_no, variant), "TaskType": 0,
                                             "UnlockRequirements": [], "CompleteCondition": [kv(i, c) for i, c in needs],
                                             "FunitureID": "", "Rewards": [kv(i, c) for i, c in combine(rewards)],
                                             "BoardConfig": board},
                                "ItemType": group, "LevelUnlock": opens, "SetNo": set_no,
                                "TimeLimit": int(math.ceil(seconds / 300) * 300)})
    return records


def kept_daily(ours):
    """Hand-made daily records of groups this table does not make stay, after ours."""
    path = os.path.join(ROOT, "data", "config", "DailyTask")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        old = json.load(f)
    groups = {g for g, *_ in DAILY_GROUPS}
    ids = {d["GameTask"]["TaskID"] for d in ours}
    return [d for d in old if d.get("ItemType") not in groups and d.get("GameTask", {}).get("TaskID") not in ids]


daily = make_daily()
daily += kept_daily(daily)


def check_daily():
    opens = {}
    for d in daily:
        opens.setdefault(d["ItemType"], set()).add(d["LevelUnlock"])
    assert all(len(v) == 1 for v in opens.values()), "a daily group opens at more than one level"
    first = {g: min(v) for g, v in opens.items()}
    below = sum(1 for lv in first.values() if lv < 95)
    assert below <= 6 and len(first) <= 12, f"{below} daily groups below level 95, {len(first)} in all"
    assert max(first.values()) <= LAST_LEVEL
    main_ids = {t["TaskID"] for t in tasks}
    seen = set()
    for d in daily:
        g = d["GameTask"]
        assert g["TaskID"] not in main_ids and g["TaskID"] not in seen, g["TaskID"]
        seen.add(g["TaskID"])
        assert 1 <= d["SetNo"] <= DAILY_SETS and d["TimeLimit"] > 0
        assert 1 <= len(g["CompleteCondition"]) <= 2, g
        for c in g["CompleteCondition"]:
            family, _, k = (int(x) for x in c["Key"].split("_"))
            allowed = {0: (2, 3), 1: (6,), -1: (2, 3, 6)}[g["BoardConfig"]]
            assert family in allowed and k <= top_level(d["LevelUnlock"]) and c["Key"] in ITEM_IDS, d
        for r in g["Rewards"]:
            assert r["Key"] in ITEM_IDS and 0 < int(r["Value"]) <= MAX_UNITS, d
    # Every group has sets 1..12.
    for group in first:
        assert {d["SetNo"] for d in daily if d["ItemType"] == group} == set(range(1, DAILY_SETS + 1)), group


check_daily()

# ----------------------------------------------------------------------------------------------
# Daily missions. The text is one list of ten missions for every level; a "Coin" reward is paid
# times the player's level, so the coin missions grow with the bands by themselves and their
# coefficients set how much. Mission rules (asserted by check_missions for every band, from the
# level the mission panel opens at to the last level):
#  M1. The day's coin missions pay between MISSION_COINS_LEVELS[0] and [1] of what a level pays at
#      that band (level coins: its orders and its level-up).
#  M2. What a mission counts fits in one day of a band's play: the taps and merges in a quarter of
#      the energy a day brings back (DAY_ENERGY), the orders in what that energy makes (about
#      UNITS_PER_ENERGY base units per point with the first generator) at the band's order size.
#  M3. The day's energy rewards stay below MISSION_ENERGY_SHARE of the day's energy.
# ----------------------------------------------------------------------------------------------
MISSIONS_FROM_LEVEL = 6   # the mission button and panel show above level 5
MISSION_BANDS = [6, 22, 41, 61, 95, 121, 150, LAST_LEVEL]
DAY_ENERGY = 24 * 30      # energy comes back at 30 points an hour
UNITS_PER_ENERGY = 1.3
MISSION_COINS_LEVELS = (0.5, 1.5)
MISSION_ENERGY_SHARE = 0.15
# (ID, what it counts, reward key, amount, count); the IDs are the game's triggers.
MISSIONS = [
    (1, "login", "Energy", 10, 1),
    (2, "free supply", "Gem", 2, 1),
    (3, "taps", "Coin", 2, 50),
    (4, "merges", "Energy", 15, 40),
    (5, "orders", "Coin", 4, 5),
    (6, "energy bought", "Gem", 3, 1),
    (7, "bubbles opened", "Energy", 10, 2),
    (8, "time skips", "Coin", 2, 1),
    (9, "skins bought", "Gem", 5, 1),
    (10, "items bought", "Energy", 20, 2),
]
daily_missions = [{"ID": mid, "Rewards": [kv(key, amount)], "Count": count} for mid, _, key, amount, count in MISSIONS]


def check_missions():
    assert [m[0] for m in MISSIONS] == list(range(1, 11))
    count = {what: n for _, what, _, _, n in MISSIONS}
    coin_per_level = sum(a for _, _, key, a, _ in MISSIONS if key == "Coin")
    energy = sum(a for _, _, key, a, _ in MISSIONS if key == "Energy")
    assert energy <= MISSION_ENERGY_SHARE * DAY_ENERGY, energy
    for level in MISSION_BANDS:
        share = coin_per_level * level / level_pay[level][0]
        lo, hi = MISSION_COINS_LEVELS
        assert lo <= share <= hi, f"level {level}: the day's coin missions pay {share:.2f} levels"
        assert count["taps"] <= DAY_ENERGY / 4 and count["merges"] <= DAY_ENERGY / 4
        assert count["orders"] * order_units(level) <= DAY_ENERGY * UNITS_PER_ENERGY, level


check_missions()

# ----------------------------------------------------------------------------------------------
# The two events on the device (collect, achievement). Their texts carry one list of steps for
# every level, and their coins are fixed amounts, so the steps are valued against both ends of
# the game: rule E1, each event's coins come to between EVENT_COINS_LEVELS[0] levels' pay at the
# last level and EVENT_COINS_LEVELS[1] levels' pay at level 6 (where the events open); the rest of
# its value is energy, gems, chests and unlimited energy, which are worth the same at every level.
# E2, every reward item is usable on either board. The missions, points and chances of the texts
# belong to the events' own makers: they are kept as the texts hold them.
# ----------------------------------------------------------------------------------------------
EVENTS_FROM_LEVEL = 6
EVENT_COINS_LEVELS = (0.2, 5.0)
COLLECT_STEPS = [
    (20, [("Coin", 60)]),
    (40, [("Energy", 50)]),
    (60, [("Gem", 20)]),
    (100, [("107_6_1", 1)]),
    (150, [("Gem", 50), ("210_4_3", 1), ("Coin", 300)]),
]
ACHIEVEMENT_STEPS = [
    (20, [("Coin", 80)]),
    (50, [("Energy", 60)]),
    (100, [("Gem", 30)]),
    (150, [("Gem", 60), ("107_6_1", 1), ("210_4_2", 1), ("Coin", 220)]),
]


def event_text(name, steps):
    """The event's text with its reward steps made here and its other members kept."""
    path = os.path.join(ROOT, "data", "config", "Liveops", name)
    with open(path, encoding="utf-8") as f:
        text = json.load(f)
    points = [p for p, _ in steps]
    old = [t["Point"] for t in text.get("RewardThresholds", [])]
    assert not old or old == points, f"{name}: the steps' points changed by hand ({old}); update the table"
    text["RewardThresholds"] = [{"Point": p, "Rewards": [kv(k, v) for k, v in rewards]} for p, rewards in steps]
    return text


def check_events():
    for name, steps in (("collect", COLLECT_STEPS), ("achievement", ACHIEVEMENT_STEPS)):
        coins = sum(v for _, rewards in steps for k, v in rewards if k == "Coin")
        lo, hi = EVENT_COINS_LEVELS
        assert coins >= lo * level_pay[LAST_LEVEL][0], f"{name}: {coins} coins are nothing at the last level"
        assert coins <= hi * level_pay[EVENTS_FROM_LEVEL][0], f"{name}: {coins} coins swamp level {EVENTS_FROM_LEVEL}"
        for _, rewards in steps:
            for k, v in rewards:
                assert k in ("Coin", "Gem", "Energy") or BY_ID[k]["BoardConfig"] == -1 or BY_ID[k]["ItemType"] == 4, k
                assert 0 < v <= 1000


check_events()

# ----------------------------------------------------------------------------------------------
# The shop's catalogs: the shelf's item list ("Shop_Item_Config"), the progress packs
# ("ProgressPackConfig" and their products) and the item packs offered after a merge (in
# "IAP_Config"; the catalog's other products, coins, gems, energy, starter, daily and inventory
# packs, are kept as the shipped text holds them). Shop rules (asserted by check_shop):
#  S1. Shelf. A product of chain level k is on the shelf at the levels L where T - SHELF_SPAN < k <= T,
#      T the highest level of its chain that main orders ask by level L (so nothing before its
#      family's first order); each id has one entry, from its first to its last such level (no
#      upper bound when that is the last level, so the finished game keeps its shelf).
#  S2. Shelf prices. A product worth w base units costs SHELF_COINS_PER_UNIT x w x COIN_RATE at its
#      first level in coins (rounded to 5) and w / 2 gems (at least 1): buying saves the energy and
#      the time, at a premium over what an order pays for the same units. Pieces of up to 4 units
#      may be bought three times a draw, up to 16 twice, bigger ones once; chain levels up to
#      SHELF_AD_TOP may come in the advert slot.
#  S3. Every level has an advert, a coin and a gem offer for each of the shelf's slots.
#  P1. Progress packs. One per level band (PROGRESS_BANDS), starting at the band's first level.
#      Its contents are worth PACK_VALUE times its price at the gem packs' rate (GEMS_PER_DOLLAR),
#      counting coins at the exchange's 25 a gem and items at their shelf gem price: the coins of
#      PACK_COIN_LEVELS levels of its band, one piece of each product family the orders ask by its
#      first level, one chain level below the highest they ask, one unlimited-energy item, and the
#      rest in gems.
#  P2. Item packs. Tier t (of the item-pack milestones) sells one piece of each product family of
#      its board at chain level t + 3, plus 10 x (t + 1) gems; the board-1 packs, offered after a
#      merge on the second board, sell two pieces of family 6 (levels t + 3 and t + 2) instead.
# ----------------------------------------------------------------------------------------------
SHELF_SPAN = 4
SHELF_COINS_PER_UNIT = 20
SHELF_AD_TOP = 6
GEMS_PER_DOLLAR = 61        # gem pack 1: 60 gems for 0.99
COINS_PER_GEM = 25          # the exchange panel's rate
PACK_VALUE = 1.5
PACK_COIN_LEVELS = 3
PRODUCT = "marrowick.merge.ondrel."
# (first level, store price); the products are progresspack1, 2, ... in this order.
PROGRESS_BANDS = [(5, 2.99), (9, 4.99), (13, 4.99), (22, 4.99), (31, 9.99), (41, 9.99), (61, 9.99),
                  (91, 19.99), (121, 19.99), (150, 19.99)]
ITEM_PACK_PRICES = [0.99, 1.99, 4.99, 9.99, 19.99]
BOARD_FAMILIES = {0: [2, 3], 1: [6]}
# The shelf's other goods: generators, chests and boosters, for gems, at every level from the first.
SHELF_EXTRAS = [("1_2_4", 30, 1), ("4_2_4", 30, 3), ("5_2_4", 40, 6), ("23_6_1", 10, 2), ("107_6_1", 18, 4),
                ("202_4_2", 5, 1), ("209_4_1", 4, 3), ("210_4_1", 12, 6), ("211_4_1", 20, 4)]


def asked_tops():
    """For each product family, the highest chain level main orders ask by each level (0 before
    its first order)."""
    by_task = {t["TaskID"]: t for t in tasks}
    tops = {f: {} for f in (2, 3, 6)}
    for rec in levels:
        for family in tops:
            tops[family][rec["Level"]] = tops[family].get(rec["Level"] - 1, 0)
        for tid in rec["TaskRequire"]:
            for c in by_task[tid]["CompleteCondition"]:
                family, _, k = (int(x) for x in c["Key"].split("_"))
                tops[family][rec["Level"]] = max(tops[family][rec["Level"]], k)
    return tops


ASKED_TOP = asked_tops()


def shelf_gems(iid):
    return max(1, worth(iid) // 2)


def make_shelf():
    shelf = []
    for family in (2, 3, 6):
        for k in range(1, len(CHAINS[family]) + 1):
            band = [lv for lv in range(1, LAST_LEVEL + 1) if ASKED_TOP[family][lv] - SHELF_SPAN < k <= ASKED_TOP[family][lv]]
            if not band:
                continue
            iid = chain_id(family, 1, k)
            w = worth(iid)
            coins = max(5, int(round(SHELF_COINS_PER_UNIT * w * coin_rate(band[0]) / 5)) * 5)
            shelf.append({"ID": iid, "Cost": [kv("Coin", coins), kv("Gem", shelf_gems(iid))],
                          "Ads": 1 if k <= SHELF_AD_TOP else 0, "Type_ID": family, "LevelThreshold": band[0],
                          "LastLevel": 0 if band[-1] == LAST_LEVEL else band[-1],
                          "Limit": 3 if w <= 4 else 2 if w <= 16 else 1})
    for iid, gems, first in SHELF_EXTRAS:
        shelf.append({"ID": iid, "Cost": [kv("Gem", gems)], "Ads": 0, "Type_ID": BY_ID[iid]["ItemTypeID"],
                      "LevelThreshold": first, "LastLevel": 0, "Limit": 1})
    return shelf


def band_coins(lo, hi):
    """What a level of the band pays on average (orders and level-up)."""
    pays = [level_pay[lv][0] for lv in range(lo, min(hi, LAST_LEVEL) + 1)]
    return sum(pays) / len(pays)


def make_progress_packs():
    packs = []
    for i, (lo, price) in enumerate(PROGRESS_BANDS):
        hi = PROGRESS_BANDS[i + 1][0] - 1 if i + 1 < len(PROGRESS_BANDS) else LAST_LEVEL
        coins = max(100, int(math.ceil(PACK_COIN_LEVELS * band_coins(lo, hi) / 50)) * 50)
        pieces = [chain_id(f, 1, ASKED_TOP[f][lo] - 1) for b in (0, 1) for f in BOARD_FAMILIES[b] if ASKED_TOP[f][lo] > 1]
        unlimited = chain_id(210, 4, min(1 + i // 2, CONSUMABLES[210]))
        value = PACK_VALUE * GEMS_PER_DOLLAR * price
        gems = value - coins / COINS_PER_GEM - sum(shelf_gems(p) for p in pieces) - 12 * int(unlimited.split("_")[2])
        gems = int(gems // 10) * 10
        items = [kv("Coin", coins), kv("Gem", gems)] + [kv(p, 1) for p in pieces] + [kv(unlimited, 1)]
        packs.append({"PackID": f"{PRODUCT}progresspack{i + 1}", "Price": price, "PackName": f"Progress pack {i + 1}",
                      "Items": items, "packLifeTime": 86400})
    return packs


def make_item_packs():
    packs = []
    for t, price in enumerate(ITEM_PACK_PRICES):
        b0 = [kv(chain_id(f, 1, t + 3), 1) for f in BOARD_FAMILIES[0]]
        b1 = [kv(chain_id(6, 1, t + 3), 1), kv(chain_id(6, 1, t + 2), 1)]
        gems = [kv("Gem", 10 * (t + 1))]
        packs.append({"PackID": f"{PRODUCT}itempack{t + 1}", "Price": price, "PackName": f"Item pack {t + 1}",
                      "Items": b0 + gems, "packLifeTime": 1800})
        packs.append({"PackID": f"{PRODUCT}boardpack{t + 1}", "Price": price, "PackName": f"Second kitchen pack {t + 1}",
                      "Items": b1 + gems, "packLifeTime": 1800})
    return packs


def make_catalog(generated):
    """The shipped catalog with the generated packs in place (new ones after the last of their kind)."""
    with open(os.path.join(ROOT, "data", "config", "IAP_Config"), encoding="utf-8") as f:
        catalog = json.load(f)
    mine = {p["PackID"]: p for p in generated}
    kind = lambda pid: re.sub(r"[0-9]+$", "", pid)
    out, placed = [], set()
    for p in catalog["packs"]:
        if p["PackID"] in mine:
            out.append(mine[p["PackID"]])
            placed.add(p["PackID"])
        elif not re.match(re.escape(PRODUCT) + r"(progresspack|boardpack)[0-9]+$", p["PackID"]):
            out.append(p)
    for p in generated:
        if p["PackID"] in placed:
            continue
        last = max((i for i, q in enumerate(out) if kind(q["PackID"]) == kind(p["PackID"])), default=None)
        if last is None:
            last = max((i for i, q in enumerate(out) if kind(q["PackID"]) == PRODUCT + "itempack"), default=len(out) - 1)
        out.insert(last + 1, p)
        placed.add(p["PackID"])
    catalog["packs"] = out
    return catalog


def check_shop(shelf, progress_packs, item_packs):
    ids = [s["ID"] for s in shelf]
    assert len(ids) == len(set(ids)), "an id on the shelf twice"
    for level in range(1, LAST_LEVEL + 2):
        on = [s for s in shelf if s["LevelThreshold"] <= level and (s["LastLevel"] == 0 or level <= s["LastLevel"])]
        assert any(s["Ads"] == 1 for s in on), f"level {level}: no advert offer"
        for cur in ("Coin", "Gem"):
            assert any(c["Key"] == cur for s in on for c in s["Cost"]), f"level {level}: no {cur} offer"
        for s in on:
            if s["Type_ID"] in ASKED_TOP:
                assert int(s["ID"].split("_")[2]) <= ASKED_TOP[s["Type_ID"]][min(level, LAST_LEVEL)], (level, s)
    for s in shelf:
        assert all(0 < int(c["Value"]) < MAX_PRICE for c in s["Cost"]) and s["Limit"] > 0, s
    for p in progress_packs + item_packs:
        for e in p["Items"]:
            assert 0 < int(e["Value"]) and (e["Key"] in ("Coin", "Gem") or (e["Key"] in ITEM_IDS and int(e["Value"]) <= MAX_UNITS)), p
    # P1: a pack's value comes to PACK_VALUE times its price within one pack of gems' rounding.
    for p, (lo, price) in zip(progress_packs, PROGRESS_BANDS):
        items = {e["Key"]: int(e["Value"]) for e in p["Items"]}
        value = items["Coin"] / COINS_PER_GEM + items["Gem"] + sum(shelf_gems(k) for k in items if k.split("_")[0] in ("2", "3", "6"))
        value += sum(12 * int(k.split("_")[2]) for k in items if k.startswith("210_"))
        assert abs(value - PACK_VALUE * GEMS_PER_DOLLAR * price) < 10, (p, value)
        assert items["Gem"] >= 20, p


shop_items = make_shelf()
progress_packs = make_progress_packs()
item_packs = make_item_packs()
check_shop(shop_items, progress_packs, item_packs)
iap_catalog = make_catalog(item_packs + progress_packs)
progress_schedule = [kv(lo, p["PackID"]) for (lo, _), p in zip(PROGRESS_BANDS, progress_packs)]

# ----------------------------------------------------------------------------------------------
# Day milestones: the first seven take two levels each, then two each up to level 20, then four.
# ----------------------------------------------------------------------------------------------
milestone_levels = [[2 * m - 1, 2 * m] for m in range(1, 11)]
milestone_levels += [list(range(lo, min(lo + 4, LAST_LEVEL + 1))) for lo in range(21, LAST_LEVEL + 1, 4)]
milestones = []
for mid, required in enumerate(milestone_levels, start=1):
    if mid <= 7:
        rewards = [kv(chain_id(204, 4, min(mid, 6)), 1), kv("206_4_2", 1)]
    else:
        rewards = [kv("204_4_5", 1 + mid // 10), kv("206_4_2", 1), kv("202_4_3", 1)]
    milestones.append({"ID": mid, "Exp": 0, "Rewards": rewards, "LevelRequire": required, "IconID": f"milestone{mid}"})

discovery_list = [i for f in (2, 3, 6) for i in CHAINS[f][3:]] + ["1_2_5", "1_2_6", "1_2_7", "4_2_5", "4_2_6",
                                                                  "5_2_5", "5_2_6", "40_1_3"]
discovery_rewards = [{"Level": lv, "Rewards": [kv(chain_id(204, 4, min(lv - 2, 6)) if lv > 2 else "204_4_1", 1)]
                      + ([kv("206_4_1", 1)] if lv >= 6 else [])} for lv in range(1, 9)]

# ----------------------------------------------------------------------------------------------
# Boards
# ----------------------------------------------------------------------------------------------
def placed(iid, x, y, status=0, **kw):
    rec = {"ID": iid, "Point": {"X": x, "Y": y}, "ITEM_STATUS": status}
    rec.update(kw)
    return rec


board0 = [
    placed("1_2_4", 4, 3, Stack=1, CurrentItemCandrop=8),
    placed("1_1_1", 3, 3), placed("1_1_1", 5, 3),
    placed("1_1_2", 4, 4),
    placed("2_1_1", 2, 2), placed("2_1_1", 2, 3, 2),          # a plain piece next to its cobwebbed twin
    placed("2_1_2", 1, 2, 3), placed("2_1_2", 1, 3, 4),       # sealed cartons beside the pair
    placed("3_1_1", 6, 2), placed("3_1_1", 6, 4, 2),
    placed("4_2_4", 0, 0, Stack=1, CurrentItemCandrop=4),
    placed("107_6_1", 8, 0), placed("23_6_1", 8, 6),
    placed("27_4_1", 0, 6), placed("37_9_1", 7, 0), placed("40_8_1", 7, 6),
    placed("50_1_5", 0, 3, StackSubType=1, CurrentSubTypeItemCandrop=3),
    placed("60_3_1", 3, 0, Stack=1, CurrentItemCandrop=5), placed("61_5_1", 5, 0, Stack=1, CurrentItemCandrop=4),
    placed("205_7_1", 4, 0, Stack=1, CurrentItemCandrop=3),
    placed("901_10_1", 8, 3),
    placed("36_4_1", 3, 6), placed("204_4_1", 5, 6),
]
board1 = [
    placed("902_10_1", 0, 3),
    placed("5_2_4", 4, 3, Stack=1, CurrentItemCandrop=8),
    placed("6_1_1", 3, 3), placed("6_1_1", 5, 3), placed("6_1_2", 4, 4, 2),
    placed("6_1_2", 4, 2, 3), placed("6_1_3", 2, 2, 4),
    placed("38_9_1", 8, 0), placed("36_4_1", 8, 6),
]
first_drops = [
    {"ItemIDRoots": "1_2", "DropIDs": ["2_1_1", "2_1_1", "2_1_2", "2_1_1", "2_1_1", "2_1_2"]},
    {"ItemIDRoots": "4_2", "DropIDs": ["3_1_1", "3_1_1", "3_1_2"]},
    {"ItemIDRoots": "5_2", "DropIDs": ["6_1_1", "6_1_1", "6_1_2"]},
]

double_bubble = {
    "UnlockLevelID": 3, "NoneDropBubble": ["300_1_1", "901_10_1", "902_10_1", "40_8_1"],
    "BasePercent": [5, 5, 10, 5], "PerLevel": [1, 1], "Max": [15, 10],
    "Change209_4_1_Percent": 10, "LuckyGiftPercent": 3, "MainTaskRequiredPercent": 10,
    "MainTaskRequiredItemTypeIDPercent": 5, "GemBonus": [1, 2, 3], "GemBonusMax": [5],
    "MaxDoubleBubble": 3, "LinkedItemTypeID": [kv(1, 2), kv(4, 3), kv(5, 6)],
    "ItemPackMilestone": [50, 150, 400, 1000, 2500],
}

item_type_8 = [{"ItemID": "40_8_1", "Slot1": ["2_1_3", "3_1_3"], "Slot1Icon": "icon_40_8_1",
                "Receipts": [{"Target": "40_1_2", "Source": ["2_1_3", "3_1_3"], "Final": ""},
                             {"Target": "40_1_2", "Source": ["2_1_3"], "Final": ""}]}]

# ----------------------------------------------------------------------------------------------
# ----------------------------------------------------------------------------------------------
# English texts of this content
# ----------------------------------------------------------------------------------------------
NEW_ITEM_TEXTS = {
    "201_7_1": ("Tip Box", "Tap it for coins, free of energy."),
    "203_7_1": ("Gift Box", "Tap it for gems and energy, free of energy."),
    "3001_4_1": ("Race Flag", "Counts for the race while it runs."),
    "3002_4_1": ("Race Cup", "Counts for the race while it runs."),
    "3003_4_1": ("Race Medal", "Counts for the race while it runs."),
    "3004_4_1": ("Race Ribbon", "Counts for the race while it runs."),
}
LEVEL_WORDS = {
    1: (["Morning", "Golden", "Steaming", "Quiet", "Busy", "Cosy"], ["Cups", "Counter", "Regulars", "Brew", "Corner"]),
    2: (["Fresh", "Sweet", "Crusty", "Warm", "Flaky", "Sugared", "Rising", "Glazed", "Toasted", "Buttery", "Honeyed",
         "Early"], ["Loaves", "Ovens", "Crumbs", "Dough", "Bakers", "Pastries", "Rolls", "Trays", "Batches", "Crowds"]),
    3: (["Green", "Blooming", "Sunny", "Leafy", "Herbal", "Ripe", "Wild", "Shady", "Dewy", "Harvest", "Summer",
         "Evening"], ["Beds", "Terrace", "Pickings", "Sprouts", "Orchard", "Lanterns", "Gardeners", "Baskets",
                      "Arbour", "Tables"]),
}
DAY_WORDS = (["Steady", "Lucky", "Bright", "Long", "Happy", "Grand", "Good", "Full", "Fine", "Proud"],
             ["Week", "Stretch", "Season", "Run", "Streak"])


def restaurant_of(level):
    return 1 if level < RES2_LEVEL else 2 if level < RES3_LEVEL else 3


def level_name(level):
    adjectives, nouns = LEVEL_WORDS[restaurant_of(level)]
    i = level - {1: 1, 2: RES2_LEVEL, 3: RES3_LEVEL}[restaurant_of(level)]
    return f"{adjectives[i % len(adjectives)]} {nouns[(i // len(adjectives)) % len(nouns)]}"


def update_texts(path):
    """Adds the keys of this content that English.json lacks, drops keys of orders, levels and
    days that left the pack, and keeps every value already there (texts edited by hand stay)."""
    with open(path, encoding="utf-8") as f:
        texts = json.load(f)
    wanted = {}
    # The level panel above the last level: the finished game.
    wanted["txt_more_levels_coming"] = "Every restaurant is finished! More levels are coming soon."
    for iid, (name, des) in NEW_ITEM_TEXTS.items():
        wanted["name_" + iid] = name
        wanted["des_" + iid] = des
    for t in tasks:
        level, n = t["TaskID"].split("_")[1:]
        wanted[t["TaskID"] + "_title"] = f"Level {level}, order {n}"
    for level in range(1, LAST_LEVEL + 1):
        wanted[f"name_level_{level}"] = level_name(level)
    for m in milestones:
        mid = m["ID"]
        wanted[f"name_day_{mid}"] = f"{DAY_WORDS[0][mid % 10]} {DAY_WORDS[1][(mid // 10) % 5]}"
    owned = lambda k: (k.startswith("0_") and k.endswith("_title")) or k.startswith(("name_level_", "name_day_"))
    for k in [k for k in texts if owned(k) and k not in wanted]:
        del texts[k]
    # New keys go right after the last key of their kind, so additions of other kinds elsewhere in
    # the file merge without touching the same lines.
    kind = lambda k: re.sub(r"[0-9]+", "#", k)
    last_of_kind = {kind(k): k for k in texts}
    after = {}
    for k, v in wanted.items():
        if k not in texts:
            anchor = last_of_kind.get(kind(k))
            after.setdefault(anchor, []).append((k, v))
            last_of_kind.setdefault(kind(k), k)
    ordered = {}
    for k, v in texts.items():
        ordered[k] = v
        for nk, nv in after.pop(k, []):
            ordered[nk] = nv
    for pending in after.values():
        for nk, nv in pending:
            ordered[nk] = nv
    texts = ordered
    for iid in ITEM_IDS:
        assert "name_" + iid in texts, "no English name for " + iid
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(texts, indent=1, ensure_ascii=False) + "\n")
    return len(wanted)


# ----------------------------------------------------------------------------------------------
# Write everything this script owns
# ----------------------------------------------------------------------------------------------
write("Item_Data", ITEMS)
write("Info_Max_Level", info_max_level)
write("Item_Type_8_Data", item_type_8)
write("Double_Bubble_Config", double_bubble)
write("First_Board_Data", board0)
write("First_Board_Data1", board1)
write("First_Drops_Data", first_drops)
write("task_data", tasks)
write("Level_Data", levels)
write("Milestones_Data", milestones)
write("DailyTask", daily)
write("DailyMissions", daily_missions)
write("Liveops/event_collect_config", event_text("event_collect_config", COLLECT_STEPS))
write("Liveops/event_achievement_config", event_text("event_achievement_config", ACHIEVEMENT_STEPS))
write("DiscoveryList", discovery_list)
write("DiscoveryRewards", discovery_rewards)
write("decoration_data", {"decorationsCollection": decorations})
write("Shop_Item_Config", shop_items)
write("ProgressPackConfig", progress_schedule)
write("IAP_Config", iap_catalog)
if os.path.exists(LANG):
    update_texts(LANG)
print(f"wrote {len(ITEMS)} items, {len(tasks)} orders, {len(levels)} levels, {len(decorations)} pieces of furniture, "
      f"{len(milestones)} milestones into {OUT}")
