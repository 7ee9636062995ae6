#!/usr/bin/env python3
"""Writes content pack v0 into data/config/ (one file per configuration key).

The JSON files it writes are what the game reads; this script only keeps the large, regular tables
(items, orders, levels) consistent while they are being designed. Run it from anywhere:

    python3 tools/content/make_pack.py [output-dir]

then check the result with `contentcheck data/config`. Python 3 standard library only.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "config")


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
        item(iid, 2, lv, family, Cost=60 * 2 ** step, MergeID=nxt, DropItem=weights, DropItemPoint=pity,
             NumberDropPerStack=4 + 2 * step, MaxStack=2, StackRecharge=600 - 60 * step, SpeedUpCost=10 + 5 * step,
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

ITEM_IDS = {r["ID"] for r in ITEMS}

# Item-chain rows: every family gets one, since the info bar and the chain panel look them up.
SOURCES = {2: "1_2_4", 3: "4_2_4,37_9_1,60_3_1", 6: "5_2_4,38_9_1", 1: "shop", 4: "shop", 5: "shop",
           202: "205_7_1,23_6_1", 204: "23_6_1,107_6_1", 206: "23_6_1,107_6_1"}
info_max_level = []
for family in sorted(CHAINS):
    ids = CHAINS[family]
    info_max_level.append({"Key": str(family), "Value": ",".join(ids), "Source": SOURCES.get(family, "shop"),
                           "LevelThreshold": max(1, len(ids) - 2)})

# ----------------------------------------------------------------------------------------------
# Furniture: three restaurants; ids named by the code: 106, 109, 112, 113, 114 and 343.
# ----------------------------------------------------------------------------------------------
RESTAURANTS = {1: list(range(101, 115)), 2: list(range(201, 209)), 3: list(range(301, 307)) + [343]}
decorations = []
for r, ids in RESTAURANTS.items():
    for n, fid in enumerate(ids):
        base = 100 * r + 20 * n
        # Skin 0 is bare and skin 1 is the one orders apply, so both are owned from the start.
        decorations.append({"id": fid, "skinPrices": [0, 0, 300 + base, 600 + 2 * base],
                            "currencies": [1000000, 1000000, 1000000, 1000000]})

# ----------------------------------------------------------------------------------------------
# Orders and levels
# ----------------------------------------------------------------------------------------------
# Restaurant 1 first: 114 and 106 stand behind the clouds that open after levels 5 and 7, 109 leads
# on to restaurant 2; the last level opens the level panel (3_343_1).
LEVEL_FURNITURE = {1: "1_101", 2: "1_102", 3: "1_112_1", 4: "1_103", 5: "1_104", 6: "1_114", 7: "1_105",
                   8: "1_106", 9: "1_107", 10: "1_109", 11: "1_113", 12: "2_201", 13: "2_202", 14: "2_203",
                   15: "3_343_1"}
ORDERS_PER_LEVEL = {1: 13, 2: 3, 3: 4}


def p2(lv):
    return chain_id(2, 1, lv)


def p3(lv):
    return chain_id(3, 1, lv)


def p6(lv):
    return chain_id(6, 1, lv)


def order_needs(level, n):
    """At most three needs, harder with the level; board 1 orders from level 6 on, every third."""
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


tasks = []
levels = []
for level in range(1, 16):
    count = ORDERS_PER_LEVEL.get(level, 3)
    ids = []
    furniture = LEVEL_FURNITURE[level].split("_")
    for n in range(1, count + 1):
        tid = f"0_{level}_{n}"
        needs, board = order_needs(level, n)
        coin_level = min(1 + level // 4, 6)
        rewards = [kv(chain_id(204, 4, coin_level), 1)]
        if n == count:
            rewards.append(kv("202_4_1", 1))
        tasks.append({"TaskID": tid, "TaskType": 0, "UnlockRequirements": [],
                      "CompleteCondition": [kv(i, c) for i, c in needs],
                      "FunitureID": f"{furniture[0]}_{furniture[1]}_1", "Rewards": rewards, "BoardConfig": board})
        ids.append(tid)
    level_rewards = [kv(chain_id(206, 4, min(1 + level // 5, 4)), 1), kv(chain_id(202, 4, min(1 + level // 4, 5)), 1)]
    if level % 3 == 0:
        level_rewards.append(kv("23_6_1", 1))
    levels.append({"Level": level, "Exp": 10 * level, "Rewards": level_rewards, "TaskRequire": ids,
                   "FunitureID": LEVEL_FURNITURE[level], "StoryID": "", "IconID": f"lv{level}"})

# A level-gated order: finishing 0_4_1 and reaching level 5 lets it count (its rewards come in the room).
tasks.append({"TaskID": "0_5_4", "TaskType": 4, "UnlockRequirements": [kv(1, "0_4_1"), kv(2, 5)],
              "CompleteCondition": [kv(p3(3), 1)], "FunitureID": "1_104_1", "Rewards": [kv("206_4_1", 1)],
              "BoardConfig": -1})
levels[4]["TaskRequire"].append("0_5_4")

# Daily orders: two groups, each with difficulty sets 1 and 2.
daily = []
for group in (1, 2):
    for set_no in (1, 2):
        for n in range(1, 3):
            lv = set_no + n
            needs = [kv(p2(lv + 1), 1)] if group == 1 else [kv(p3(lv), 1), kv(p2(lv), 1)]
            daily.append({"GameTask": {"TaskID": f"1_{group}{set_no}_{n}", "TaskType": 0, "UnlockRequirements": [],
                                       "CompleteCondition": needs, "FunitureID": "",
                                       "Rewards": [kv("Coin", 20 * set_no), kv("206_4_1", 1)] if n == 2
                                       else [kv("Coin", 15 * set_no)],
                                       "BoardConfig": 0},
                          "ItemType": group, "LevelUnlock": 2 if group == 1 else 4, "SetNo": set_no,
                          "TimeLimit": 3600 * set_no})

milestones = []
for mid in range(1, 8):
    milestones.append({"ID": mid, "Exp": 0, "Rewards": [kv(chain_id(204, 4, min(mid, 6)), 1), kv("206_4_2", 1)],
                       "LevelRequire": [2 * mid - 1, 2 * mid], "IconID": f"milestone{mid}"})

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
# Shop, gifts, classes
# ----------------------------------------------------------------------------------------------
shop_items = []
for family in (2, 3, 6):
    for lv in range(1, 6):
        iid = chain_id(family, 1, lv)
        shop_items.append({"ID": iid, "Cost": [kv("Coin", 20 * 2 ** (lv - 1)), kv("Gem", max(1, 2 ** (lv - 2)))],
                           "Ads": 1 if lv <= 2 else 0, "Type_ID": family, "LevelThreshold": 1 if family != 6 else 5,
                           "Limit": 3 if lv <= 3 else 1})
for iid, gem, level in (("1_2_4", 30, 1), ("4_2_4", 30, 3), ("5_2_4", 40, 5), ("23_6_1", 10, 2),
                        ("107_6_1", 18, 4), ("202_4_2", 5, 1), ("209_4_1", 4, 3), ("210_4_1", 12, 6),
                        ("211_4_1", 20, 4)):
    shop_items.append({"ID": iid, "Cost": [kv("Gem", gem)], "Ads": 0, "Type_ID": int(iid.split("_")[0]),
                       "LevelThreshold": level, "Limit": 1})

PLACEMENTS = ["Ad_EnergyItem", "remove_interstitial", "Ad_ShopBox", "Ad_ShopRefresh", "Ad_Relax",
              "Ad_Luckygift_Map", "Ad_FreeGift", "freeGift", "Ad_Gem", "Ad_ItemRecharge", "Ad_Bubble",
              "Ad_Luckygift_Bubble", "MilestoneX2", "LevelUpx2", "Ad_EnergyChest", "Ad_EnergyChest_2_22"]


def ads_settings(cls):
    quota = {"Ad_Relax": 20, "freeGift": 10, "Ad_FreeGift": 10}
    cooldown = {"Ad_Relax": 60, "remove_interstitial": 3600, "Ad_EnergyChest": 0, "Ad_EnergyChest_2_22": 0}
    out = []
    for name in PLACEMENTS:
        q = quota.get(name, 5) + (2 if cls >= 4 else 0)
        c = cooldown.get(name, 120 if cls < 4 else 60)
        out.append({"adsName": name, "adsQuota": q, "adsCooldown": c})
    return {"adsSettings": out}


def full_condition(cls):
    if cls == 0 or cls >= 4:  # no interstitials for new and paying players
        return {"Task_ID": "0_1_1", "ToMapCount": 1000, "DoneTaskCount": 1000, "DoneLevelCount": 1000,
                "DecorCount": 1000, "TimeCheck": 300}
    return {"Task_ID": "0_1_1", "ToMapCount": 5 - cls, "DoneTaskCount": 1000, "DoneLevelCount": 3 - cls // 2,
            "DecorCount": 4 - cls, "TimeCheck": 300 - 60 * cls}


player_classify = {"moneyThreshold": [0.99, 9.99, 19.99], "LevelThresholds": [7, 15, 21],
                   "adsSettingsCollection": [ads_settings(c) for c in range(7)],
                   "adsFullConditions": [full_condition(c) for c in range(7)], "LevelBannerAds": 8}

PRODUCT = "marrowick.merge.ondrel."
packs = []


def pack(pid, price, name, items, life=0):
    packs.append({"PackID": pid, "Price": price, "PackName": name, "Items": items, "packLifeTime": life})


for n, (price, coins) in enumerate(((0.99, 500), (4.99, 2800), (9.99, 6000), (19.99, 13000)), start=1):
    pack(f"{PRODUCT}coinpack{n}", price, f"Coin pack {n}", [kv("Coin", coins)])
for n, (price, gems) in enumerate(((0.99, 60), (4.99, 330), (9.99, 700), (19.99, 1500), (49.99, 4000),
                                   (99.99, 8500)), start=1):
    pack(f"{PRODUCT}gempack{n}", price, f"Gem pack {n}", [kv("Gem", gems)])
for n, (price, energy) in enumerate(((0.99, 100), (1.99, 220), (4.99, 600), (9.99, 1300)), start=1):
    pack(f"{PRODUCT}energypack{n}", price, f"Energy pack {n}", [kv("Energy", energy)])
for n in range(1, 5):
    pack(f"{PRODUCT}inventorypack{n}", round(1.99 * n, 2), f"Inventory pack {n}",
         [kv("211_4_1", n), kv("Gem", 20 * n)], 3600)
for n in range(1, 6):
    pack(f"{PRODUCT}itempack{n}", [0.99, 1.99, 4.99, 9.99, 19.99][n - 1], f"Item pack {n}",
         [kv(chain_id(2, 1, min(n + 2, 8)), 1), kv(chain_id(3, 1, min(n + 2, 8)), 1), kv("Gem", 10 * n)], 1800)
for n in range(1, 4):
    pack(f"{PRODUCT}progresspack{n}", [2.99, 4.99, 9.99][n - 1], f"Progress pack {n}",
         [kv("Coin", 1000 * n), kv("Gem", 50 * n), kv("210_4_" + str(n), 1)], 86400)
pack(f"{PRODUCT}dailypack1", 1.99, "Daily pack", [kv("Gem", 50), kv("Energy", 100), kv("23_6_1", 1)])
pack("marrowick.merge.quillfen.newstarter1", 1.99, "Starter pack",
     [kv("Gem", 100), kv("Coin", 1000), kv("Energy", 100), kv("107_6_1", 1)], 172800)
pack("marrowick.merge.quillfen.newstarter2", 4.99, "Big starter pack",
     [kv("Gem", 300), kv("Coin", 3000), kv("210_4_3", 1), kv("211_4_1", 2)], 172800)
iap_config = {"packs": packs, "ItemOfferCooldown": 1800, "InventoryOfferCooldown": 3600}
progress_pack_config = [kv(5, f"{PRODUCT}progresspack1"), kv(9, f"{PRODUCT}progresspack2"),
                        kv(13, f"{PRODUCT}progresspack3")]

relax_steps = [("Coin", 20), ("Energy", 10), ("Gem", 2), ("202_4_2", 1), ("Coin", 50), ("Energy", 20),
               ("Gem", 5), ("23_6_1", 1), ("Coin", 100), ("Energy", 30), ("Gem", 8), ("107_6_1", 1),
               ("Coin", 150), ("Energy", 40), ("Gem", 10), ("210_4_1", 1), ("Coin", 200), ("Energy", 50),
               ("Gem", 15), ("210_4_2", 1)]
relax_corner = {"packs": [{"PackID": f"relax_{n}", "Price": 0, "PackName": f"Relax step {n}",
                           "Items": [kv(k, v)], "packLifeTime": 0} for n, (k, v) in enumerate(relax_steps, start=1)],
                "ItemOfferCooldown": 0, "InventoryOfferCooldown": 0}

free_gift = {"LevelThresholds": [7, 9], "IAPThresholds": [5.99], "FreeGifts": []}
for gtype in range(5):
    scale = 1 + gtype
    free_gift["FreeGifts"].append({"Type": gtype, "Items": [
        {"Reward": kv("Coin", 50 * scale), "Description": "free_gift_coin", "Progress": 1, "Quota": 3},
        {"Reward": kv("Energy", 20 * scale), "Description": "free_gift_energy", "Progress": 2, "Quota": 2},
        {"Reward": kv("Gem", 5 * scale), "Description": "free_gift_gem", "Progress": 3, "Quota": 1},
        {"Reward": kv("23_6_1" if gtype < 3 else "107_6_1", 1), "Description": "free_gift_chest", "Progress": 4,
         "Quota": 1},
    ]})

daily_missions = [
    {"ID": 1, "Rewards": [kv("Energy", 10)], "Count": 1},
    {"ID": 2, "Rewards": [kv("Gem", 2)], "Count": 1},
    {"ID": 3, "Rewards": [kv("Coin", 5)], "Count": 50},
    {"ID": 4, "Rewards": [kv("Energy", 15)], "Count": 40},
    {"ID": 5, "Rewards": [kv("Coin", 10)], "Count": 5},
    {"ID": 6, "Rewards": [kv("Gem", 3)], "Count": 1},
    {"ID": 7, "Rewards": [kv("Energy", 10)], "Count": 2},
    {"ID": 8, "Rewards": [kv("Coin", 8)], "Count": 1},
    {"ID": 9, "Rewards": [kv("Gem", 5)], "Count": 1},
    {"ID": 10, "Rewards": [kv("Energy", 20)], "Count": 2},
]

collectible_data = {"collectibles": [{"id": 1000000, "amount": 100}, {"id": 2000000, "amount": 10},
                                     {"id": 3000000, "amount": 100}, {"id": 4000000, "amount": 0}]}
buy_slot = [10 + 5 * i for i in range(40)]

liveops_config = {"Ranking": True, "Collect": True, "Achievement": True, "Rush": True}
event_collect = {"SpawnPercent": 10.0, "MergePercent": 5.0, "RewardThresholds": [
    {"Point": 20, "Rewards": [kv("Coin", 100)]},
    {"Point": 40, "Rewards": [kv("Energy", 50)]},
    {"Point": 60, "Rewards": [kv("Gem", 20)]},
    {"Point": 100, "Rewards": [kv("107_6_1", 1)]},
    {"Point": 150, "Rewards": [kv("Gem", 50), kv("210_4_3", 1), kv("Coin", 500)]},
]}
event_achievement = {"Missions": [{"ID": i, "Count": c, "Reward": r} for i, c, r in (
    (1, 30, 10), (2, 100, 25), (3, 30, 10), (4, 100, 25), (5, 5, 15), (6, 15, 30), (7, 2, 10), (8, 6, 25))],
    "RewardThresholds": [{"Point": 20, "Rewards": [kv("Coin", 150)]},
                         {"Point": 50, "Rewards": [kv("Energy", 60)]},
                         {"Point": 100, "Rewards": [kv("Gem", 30)]},
                         {"Point": 150, "Rewards": [kv("Gem", 60), kv("107_6_1", 1), kv("210_4_2", 1)]}]}

# ----------------------------------------------------------------------------------------------
# Write everything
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
write("DailyTask", daily)
write("Milestones_Data", milestones)
write("DiscoveryList", discovery_list)
write("DiscoveryRewards", discovery_rewards)
write("free_gift_data", free_gift)
write("Shop_Item_Config", shop_items)
write("Player_Classify_Data", player_classify)
write("test_ids", {"ids": []})
write("Liveops/liveops_config", liveops_config)
write("Liveops/event_collect_config", event_collect)
write("Liveops/event_achievement_config", event_achievement)
write("collectible_data", collectible_data)
write("Buy_Slot", buy_slot)
write("DailyMissions", daily_missions)
write("relax_corner", relax_corner)
write("decoration_data", {"decorationsCollection": decorations})
write("IAP_Config", iap_config)
write("ProgressPackConfig", progress_pack_config)
print(f"wrote {len(ITEMS)} items, {len(tasks)} orders, {len(levels)} levels into {OUT}")
