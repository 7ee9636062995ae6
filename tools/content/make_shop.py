#!/usr/bin/env python3
"""Writes data/templates/ShopPanel.json: the shop's three tabs with their offers.

The layout lives here so that the offers (which supply in which block, prices, amounts, product
ids) read as one table; run it again after changing them:  python3 tools/content/make_shop.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "templates", "ShopPanel.json")

BROWN = "#5A3A1A"
CREAM = "#FFF4E0"
CARD = "#F5E6CC"
GREEN = "#43A047"
ORANGE = "#F0932B"
PURPLE = "#8E44AD"
BLUE = "#2E86DE"
GREY = "#9E9E9E"
RED = "#D9534F"

MIN_FONT = 28  # 14 px on a 540 x 960 screen
P = ""  # paths start at the template's root ("" is the root itself)


def node(name, pos=None, size=None, components=None, children=None, active=True, stretch=False, rect=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    r = dict(rect or {})
    if stretch:
        r["stretch"] = True
    if pos is not None:
        r["pos"] = list(pos)
    if size is not None:
        r["size"] = list(size)
    if r:
        n["rect"] = r
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(color, sprite=None, raycast=False, sliced=False, aspect=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size=30, color=BROWN, align="MiddleCenter", bold=True):
    size = max(size, MIN_FONT)
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False, "font": "DejaVuSans-Bold" if bold else "DejaVuSans"}


def label(name, value, pos=(0, 0), size=(200, 50), font=30, color=BROWN, align="MiddleCenter", active=True):
    return node(name, pos, size, [text(value, font, color, align)], active=active)


def button(name, pos, size, color, call, caption="", font=30, active=True, children=None, sprite="button"):
    kids = []
    if caption is not None:
        kids.append(label("Label", caption, (0, 0), (size[0] - 16, size[1] - 8), font, "#FFFFFF"))
    kids += children or []
    return node(name, pos, size, [image(color, sprite, True, sprite in ("button", "panel")),
                                  {"type": "Button", "onClick": [{"target": call[0], "call": call[1]}]},
                                  {"type": "ButtonClickAudio", "clip": "sfx_button_click"}],
                kids, active=active)


def icon(name, sprite, pos=(0, 0), size=(100, 100)):
    return node(name, pos, size, [image("#FFFFFF", sprite, aspect=True)])


def card(name, pos, size, components, children, color=CARD):
    return node(name, pos, size, [image(color, "panel", True, True)] + components, children)


# ---- The gem tab: bundles and gem packs from the store ----

def store_pack(name, path, pos, size, product, sprite, amount):
    return card(name, pos, size, [{"type": "PackController", "packId": product, "rewardPanelTemplate": "RewardPanel"}], [
        icon("Icon", sprite, (0, 50), (130, 130)),
        label("Amount", amount, (0, -40), (size[0] - 20, 50), 36),
        button("Buy", (0, -size[1] / 2 + 50), (size[0] - 50, 72), GREEN, (path, "PackController.OnClickPurchase"), None,
               children=[node("Price", None, None, [text("", 30, "#FFFFFF"), {"type": "PriceLabel", "productId": product}],
                              stretch=True)])
        | {"components": [image(GREEN, "button", True, True),
                          {"type": "StorePurchaseButton", "productId": product},
                          {"type": "Button", "onClick": [{"target": path, "call": "PackController.OnClickPurchase"}]},
                          {"type": "ButtonClickAudio", "clip": "sfx_button_click"}]},
    ])


GEM_PACKS = [("GemPack1", "marrowick.merge.ondrel.gempack1", "60"), ("GemPack2", "marrowick.merge.ondrel.gempack2", "330"),
             ("GemPack3", "marrowick.merge.ondrel.gempack3", "700"), ("GemPack4", "marrowick.merge.ondrel.gempack4", "1500"),
             ("GemPack5", "marrowick.merge.ondrel.gempack5", "4000"), ("GemPack6", "marrowick.merge.ondrel.gempack6", "8500")]
# One bundle per level band: up to 13, 14 to 31, from 32.
BUNDLES = [("Bundle0", "marrowick.merge.ondrel.itempack2", "Kitchen bundle"),
           ("Bundle1", "marrowick.merge.ondrel.itempack3", "Chef's bundle"),
           ("Bundle2", "marrowick.merge.ondrel.itempack4", "Master bundle")]


def gems_tab():
    base = P + "Content/GemsShop/View/Viewport/Content/"
    bundles = []
    for name, product, title in BUNDLES:
        path = base + "Bundles/" + name
        bundles.append(card(name, (0, 0), (1000, 250),
                            [{"type": "PackController", "packId": product, "rewardPanelTemplate": "RewardPanel"}], [
            label("Title", title, (-220, 60), (520, 60), 40),
            label("Contents", "Items and gems", (-220, 0), (520, 50), 28, "#8A6A4A"),
            icon("Icon", "icon_Gem", (260, 20), (150, 150)),
            node("Buy", (-220, -70), (300, 72), [image(GREEN, "button", True, True),
                                                 {"type": "StorePurchaseButton", "productId": product},
                                                 {"type": "Button", "onClick": [{"target": path, "call": "PackController.OnClickPurchase"}]},
                                                 {"type": "ButtonClickAudio", "clip": "sfx_button_click"}],
                 [node("Price", None, None, [text("", 30, "#FFFFFF"), {"type": "PriceLabel", "productId": product}], stretch=True)]),
        ], color="#FFE0B2"))
    packs = []
    for i, (name, product, amount) in enumerate(GEM_PACKS):
        x = -340 + (i % 3) * 340
        y = 180 - (i // 3) * 360
        packs.append(store_pack(name, base + "Packs/" + name, (x, y), (320, 340), product, "icon_Gem", amount))
    content = node("Content", None, None, [
        {"type": "VerticalLayoutGroup", "spacing": 24, "childAlignment": "UpperCenter", "childControlWidth": False,
         "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False,
         "padding": [20, 20, 20, 20]},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], [
        node("BundlesTitle", None, (1000, 60), [text("Bundles", 40)]),
        node("Bundles", None, (1000, 250), None, bundles),
        node("PacksTitle", None, (1000, 60), [text("Gems", 40)]),
        node("Packs", None, (1000, 720), None, packs),
    ], rect={"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "pos": [0, 0], "size": [1040, 1200]})
    view = node("View", None, None, [image("#00000000", raycast=True),
                                     {"type": "ScrollRect", "content": P + "Content/GemsShop/View/Viewport/Content",
                                      "viewport": P + "Content/GemsShop/View/Viewport", "horizontal": False,
                                      "vertical": True, "movementType": "Clamped"}],
                [node("Viewport", None, None, [{"type": "RectMask2D"}], [content], stretch=True)], stretch=True)
    return node("GemsShop", None, None, None, [view], stretch=True)


# ---- The coin tab: daily supplies, advert offers, boxes, cash and coin packs ----

def supply(name, path, pos, key, item, kind, price=0, dot=False):
    """kind: free, coin, ad or piggy."""
    comp = {"type": "DailyOfferElement", "adsName": key, "itemId": item, "claimBtn": path + "/Claim",
            "disableBtn": path + "/Claimed", "countDownText": path + "/Left", "rewardPanelTemplate": "RewardPanel"}
    caption = {"free": "Free", "coin": str(price), "ad": "Watch", "piggy": ""}[kind]
    call = {"free": "DailyOfferElement.OnClickFreeBtn", "coin": "DailyOfferElement.OnClickCoinBtn",
            "ad": "DailyOfferElement.ClickWatchAd", "piggy": "DailyOfferElement.OnClickCoinBtn"}[kind]
    color = {"free": GREEN, "coin": ORANGE, "ad": BLUE, "piggy": ORANGE}[kind]
    kids = [
        icon("Icon", "icon_" + item, (0, 45), (130, 130)),
        node("Info", (110, 110), (60, 60), [image("#FFFFFF00", raycast=True),
                                            {"type": "Button", "onClick": [{"target": path, "call": "DailyOfferElement.OnClickInfoBtn"}]}],
             [label("I", "i", (0, 0), (50, 50), 34, "#8A6A4A")]),
        label("Left", "1 left", (0, -45), (280, 40), 26, "#8A6A4A"),
    ]
    claim_children = []
    if kind == "coin":
        comp["coinCost"] = price
    if kind == "piggy":
        comp["piggyCostTxt"] = path + "/Claim/Label"
        comp["piggyCostTxtDisable"] = path + "/Claimed/Label"
    if kind == "ad":
        comp["isAdsReward"] = True
        comp["gemBtn"] = path + "/GemBtn"
        kids.append(button("GemBtn", (0, -110), (240, 70), PURPLE, (path, "DailyOfferElement.OnBtnGemClick"), "10 gems",
                           active=False))
    kids.append(button("Claim", (0, -110), (240, 70), color, (path, call), caption, children=claim_children))
    kids.append(node("Claimed", (0, -110), (240, 70), [image(GREY, "button", False, True)],
                     [label("Label", "Claimed", (0, 0), (230, 60), 28, "#FFFFFF")], active=False))
    if dot:
        kids.append(node("Dot", (-120, 130), (40, 40), [image(RED, "circle")]))
    return card(name, pos, (300, 300), [comp], kids)


def supply_blocks():
    base = P + "Content/CoinShop/Supplies/"
    b0 = base + "DailySupplies0/"
    b1 = base + "DailySupplies1/"
    b2 = base + "DailySupplies2/"
    blocks = [
        node("DailySupplies0", None, None, None, [
            supply("Free", b0 + "Free", (-330, 0), "Get_Free", "202_4_1", "free", dot=True),
            supply("Coins", b0 + "Coins", (0, 0), "Coin_Supply", "204_4_2", "coin", 150),
            supply("Piggy", b0 + "Piggy", (330, 0), "Piggy_Supply", "205_7_1", "piggy"),
        ], stretch=True),
        node("DailySupplies1", None, None, None, [
            supply("Free", b1 + "Free", (-330, 0), "Get_Free", "202_4_2", "free", dot=True),
            node("DailySupplies1_21", None, None, None, [
                supply("Chest", b1 + "DailySupplies1_21/Chest", (0, 0), "Ad_EnergyChest", "23_6_1", "ad")], stretch=True),
            node("DailySupplies1_22", None, None, None, [
                supply("Coins", b1 + "DailySupplies1_22/Coins", (0, 0), "Coin_Supply_2", "206_4_1", "coin", 200)],
                 stretch=True, active=False),
            supply("Piggy", b1 + "Piggy", (330, 0), "Piggy_Supply", "205_7_1", "piggy"),
        ], stretch=True, active=False),
        node("DailySupplies2", None, None, None, [
            supply("Free", b2 + "Free", (-330, 0), "Get_Free", "202_4_3", "free", dot=True),
            node("DailySupplies2_21", None, None, None, [
                supply("Chest", b2 + "DailySupplies2_21/Chest", (0, 0), "Ad_EnergyChest", "23_6_1", "ad")], stretch=True),
            node("DailySupplies2_22", None, None, None, [
                supply("Chest2", b2 + "DailySupplies2_22/Chest2", (0, 0), "Ad_EnergyChest_2_22", "107_6_1", "ad")],
                 stretch=True, active=False),
            node("DailySupplies2_23", None, None, None, [
                supply("Coins", b2 + "DailySupplies2_23/Coins", (0, 0), "Coin_Supply_3", "204_4_3", "coin", 300)],
                 stretch=True, active=False),
            supply("Piggy", b2 + "Piggy", (330, 0), "Piggy_Supply", "205_7_1", "piggy"),
        ], stretch=True, active=False),
    ]
    return node("Supplies", (0, 500), (1040, 320), None, [label("Title", "Daily supplies", (0, 185), (600, 50), 36)] + blocks)


def ad_offer(name, path, pos, placement, item, low, high, sprite):
    comp = {"type": "GemCoinShopElement", "rewardValueMin": low, "rewardValueMax": high, "adsName": placement,
            "itemId": item, "watchAdsBtn": path + "/Watch", "waitBtn": path + "/Wait",
            "freeQuotaObject": path + "/Quota", "freeQuotaLeft": path + "/Quota/Label",
"countDownText": path + "/Wait/Label",
            "rewardValueText": path + "/Amount", "rewardPanelTemplate": "RewardPanel"}
    return card(name, pos, (240, 300), [comp], [
        icon("Icon", sprite, (0, 60), (110, 110)),
        label("Amount", "", (0, -15), (220, 50), 36),
        node("Quota", (0, 120), (200, 36), None, [label("Label", "", (0, 0), (200, 36), 22, "#8A6A4A")]),
        button("Watch", (0, -95), (200, 70), BLUE, (path, "GemCoinShopElement.ClickWatchAd"), "Watch"),
        node("Wait", (0, -95), (200, 70), [image(GREY, "button", False, True)],
             [label("Label", "", (0, 0), (190, 60), 26, "#FFFFFF")], active=False),
    ])


def box(name, path, pos, box_id):
    return card(name, pos, (240, 300), [{"type": "BoxesShopElement", "boxId": box_id, "costText": path + "/Buy/Label",
                                         "rewardPanelTemplate": "RewardPanel"}], [
        icon("Icon", "icon_" + box_id, (0, 40), (140, 140)),
        button("Buy", (0, -95), (200, 70), ORANGE, (path, "BoxesShopElement.OnClickPurchaseBtn"), ""),
    ])


def cash_pack(name, path, pos, gems, coins):
    return card(name, pos, (490, 170), [{"type": "CashPackController", "reward": coins, "cost": gems, "icon": path + "/Icon"}], [
        icon("Icon", "icon_gold", (-170, 0), (100, 100)),
        label("Amount", str(coins), (-40, 0), (160, 60), 36),
        button("Buy", (140, 0), (180, 70), PURPLE, (path, "CashPackController.OnBtnBuyClick"), str(gems) + " gems", 26),
    ])


COIN_PACKS = [("CoinPack1", "marrowick.merge.ondrel.coinpack1", "500"), ("CoinPack2", "marrowick.merge.ondrel.coinpack2", "2800"),
              ("CoinPack3", "marrowick.merge.ondrel.coinpack3", "6000"), ("CoinPack4", "marrowick.merge.ondrel.coinpack4", "13000")]


def coins_tab():
    base = P + "Content/CoinShop/"
    offers = node("Offers", (0, 170), (1040, 300), None, [
        ad_offer("AdGems", base + "Offers/AdGems", (-390, 0), "Ad_Gem", "Gem", 5, 11, "icon_Gem"),
        ad_offer("AdCoins", base + "Offers/AdCoins", (-130, 0), "Ad_Coin", "Coin", 50, 151, "icon_gold"),
        box("Box1", base + "Offers/Box1", (130, 0), "23_6_1"),
        box("Box2", base + "Offers/Box2", (390, 0), "107_6_1"),
    ])
    cash = node("Cash", (-0, -90), (1040, 170), None, [
        cash_pack("Cash1", base + "Cash/Cash1", (-260, 0), 20, 500),
        cash_pack("Cash2", base + "Cash/Cash2", (260, 0), 100, 2800),
    ])
    packs = node("Packs", (0, -400), (1040, 300), None, [
        store_pack(name, base + "Packs/" + name, (-390 + i * 260, 0), (240, 300), product, "icon_gold", amount)
        for i, (name, product, amount) in enumerate(COIN_PACKS)])
    return node("CoinShop", None, None, None, [supply_blocks(), offers, cash, packs], stretch=True, active=False)


# ---- The item tab: the shelf ----

def slot(i, path, pos):
    currency = [2, 1, 1, 0, 0, 0][i]
    ads = "Ad_FreeItem" if currency == 2 else ""
    comp = {"type": "ItemFreebiesElement", "slot": i, "adsName": ads, "itemIcon": path + "/Icon",
            "amountLeft": path + "/Limit/Label", "boxLimit": path + "/Limit", "countDownText": path + "/AdWait/Label",
            "coinPriceText": path + "/BuyCoin/Label", "gemPriceText": path + "/BuyGem/Label",
            "purchaseBtns": [path + "/BuyCoin", path + "/BuyGem", path + "/AdBuy", path + "/AdWait"],
            "iconPurchaseBtns": [path + "/BuyCoin/Coin", path + "/BuyGem/Gem", path + "/AdBuy/Video", path + "/AdWait"],
            "rewardPanelTemplate": "RewardPanel"}
    return card("Slot%d" % i, pos, (320, 400), [comp], [
        icon("Icon", "", (0, 60), (170, 170)),
        node("Info", (125, 165), (60, 60), [image("#FFFFFF00", raycast=True),
                                            {"type": "Button", "onClick": [{"target": path, "call": "ItemFreebiesElement.OnClickInfoBtn"}]}],
             [label("I", "i", (0, 0), (50, 50), 34, "#8A6A4A")]),
        node("Limit", (0, -60), (200, 44), [image("#FFFFFF", "panel", False, True)],
             [label("Label", "", (0, 0), (190, 40), 26)]),
        button("BuyCoin", (0, -140), (250, 76), ORANGE, (path, "ItemFreebiesElement.OnClickPurchaseBtn"), "", 32,
               children=[icon("Coin", "icon_gold", (-90, 0), (50, 50))], active=False),
        button("BuyGem", (0, -140), (250, 76), PURPLE, (path, "ItemFreebiesElement.OnClickPurchaseBtn"), "", 32,
               children=[icon("Gem", "icon_Gem", (-90, 0), (50, 50))], active=False),
        button("AdBuy", (0, -140), (250, 76), BLUE, (path, "ItemFreebiesElement.ClickWatchAd"), "Free",
               children=[icon("Video", "circle", (-90, 0), (40, 40))], active=False),
        node("AdWait", (0, -140), (250, 76), [image(GREY, "button", False, True)],
             [label("Label", "", (0, 0), (240, 60), 28, "#FFFFFF")], active=False),
    ])


def items_tab():
    base = P + "Content/ItemsShop/Shelf/"
    slots = [slot(i, base + "Slot%d" % i, (-340 + (i % 3) * 340, 250 - (i // 3) * 430)) for i in range(6)]
    shelf_comp = {"type": "ItemFreebiesController", "adsName": "Ad_ShopRefresh",
                  "itemElements": [base + "Slot%d" % i for i in range(6)],
                  "watchAdsBtn": base + "Refresh/Video", "adsCountDownText": base + "Refresh/Video/Wait",
                  "getFreeText": base + "Refresh/Video/Free", "refreshQuotaLeft": base + "Refresh/Video/Quota",
                  "refreshtxtLeft": base + "Refresh/Video/Wait", "WatchAdsImage": base + "Refresh/Video/Icon"}
    refresh = node("Refresh", (0, -480), (1040, 110), None, [
        button("Gems", (-230, 0), (380, 90), PURPLE, (P + "Content/ItemsShop/Shelf", "ItemFreebiesController.OnClickRefreshItemList"),
               "Refresh: 20 gems", 28),
        button("Video", (230, 0), (380, 90), BLUE, (P + "Content/ItemsShop/Shelf", "ItemFreebiesController.ClickWatchAd"), None,
               children=[label("Free", "Refresh: watch", (20, 0), (300, 60), 28, "#FFFFFF"),
                         label("Wait", "", (20, 0), (300, 60), 28, "#FFFFFF", active=False),
                         label("Quota", "", (160, 30), (60, 30), 20, "#FFFFFF"),
                         icon("Icon", "circle", (-160, 0), (40, 40))], active=False),
    ])
    shelf = node("Shelf", None, None, [shelf_comp], [
        label("Title", "Item shelf", (0, 610), (600, 60), 40),
        label("Hint", "New items at noon and midnight", (0, 555), (800, 40), 26, "#8A6A4A"),
    ] + slots + [refresh], stretch=True)
    return node("ItemsShop", None, None, None, [shelf], stretch=True, active=False)


# ---- The frame: counters, countdown, tabs, close ----

def counter(name, pos, sprite, path):
    return node(name, pos, (280, 80), [image("#00000033", "panel", False, True)], [
        icon("Icon", sprite, (-100, 0), (70, 70)),
        label("Value", "0", (30, 0), (190, 60), 34, "#FFFFFF"),
    ])


def tab(name, x, caption, method):
    path = P + "Tabs/" + name
    return node(name, (x, 0), (340, 130), [image("#00000000", raycast=True),
                                           {"type": "Button", "onClick": [{"target": P.rstrip("/"), "call": "ShopPanelController." + method}]},
                                           {"type": "ButtonClickAudio", "clip": "sfx_button_click"}], [
        node("Off", None, None, [image("#C8A27A", "panel", False, True)], [label("Label", caption, (0, 0), (320, 60), 34, "#FFF4E0")],
             stretch=True),
        node("On", None, None, [image(ORANGE, "panel", False, True)], [label("Label", caption, (0, 0), (320, 60), 38, "#FFFFFF")],
             stretch=True, active=False),
    ])


def panel():
    h = P + "Header/"
    t = P + "Tabs/"
    controller = {
        "type": "ShopPanelController",
        "DailySupplies0": P + "Content/CoinShop/Supplies/DailySupplies0",
        "DailySupplies1": P + "Content/CoinShop/Supplies/DailySupplies1",
        "DailySupplies2": P + "Content/CoinShop/Supplies/DailySupplies2",
        "DailySupplies1_21": P + "Content/CoinShop/Supplies/DailySupplies1/DailySupplies1_21",
        "DailySupplies1_22": P + "Content/CoinShop/Supplies/DailySupplies1/DailySupplies1_22",
        "DailySupplies2_21": P + "Content/CoinShop/Supplies/DailySupplies2/DailySupplies2_21",
        "DailySupplies2_22": P + "Content/CoinShop/Supplies/DailySupplies2/DailySupplies2_22",
        "DailySupplies2_23": P + "Content/CoinShop/Supplies/DailySupplies2/DailySupplies2_23",
        "verticalScrollbar": P + "Content/GemsShop/View",
        "shopElements": [P + "Content/GemsShop", P + "Content/CoinShop", P + "Content/ItemsShop"],
        "tab1Off": t + "TabGems/Off", "tab1On": t + "TabGems/On",
        "tab2Off": t + "TabCoins/Off", "tab2On": t + "TabCoins/On",
        "tab3Off": t + "TabItems/Off", "tab3On": t + "TabItems/On",
        "bundlePacks": [P + "Content/GemsShop/View/Viewport/Content/Bundles/" + b[0] for b in BUNDLES],
        "pigNotification": [P + "Content/CoinShop/Supplies/DailySupplies%d/Free/Dot" % i for i in range(3)]
                           + [t + "TabCoins/Dot"],
        "rubyText": h + "Gems/Value", "coinText": h + "Coins/Value", "energyText": h + "Energy/Value",
        "txtDailyCountdown": h + "Countdown", "txtDailyCountdown2": P + "Content/CoinShop/Supplies/Countdown",
        "tfRuby": h + "Gems/Icon", "tfCoin": h + "Coins/Icon", "tfEnergy": h + "Energy/Icon",
        "goUnlimitedEnery": h + "Energy/Unlimited", "txtUnlimitedEneryTime": h + "Energy/Unlimited/Label",
    }
    header = node("Header", (0, 850), (1080, 220), [image("#BC9072")], [
        counter("Coins", (-380, 40), "icon_gold", h + "Coins"),
        counter("Gems", (-80, 40), "icon_Gem", h + "Gems"),
        node("Energy", (220, 40), (280, 80), [image("#00000033", "panel", False, True)], [
            icon("Icon", "icon_Energy", (-100, 0), (70, 70)),
            label("Value", "0", (30, 0), (190, 60), 34, "#FFFFFF"),
            node("Unlimited", (0, -60), (260, 40), [image(GREEN, "panel", False, True)],
                 [label("Label", "", (0, 0), (250, 36), 24, "#FFFFFF")], active=False),
        ]),
        button("Close", (465, 40), (100, 100), RED, (P.rstrip("/"), "ShopPanelController.OnClickClose"), "X", 44,
               sprite="circle"),
        label("Title", "Shop", (-300, -60), (400, 60), 44, "#FFFFFF", "MiddleLeft"),
        label("Countdown", "", (300, -60), (360, 50), 34, "#FFFFFF", "MiddleRight"),
        label("CountdownCaption", "New day in", (70, -60), (260, 50), 26, "#FFF4E0", "MiddleRight"),
    ])
    content = node("Content", (0, -60), (1080, 1440), None, [gems_tab(), coins_tab(), items_tab()])
    tabs = node("Tabs", (0, -865), (1080, 150), [image("#8B5E3C")], [
        tab("TabGems", -350, "Gems", "OnTabGems"),
        tab("TabCoins", 0, "Coins", "OnTabCoins"),
        tab("TabItems", 350, "Items", "OnTabItems"),
    ])
    tabs["children"][1]["children"].append(node("Dot", (140, 45), (40, 40), [image(RED, "circle")]))
    # The supply block's copy of the countdown.
    content["children"][1]["children"][0]["children"].append(
        label("Countdown", "", (360, 185), (260, 40), 26, "#8A6A4A", "MiddleRight"))
    return {
        "name": "ShopPanel",
        "components": [
            {"type": "Canvas", "sortingOrder": 140},
            {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
            {"type": "CanvasDynamicAdjust"},
            {"type": "ForceCanvasRatio"},
            {"type": "GraphicRaycaster"},
            controller,
            {"type": "Animator", "clips": {
                "Appear": {"length": 0.2, "keys": [{"t": 0, "alpha": 0}, {"t": 0.2, "alpha": 1}]},
                "Disappear": {"length": 0.2, "keys": [{"t": 0, "alpha": 1}, {"t": 0.2, "alpha": 0}]}},
             "defaultClip": "Appear"},
            {"type": "CanvasGroup"},
        ],
        "children": [
            node("Background", None, None, [image(CREAM, raycast=True)], stretch=True),
            content, header, tabs,
        ],
    }


def main():
    with open(OUT, "w") as f:
        json.dump(panel(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
