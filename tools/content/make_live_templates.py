#!/usr/bin/env python3
"""Writes the live events' templates (collect widget, collect panel, step marker, intro and end
popups, the rush panel in its two looks and its end panel) into data/templates. Run from the
repository root."""
import json
import os

OUT = os.path.join("data", "templates")
INK = "#5A4636"


def text(name, pos, size, value, font_size, color=INK, bold=False, align="MiddleCenter", active=True):
    c = {"type": "Text", "text": value, "fontSize": font_size, "alignment": align, "color": color,
         "raycastTarget": False}
    if bold:
        c["font"] = "DejaVuSans-Bold"
    n = {"name": name, "rect": {"pos": pos, "size": size}, "components": [c]}
    if not active:
        n["active"] = False
    return n


def image(name, pos, size, color="#FFFFFF", sprite=None, children=None, rect_extra=None, active=True, extra=None):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
        if sprite in ("panel", "button", "bar", "badge"):
            c["imageType"] = "Sliced"
    rect = {"pos": pos, "size": size}
    if rect_extra:
        rect.update(rect_extra)
    n = {"name": name, "rect": rect, "components": [c] + (extra or [])}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def bar(name, pos, width, height, fill_color, bg="#E6D5BE"):
    """A bar background with a fill growing from its left edge."""
    fill = image("Fill", [0, 0], [0, height], fill_color, "bar",
                 rect_extra={"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]})
    return image(name, pos, [width, height], bg, "bar", children=[fill])


def button(name, pos, size, color, label, call, target="", font_size=44, active=True):
    n = image(name, pos, size, color, "button",
              extra=[{"type": "Button", "onClick": [{"target": target, "call": call}]}, {"type": "ButtonClickAudio"}],
              children=[{"name": "Label", "rect": {"stretch": True},
                         "components": [{"type": "Text", "text": label, "fontSize": font_size, "font": "DejaVuSans-Bold",
                                         "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": False}]}])
    if not active:
        n["active"] = False
    return n


def canvas(order, component):
    return [{"type": "Canvas", "sortingOrder": order},
            {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
            {"type": "CanvasDynamicAdjust"}, {"type": "ForceCanvasRatio"}, {"type": "GraphicRaycaster"}, component]


POPUP_CLIPS = {
    "clips": {
        "Appear": {"length": 0.3, "loop": False, "next": "Idle",
                   "keys": [{"t": 0, "scale": [0.85, 0.85], "alpha": 0}, {"t": 0.3, "ease": "OutBack", "scale": [1, 1], "alpha": 1}]},
        "Idle": {"length": 1, "loop": True, "keys": [{"t": 0, "scale": [1, 1], "alpha": 1}]},
        "Disappear": {"length": 0.3, "loop": False,
                      "keys": [{"t": 0, "scale": [1, 1], "alpha": 1}, {"t": 0.3, "scale": [0.85, 0.85], "alpha": 0}]},
    },
    "defaultClip": "Appear",
}

THEME_COLORS = ["#F2B84B", "#E2875C", "#8C6BD6", "#4E9BD9"]


def themes(size):
    """One backdrop per weekly theme, each with its token; the theme controller shows one."""
    out = []
    for i, color in enumerate(THEME_COLORS):
        out.append(image(f"Theme{i}", [0, 0], size, color, "panel", active=(i == 0),
                         children=[image("Token", [0, 0], [size[1] * 0.7, size[1] * 0.7], "#FFFFFF", f"icon_200{i + 1}_4_1")]))
    return out


def widget():
    bar_node = bar("Bar", [40, -40], 367, 50, "#6DBE45")
    bar_node["children"].append(text("Points", [0, 0], [367, 50], "0/0", 30, "#FFFFFF", bold=True))
    card = image("Card", [0, 0], [430, 190], "#FFF4E0", "panel", children=[
        {"name": "Theme", "rect": {"pos": [-150, 30], "size": [110, 110]},
         "components": [{"type": "EventCollectThemeController",
                         "themes": ["Card/Theme/Theme0", "Card/Theme/Theme1", "Card/Theme/Theme2", "Card/Theme/Theme3"],
                         "npc": "Card/Theme/Npc"}],
         "children": themes([110, 110]) + [{"name": "Npc", "rect": {"size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]}]},
        text("Title", [40, 60], [300, 44], "Collect event", 30, bold=True),
        image("Reward", [160, 10], [80, 80], "#FFFFFF", "icon_Coin"),
        bar_node,
        text("Time", [40, 10], [300, 36], "", 26),
        image("ClaimLook", [-150, -60], [130, 40], "#6DBE45", "badge", active=False,
              children=[text("Label", [0, 0], [130, 40], "Claim!", 24, "#FFFFFF", bold=True)]),
        image("ProgressLook", [-150, -60], [130, 40], "#E2875C", "badge",
              children=[text("Label", [0, 0], [130, 40], "Collect", 24, "#FFFFFF", bold=True)]),
        {"name": "Npc", "rect": {"size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]},
    ])
    return {
        "name": "EventCollectTask",
        "rect": {"size": [440, 230]},
        "components": [
            {"type": "Image", "color": "#00000000", "raycastTarget": True},
            {"type": "Button", "onClick": [{"target": "", "call": "EventCollectTaskController.OnClick"}]},
            {"type": "EventCollectTaskController", "txtPoint": "Card/Bar/Points", "txtTime": "Card/Time",
             "progress": "Card/Bar/Fill", "icon": "Card/Reward", "claimLook": "Card/ClaimLook",
             "progressLook": "Card/ProgressLook", "npc": "Card/Npc"},
        ],
        "children": [card],
    }


def marker():
    return {"name": "EventCollectMarker",
            "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "size": [90, 90]},
            "children": [image("Icon", [0, 40], [80, 80], "#FFFFFF", "icon_Coin"),
                         image("Line", [0, -10], [6, 40], "#C9B498"),
                         text("Number", [0, -55], [80, 40], "1", 30, bold=True)]}


def panel():
    step_bar = bar("StepBar", [0, -120], 781.42, 40, "#F2B84B")
    step_bar["children"].append({"name": "Markers", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                                              "pivot": [0, 0.5], "size": [781.42, 40]}})
    point_bar = bar("PointBar", [0, -330], 586.77, 50, "#6DBE45")
    point_bar["children"].append(text("Points", [0, 0], [586.77, 50], "0/0", 32, "#FFFFFF", bold=True))
    body = image("Panel", [0, 0], [940, 1240], "#FFF4E0", "panel",
                 extra=[{"type": "CanvasGroup"}, dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 550], [800, 90], "Collect event", 64, bold=True),
        text("Time", [0, 475], [600, 56], "", 40),
        {"name": "Theme", "rect": {"pos": [0, 250], "size": [820, 330]},
         "components": [{"type": "EventCollectThemeController",
                         "themes": ["Panel/Theme/Theme0", "Panel/Theme/Theme1", "Panel/Theme/Theme2", "Panel/Theme/Theme3"],
                         "npc": "Panel/Theme/Npc"}],
         "children": themes([820, 330]) + [{"name": "Npc", "rect": {"size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]}]},
        text("Hint", [0, 35], [820, 60], "Tap tokens on the board to collect points.", 34),
        step_bar,
        image("Effect", [0, -230], [190, 190], "#FFE08A", "circle", active=False),
        image("Reward", [0, -230], [140, 140], "#FFFFFF", "icon_Coin"),
        point_bar,
        button("PlayButton", [0, -470], [420, 130], "#5BA85B", "Play", "EventCollectPanelController.OnClickPlay"),
        button("ClaimButton", [0, -470], [420, 130], "#F2B84B", "Claim", "EventCollectPanelController.OnHide", active=False),
        button("InfoButton", [390, 560], [90, 90], "#4E9BD9", "i", "EventCollectPanelController.OnClickInfoOpen"),
        button("CloseButton", [-390, 560], [90, 90], "#E25C5C", "X", "EventCollectPanelController.OnHide"),
        image("Info", [0, 0], [800, 500], "#FFFFFF", "panel", active=False, children=[
            text("Text", [0, 40], [720, 360],
                 "Tokens drop on the board while the event runs. Tap them for points; each step of the ladder "
                 "costs its points and pays its rewards. Tokens left at the end become coins.", 34),
            button("Ok", [0, -180], [260, 100], "#5BA85B", "OK", "EventCollectPanelController.OnClickInfoClose")]),
        {"name": "Npc", "rect": {"size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]},
    ])
    return {
        "name": "EventCollectPanel",
        "components": canvas(150, {"type": "EventCollectPanelController", "txtPoint": "Panel/PointBar/Points",
                                   "txtTime": "Panel/Time", "txtPlay": "Panel/PlayButton/Label",
                                   "markers": "Panel/StepBar/Markers", "rewardIcon": "Panel/Reward",
                                   "pointBar": "Panel/PointBar/Fill", "stepBar": "Panel/StepBar/Fill",
                                   "btnPlay": "Panel/PlayButton", "btnClaim": "Panel/ClaimButton",
                                   "effect": "Panel/Effect", "infoPanel": "Panel/Info", "controls": "Panel",
                                   "npc": "Panel/Npc", "animator": "Panel"}),
        "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body],
    }


def popup(name, with_time):
    kids = [text("Title", [0, 200], [760, 90], "", 56, bold=True),
            text("Message", [0, 60], [760, 180], "", 40)]
    if with_time:
        kids.append(text("Time", [0, -70], [600, 60], "", 44, "#E2875C", bold=True))
    kids.append(button("OkButton", [0, -200], [360, 120], "#5BA85B", "OK", "EventIntroPanelController.OnHide"))
    body = image("Panel", [0, 0], [860, 600], "#FFF4E0", "panel", children=kids,
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)])
    comp = {"type": "EventIntroPanelController", "txtTitle": "Panel/Title", "txtMessage": "Panel/Message",
            "animator": "Panel"}
    if with_time:
        comp["txtTime"] = "Panel/Time"
    return {"name": name, "components": canvas(160, comp),
            "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body]}


BOTTOM = {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0]}
MEDAL_COLORS = ["#F2C94C", "#C0C7CF", "#CD8B4E", "#8CC4E8", "#B5A1E0"]
RUSH_LANES = 5


def lane(name, path, color, me):
    """One runner's lane: the road grows from the bottom, the runner rides its top."""
    medals = [image("Medal%d" % i, [0, 300], [70, 70], MEDAL_COLORS[i], "circle", active=False,
                    children=[text("N", [0, 0], [70, 70], str(i + 1), 34, "#FFFFFF", bold=True)])
              for i in range(5)]
    runner = {"name": "Runner", "rect": dict(BOTTOM, pos=[0, 0], size=[130, 130]), "children": [
        image("Avatar", [0, 30], [96, 96], "#FFFFFF", "avatar_default"),
        text("Score", [0, -40], [140, 40], "0", 28, "#FFFFFF" if me else INK, bold=True)]}
    kids = [image("Track", [0, 0], [142, 524], "#00000022", "bar", rect_extra=BOTTOM),
            image("Road", [0, 0], [142, 50], color, "bar", rect_extra=BOTTOM),
            runner,
            {"name": "Name", "rect": dict(BOTTOM, pos=[0, -44], size=[150, 40]),
             "components": [{"type": "Text", "text": "", "fontSize": 24, "alignment": "MiddleCenter", "color": INK,
                             "raycastTarget": False, "font": "DejaVuSans-Bold"}]},
            button("Gift", [0, 370], [80, 80], "#E2875C", "?", "EventRushLaneController.OnClickGiftBtn",
                   target=path, font_size=36, active=False)] + medals
    return {"name": name, "rect": {"pos": [0, 0], "size": [150, 620]},
            "components": [{"type": "EventRushLaneController", "txtName": path + "/Name",
                            "txtScore": path + "/Runner/Score", "avatar": path + "/Runner/Avatar",
                            "medals": [path + "/Medal%d" % i for i in range(5)], "runner": path + "/Runner",
                            "road": path + "/Road", "giftBtn": path + "/Gift", "length": 474}],
            "children": kids}


def rush_panel(name, title, tint):
    base = "Panel/Lanes"
    lanes = [lane("Me", base + "/Me", "#6DBE45", True)] + [
        lane("Lane%d" % i, base + "/Lane%d" % i, tint, False) for i in range(RUSH_LANES)]
    for i, l in enumerate(lanes):
        l["rect"]["pos"] = [-400 + i * 160, -60]
    body = image("Panel", [0, 0], [1000, 1400], "#FFF4E0", "panel",
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 630], [800, 90], title, 60, bold=True),
        text("Time", [0, 560], [600, 56], "", 40, "#E2875C", bold=True),
        {"name": "Theme", "rect": {"pos": [0, 470], "size": [900, 90]},
         "components": [{"type": "EventRushThemeController",
                         "themes": ["Panel/Theme/Theme%d" % i for i in range(4)]}],
         "children": [image("Theme%d" % i, [0, 0], [900, 90], c, "bar", active=(i == 0),
                            children=[text("Goal", [0, 0], [880, 80], "First to ", 36, "#FFFFFF", bold=True),
                                      text("Target", [150, 0], [200, 80], "1000", 40, "#FFFFFF", bold=True)])
                      for i, c in enumerate(THEME_COLORS)]},
        {"name": "Lanes", "rect": {"pos": [0, 0], "size": [980, 1000]}, "children": lanes},
        {"name": "Loading", "rect": {"pos": [0, 0], "size": [600, 120]}, "active": False,
         "children": [text("Text", [0, 0], [600, 100], "Loading...", 48, bold=True)]},
        button("PlayButton", [0, -600], [420, 130], "#5BA85B", "Play", "EventRushPanelController.OnClickPlay"),
        button("ClaimButton", [0, -600], [420, 130], "#F2B84B", "Claim", "EventRushPanelController.OnClickClaim",
               active=False),
        button("InfoButton", [430, 640], [90, 90], "#4E9BD9", "i", "EventRushPanelController.OnClickInfoOpen"),
        button("CloseButton", [-430, 640], [90, 90], "#E25C5C", "X", "EventRushPanelController.OnClose"),
        image("Info", [0, 0], [800, 500], "#FFFFFF", "panel", active=False, children=[
            text("Text", [0, 40], [720, 360],
                 "Orders with a rush badge give rush points. Reach 1000 points and claim the reward of your "
                 "rank; the first five get a medal.", 34),
            button("Ok", [0, -180], [260, 100], "#5BA85B", "OK", "EventRushPanelController.OnClickInfoClose")]),
    ])
    return {
        "name": name,
        "components": canvas(150, {"type": "EventRushPanelController", "myLane": base + "/Me",
                                   "lanes": [base + "/Lane%d" % i for i in range(RUSH_LANES)],
                                   "txtTargets": ["Panel/Theme/Theme%d/Target" % i for i in range(4)],
                                   "txtTime": "Panel/Time", "btnPlay": "Panel/PlayButton",
                                   "btnClaim": "Panel/ClaimButton", "loading": "Panel/Loading",
                                   "laneGroup": base, "infoPanel": "Panel/Info", "animator": "Panel",
                                   "endPanelTemplate": "EventRushEndPanel"}),
        "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body],
    }


def rush_end_panel():
    body = image("Panel", [0, 0], [860, 760], "#FFF4E0", "panel",
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 300], [760, 80], "Rush over", 56, bold=True),
        image("Avatar", [0, 160], [150, 150], "#FFFFFF", "avatar_default"),
        text("Name", [0, 55], [600, 50], "", 36, bold=True),
        text("Rank", [0, -20], [300, 80], "", 64, "#E2875C", bold=True),
        text("Description", [0, -120], [760, 90], "", 34),
        button("ClaimButton", [0, -280], [360, 120], "#5BA85B", "Claim", "EventRushEndPanelController.OnClickClaim"),
    ])
    return {"name": "EventRushEndPanel",
            "components": canvas(160, {"type": "EventRushEndPanelController", "txtName": "Panel/Name",
                                       "txtTop": "Panel/Rank", "txtDescription": "Panel/Description",
                                       "avatar": "Panel/Avatar", "animator": "Panel"}),
            "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body]}


def write(node):
    path = os.path.join(OUT, node["name"] + ".json")
    with open(path, "w") as f:
        json.dump(node, f, indent=1, ensure_ascii=False)
        f.write("\n")


for n in (widget(), marker(), panel(), popup("EventIntroPanel", True), popup("EventEndPanel", False),
          rush_panel("EventRushPanel", "Rush", "#E25C5C"), rush_panel("EventRushPanel2", "Rush race", "#8C6BD6"),
          rush_end_panel()):
    write(n)
