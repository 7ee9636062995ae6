#!/usr/bin/env python3
"""Writes the offer panels around the shop into data/templates/: the energy panel and its first-free
tutorial, the exchange panel, the starter, progress, inventory and item pack panels with their small
views, the daily pack panel and the remove-ads panel and prompt.

The contents of every store pack come from data/config/IAP_Config, so a pack panel always lists
what its product grants; run it again after changing the catalog:  python3 tools/content/make_offers.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shop import (BROWN, CARD, CREAM, GREEN, GREY, ORANGE, PURPLE, BLUE, RED,  # noqa: E402
                       node, image, text, label, button, icon)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATES = os.path.join(ROOT, "data", "templates")
CATALOG = {p["PackID"]: p for p in json.load(open(os.path.join(ROOT, "data", "config", "IAP_Config")))["packs"]}

ENERGY_PACKS = ["marrowick.merge.ondrel.energypack1", "marrowick.merge.ondrel.energypack2",
                "marrowick.merge.ondrel.energypack3", "marrowick.merge.ondrel.energypack4"]
STARTER = ["marrowick.merge.quillfen.newstarter1", "marrowick.merge.quillfen.newstarter2"]
STARTER_SALE = [75, 90]
PROGRESS = [kv["Value"] for kv in json.load(open(os.path.join(ROOT, "data", "config", "ProgressPackConfig")))]
INVENTORY = ["marrowick.merge.ondrel.inventorypack%d" % i for i in range(1, 5)]
ITEM_TIERS = ["marrowick.merge.ondrel.itempack%d" % i for i in range(1, 6)]
BOARD1_TIERS = ["marrowick.merge.ondrel.boardpack%d" % i for i in range(1, 6)]
DAILY_POOLS = [
    ["dailypack_gems", "dailypack_sale_coins", "dailypack_energy", "dailypack_chest", "dailypack_sale_energy",
     "dailypack_golden"],
    ["dailypack_coins", "dailypack_sale_gems", "dailypack_timeskip", "dailypack_energy2", "dailypack_sale_chest",
     "dailypack_bundle"],
    ["dailypack_mixed", "dailypack_gems2", "dailypack_coins2", "dailypack_chest2", "dailypack_energy3",
     "dailypack_golden2"],
]


def popup(name, sorting, controller, card_size, children, card_color=CREAM):
    """A centred card over a dimmed screen, with its appear and disappear clips."""
    comps = [{"type": "Canvas", "sortingOrder": sorting},
             {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
             {"type": "CanvasDynamicAdjust"}, {"type": "ForceCanvasRatio"}, {"type": "GraphicRaycaster"}]
    comps += controller
    comps += [{"type": "Animator", "clips": {
        "Appear": {"length": 0.2, "keys": [{"t": 0, "alpha": 0}, {"t": 0.2, "alpha": 1}]},
        "Disappear": {"length": 0.2, "keys": [{"t": 0, "alpha": 1}, {"t": 0.2, "alpha": 0}]}},
        "defaultClip": "Appear"}, {"type": "CanvasGroup"}]
    return {"name": name, "components": comps, "children": [
        node("Dim", None, None, [image("#000000A0", raycast=True)], stretch=True),
        node("Card", (0, 0), card_size, [image(card_color, "panel", True, True)], children),
    ]}


def close_button(card_size, call):
    return button("Close", (card_size[0] / 2 - 60, card_size[1] / 2 - 60), (100, 100), RED, ("", call), "X", 44,
                  sprite="circle")


def reward_icon(key):
    return {"Coin": "icon_gold", "Gem": "icon_Gem", "Energy": "icon_Energy"}.get(key, "icon_" + key)


def contents_row(product, y, width, size=120):
    """The icons and amounts of a catalog pack, side by side."""
    items = CATALOG[product]["Items"]
    step = min(220, width // max(1, len(items)))
    x0 = -step * (len(items) - 1) / 2
    kids = []
    for i, kv in enumerate(items):
        amount = kv["Value"] if kv["Key"] in ("Coin", "Gem", "Energy") else "x" + kv["Value"]
        kids.append(node("Item%d" % i, (x0 + i * step, 0), (step, size + 60), None, [
            icon("Icon", reward_icon(kv["Key"]), (0, 30), (size, size)),
            label("Amount", amount, (0, -size / 2 - 10), (step, 44), 30),
        ]))
    return node("Contents", (0, y), (width, size + 60), None, kids)


def buy_button(path, product, pos, size=(380, 96), call="PackController.OnClickPurchase"):
    return node("Buy", pos, size, [image(GREEN, "button", True, True),
                                   {"type": "StorePurchaseButton", "productId": product},
                                   {"type": "Button", "onClick": [{"target": path, "call": call}]},
                                   {"type": "ButtonClickAudio", "clip": "sfx_button_click"}],
                [node("Price", None, None, [text("", 34, "#FFFFFF"), {"type": "PriceLabel", "productId": product}],
                      stretch=True)])


# ---- Energy ----

def energy_panel():
    size = (940, 1380)
    c = "Card/"
    row = lambda name, y, kids: node(name, (0, y), (860, 230), [image(CARD, "panel", False, True)], kids)
    gem_row = row("GemRow", 390, [
        icon("Icon", "icon_Energy", (-300, 10), (140, 140)),
        label("Amount", "100", (-150, 10), (160, 60), 44),
        button("FreeBtn", (230, 0), (320, 100), GREEN, ("", "BuyEnergyController.OnBtnFree"), "Free", 38),
        button("GemBtn", (230, 0), (320, 100), PURPLE, ("", "BuyEnergyController.OnBtngemClick"), None, 38,
               children=[icon("Gem", "icon_Gem", (-90, 0), (60, 60)),
                         label("Price", "x10", (30, 0), (200, 80), 38, "#FFFFFF")], active=False),
    ])
    video_row = row("VideoRow", 130, [
        icon("Icon", "icon_Energy", (-300, 10), (140, 140)),
        label("Amount", "20", (-150, 10), (160, 60), 44),
        label("Quota", "", (230, 80), (320, 40), 26, "#8A6A4A"),
        button("Watch", (230, 0), (320, 100), BLUE, ("", "BuyEnergyController.ClickWatchAd"), "Watch", 38),
        node("Wait", (230, 0), (320, 100), [image(GREY, "button", False, True)],
             [label("Label", "", (0, 0), (300, 80), 36, "#FFFFFF")], active=False),
    ])
    packs = []
    for i, product in enumerate(ENERGY_PACKS):
        path = c + "Packs/" + product
        amount = CATALOG[product]["Items"][0]["Value"]
        packs.append(node(product, (0, 0), (860, 230), [image("#FFE0B2", "panel", True, True),
                                                         {"type": "PackController", "packId": product,
                                                          "rewardPanelTemplate": "RewardPanel"}], [
            icon("Icon", "icon_Energy", (-300, 10), (150, 150)),
            label("Amount", amount, (-120, 10), (220, 60), 44),
            buy_button(path, product, (230, 0), (320, 100)),
        ], active=(i == 0)))
    controller = {"type": "BuyEnergyController", "FreeBtn": c + "GemRow/FreeBtn", "GemBtn": c + "GemRow/GemBtn",
                  "txtGem": c + "GemRow/GemBtn/Price", "countDownText": c + "VideoRow/Wait/Label",
                  "freeQuotaLeft": c + "VideoRow/Quota", "watchAdsBtn": c + "VideoRow/Watch",
                  "waitBtn": c + "VideoRow/Wait", "adsName": "Ad_EnergyItem", "rewardPanelTemplate": "RewardPanel",
                  "FirstBuyEnergyTutorialTemplate": "FirstBuyEnergyTutorial",
                  "energyPacks": [c + "Packs/" + p for p in ENERGY_PACKS], "miniPack": c + "MiniPack"}
    return popup("EnergyPanel", 150, [controller], size, [
        label("Title", "Out of energy?", (0, 615), (700, 70), 48),
        label("Hint", "Refill and keep merging", (0, 555), (700, 44), 28, "#8A6A4A"),
        close_button(size, "BuyEnergyController.OnHide"),
        gem_row, video_row,
        node("Packs", (0, -130), (860, 230), None, packs),
        node("MiniPack", (0, -420), (860, 300), None, None),
    ])


def first_energy_tutorial():
    # The free button sits at the card's (230, 390), the card at the screen's centre.
    return {"name": "FirstBuyEnergyTutorial", "components": [
        {"type": "Canvas", "sortingOrder": 160},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "CanvasDynamicAdjust"}, {"type": "ForceCanvasRatio"}, {"type": "GraphicRaycaster"},
        {"type": "FirstBuyEnergyTutorial"}], "children": [
        node("Dim", None, None, [image("#00000070", raycast=True)], stretch=True),
        node("Dialog", (0, 760), (900, 180), [image(CREAM, "panel", False, True)],
             [label("Text", "Your first refill is on the house: tap Free!", (0, 0), (860, 150), 36)]),
        node("Free", (230, 390), (340, 120), [image("#FFFFFF00", raycast=True),
                                              {"type": "Button", "onClick": [{"target": "", "call": "FirstBuyEnergyTutorial.OnClickFree"}]}],
             [node("Ring", None, None, [image("#FFFFFF60", "panel", False, True)], stretch=True)]),
        icon("Hand", "circle", (330, 310), (70, 70)),
    ]}


# ---- Exchange ----

def exchange_panel():
    size = (900, 820)
    c = "Card/"
    slider = node("Slider", (0, -40), (700, 60), [
        {"type": "Slider", "fillRect": c + "Slider/Track/Fill", "handleRect": c + "Slider/Track/Handle",
         "onValueChanged": [{"target": "", "call": "CashExchangeController.OnValueChange"}]}], [
        node("Track", None, None, [image("#D8C3A5", "panel", True, True)], [
            node("Fill", None, None, [image(ORANGE, "panel", False, True)],
                 rect={"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [0, 0]}),
            node("Handle", None, (70, 70), [image("#FFFFFF", "circle", False)],
                 rect={"anchorMin": [0, 0.5], "anchorMax": [0, 0.5]}),
        ], stretch=True),
    ])
    controller = {"type": "CashExchangeController", "BtnConvert": c + "Convert", "BtnConvertGray": c + "ConvertGray",
                  "txtGem": c + "Gems/Value", "txtCash": c + "Coins/Value", "Slider": c + "Slider"}
    return popup("CashExchangePanel", 150, [controller], size, [
        label("Title", "Exchange", (0, 330), (600, 70), 48),
        label("Hint", "25 coins for every gem", (0, 270), (600, 44), 28, "#8A6A4A"),
        close_button(size, "CashExchangeController.OnHide"),
        node("Gems", (-220, 120), (300, 140), [image(CARD, "panel", False, True)], [
            icon("Icon", "icon_Gem", (-80, 0), (100, 100)), label("Value", "1", (50, 0), (160, 70), 44)]),
        label("Arrow", ">", (0, 120), (80, 80), 60),
        node("Coins", (220, 120), (300, 140), [image(CARD, "panel", False, True)], [
            icon("Icon", "icon_gold", (-80, 0), (100, 100)), label("Value", "25", (50, 0), (180, 70), 44)]),
        slider,
        button("Convert", (0, -220), (420, 110), GREEN, ("", "CashExchangeController.OnBtnExchangeClick"), "Exchange", 40),
        node("ConvertGray", (0, -220), (420, 110), [image(GREY, "button", False, True)],
             [label("Label", "Exchange", (0, 0), (400, 90), 40, "#FFFFFF")], active=False),
    ])


# ---- Store pack panels ----

def pack_panel(name, product, title, subtitle, countdown=None, sale=None, item_pack=False):
    size = (940, 980)
    comp = {"type": "PackItemController" if item_pack else "PackController", "packId": product,
            "rewardPanelTemplate": "RewardPanel", "closeAfterPurchase": True}
    call = ("PackItemController" if item_pack else "PackController")
    kids = [
        label("Title", title, (0, 400), (760, 80), 52),
        label("Subtitle", subtitle, (0, 330), (760, 50), 30, "#8A6A4A"),
        close_button(size, call + ".OnClickClose"),
        contents_row(product, 80, 840, 130),
        buy_button("", product, (0, -330), call=call + ".OnClickPurchase"),
    ]
    if sale is not None:
        kids.append(node("Sale", (-340, 300), (170, 170), [image(RED, "circle")],
                         [label("Label", "%d%%\nOff" % sale, (0, 0), (150, 120), 36, "#FFFFFF")]))
    if countdown is not None:
        kids.append(node("Countdown", (0, -170), (500, 70), [image("#00000022", "panel", False, True)], [
            label("Label", "", (0, 0), (480, 60), 34, BROWN),
        ]))
        kids[-1]["components"].append(dict(countdown, coundownText="Card/Countdown/Label"))
    # The pack's component sits on the root, so closing takes the whole panel away.
    return popup(name, 155, [comp], size, kids, "#FFF0D8")


def mini_view(name, title, subtitle, color, shop=False):
    call = "MiniPackView.OnClick"
    return {"name": name, "rect": {"size": [860, 280]}, "components": [image(color, "panel", True, True),
                                                                       {"type": "MiniPackView", "openShop": shop}],
            "children": [
                label("Title", title, (-120, 50), (560, 70), 42, "#FFFFFF"),
                label("Subtitle", subtitle, (-120, -20), (560, 50), 28, "#FFF4E0"),
                button("Open", (280, -10), (240, 96), GREEN, ("", call), "Open", 36),
            ]}


def daily_pack_panel():
    """The day's three offers: every pool's cells, of which the panel shows the day's draw."""
    size = (960, 1500)
    cells = []
    pools = [[], [], []]
    for p, names in enumerate(DAILY_POOLS):
        for n in names:
            path = "Card/Offers/" + n
            product = "marrowick.merge.ondrel." + n
            items = CATALOG.get(product, {}).get("Items", [])
            kids = [label("Title", n.replace("dailypack_", "").replace("_", " ").capitalize(), (-200, 60), (420, 60), 38)]
            for i, kv in enumerate(items[:3]):
                amount = kv["Value"] if kv["Key"] in ("Coin", "Gem", "Energy") else "x" + kv["Value"]
                kids.append(icon("Icon%d" % i, reward_icon(kv["Key"]), (-330 + i * 140, -40), (90, 90)))
                kids.append(label("Amount%d" % i, amount, (-330 + i * 140, -100), (130, 40), 26))
            if "sale" in n:
                kids.append(node("Sale", (330, 80), (110, 60), [image(RED, "panel", False, True)],
                                 [label("Label", "Sale", (0, 0), (100, 50), 28, "#FFFFFF")]))
            kids.append(buy_button(path, product, (260, -40), (300, 96)))
            cells.append(node(n, (0, 0), (880, 300), [image("#FFE0B2", "panel", True, True),
                                                       {"type": "PackController", "packId": product,
                                                        "rewardPanelTemplate": "RewardPanel"},
                                                       {"type": "BoxElement"}], kids, active=False))
            pools[p].append("Card/Offers/" + n)
    offers = node("Offers", (0, -20), (900, 1000), [
        {"type": "VerticalLayoutGroup", "spacing": 30, "childAlignment": "UpperCenter", "childControlWidth": False,
         "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False}], cells)
    controller = {"type": "StarterPackController", "pool1": pools[0], "pool2": pools[1], "pool3": pools[2],
                  "countdownText": "Card/Countdown/Label"}
    panel = popup("DailyPackPanel", 150, [controller, {"type": "DailyPackPanelController"}], size, [
        label("Title", "Daily offers", (0, 660), (700, 80), 52),
        node("Countdown", (0, 585), (520, 60), [image("#00000022", "panel", False, True)],
             [label("Label", "", (0, 0), (500, 56), 32)]),
        close_button(size, "DailyPackPanelController.OnBtnCloseClick"),
        offers,
        button("Shop", (0, -640), (420, 100), ORANGE, ("", "DailyPackPanelController.OnBtnShopClick"), "To the shop", 36),
    ])
    return panel


def remove_ads_panel():
    size = (900, 900)
    controller = {"type": "RemoveAdsPanel", "watchAdsBtn": "Card/Watch", "watchAdsDisableBtn": "Card/WatchOff"}
    return popup("RemoveAdsPanel", 150, [controller], size, [
        label("Title", "A break from adverts", (0, 340), (760, 80), 48),
        label("Text", "Watch one video and play\n30 minutes without adverts", (0, 120), (760, 200), 36),
        close_button(size, "RemoveAdsPanel.OnClickClose"),
        button("Watch", (0, -240), (440, 110), BLUE, ("", "RemoveAdsPanel.OnClickWatchAds"), "Watch", 40),
        node("WatchOff", (0, -240), (440, 110), [image(GREY, "button", False, True)],
             [label("Label", "No video now", (0, 0), (420, 90), 36, "#FFFFFF")], active=False),
    ])


def remove_ads_popup():
    size = (860, 720)
    return popup("RemoveAdsPopup", 150, [{"type": "RemoveAdsPopup"}], size, [
        label("Title", "Tired of adverts?", (0, 250), (760, 80), 48),
        label("Text", "Take a 30-minute break from them", (0, 80), (760, 120), 34),
        close_button(size, "RemoveAdsPopup.OnClickClose"),
        button("Continue", (0, -180), (420, 110), GREEN, ("", "RemoveAdsPopup.OnClickContinue"), "Show me", 40),
    ])


def write_progress_buttons():
    """The room's offer hub has one button per progress pack: copies of the first one, one per
    entry of the schedule, with the hub's list naming them."""
    path = os.path.join(TEMPLATES, "RoomOffers.json")
    with open(path) as f:
        tree = json.load(f)
    hub = next(c for c in tree["children"] if c["name"] == "OfferHub")
    kids = hub["children"]
    first = next(c for c in kids if c["name"] == "Progress0")
    at = kids.index(first)
    kept = [c for c in kids if not (c["name"].startswith("Progress") and c["name"][8:].isdigit())]
    buttons = [dict(json.loads(json.dumps(first)), name="Progress%d" % i) for i in range(len(PROGRESS))]
    hub["children"] = kept[:at] + buttons + kept[at:]
    icon_comp = next(c for c in hub["components"] if c["type"] == "StarterPackIcon")
    icon_comp["ProgressBtn"] = ["OfferHub/Progress%d" % i for i in range(len(PROGRESS))]
    write("RoomOffers", tree)


def write(name, tree):
    with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    write("EnergyPanel", energy_panel())
    write("FirstBuyEnergyTutorial", first_energy_tutorial())
    write("CashExchangePanel", exchange_panel())
    for i, product in enumerate(STARTER):
        write("StarterPack%d" % i, pack_panel("StarterPack%d" % i, product, CATALOG[product]["PackName"],
                                              "For new cooks only", {"type": "PackCountDown", "packType": "normal",
                                                                     "packId": product, "shouldResetPackCountdown": True},
                                              sale=STARTER_SALE[i]))
        write("MiniStarterPack%d" % i, mini_view("MiniStarterPack%d" % i, CATALOG[product]["PackName"],
                                                 "%d%% off for new cooks" % STARTER_SALE[i], PURPLE))
    for i, product in enumerate(PROGRESS):
        write("ProgressPack%d" % i, pack_panel("ProgressPack%d" % i, product, CATALOG[product]["PackName"],
                                               "A boost for your next levels",
                                               {"type": "PackCountDown", "packType": "progress", "packId": product}))
        write("MiniProgressPack%d" % i, mini_view("MiniProgressPack%d" % i, CATALOG[product]["PackName"],
                                                  "For three days only", BLUE))
    write("MiniPackDefault", mini_view("MiniPackDefault", "The shop", "Gems, coins and items", ORANGE, shop=True))
    for i, product in enumerate(INVENTORY):
        write("InventoryPack%d" % i, pack_panel("InventoryPack%d" % i, product, "More room",
                                                "Your storage is full",
                                                {"type": "PackCountDown", "packType": "normal", "packId": product}))
    for i, product in enumerate(ITEM_TIERS):
        write("ItemPack%d" % i, pack_panel("ItemPack%d" % i, product, "Items for your orders",
                                           "Plus the item you just made", item_pack=True))
    for i, product in enumerate(BOARD1_TIERS):
        write("BoardPack%d" % i, pack_panel("BoardPack%d" % i, product, "Items for the second kitchen",
                                            "Plus the item you just made", item_pack=True))
    write_progress_buttons()
    write("DailyPackPanel", daily_pack_panel())
    write("RemoveAdsPanel", remove_ads_panel())
    write("RemoveAdsPopup", remove_ads_popup())


if __name__ == "__main__":
    main()
