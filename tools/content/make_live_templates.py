#!/usr/bin/env python3
"""Writes the live events' templates (collect widget, collect panel, step marker, intro and end
popups, the rush panel in its two looks and its end panel, the achievement panel, marker and card,
the leaderboard panel, its row, end panel and card, the rush card and the reward tooltip) into
data/templates. Run from the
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


def score_box(component, pos, path="Panel/Test"):
    """The developer score box: a number field and the button that posts it (test devices only)."""
    field = {"name": "Field", "rect": {"pos": [-60, 0], "size": [140, 80]},
             "components": [{"type": "Image", "color": "#FFFFFF", "raycastTarget": True, "sprite": "panel",
                             "imageType": "Sliced"},
                            {"type": "InputField", "textComponent": path + "/Field/Text",
                             "placeholder": path + "/Field/Placeholder", "characterLimit": 8}],
             "children": [text("Text", [0, 0], [130, 70], "", 30),
                          text("Placeholder", [0, 0], [130, 70], "score", 28, "#B0A090")]}
    return {"name": "Test", "rect": {"pos": pos, "size": [260, 90]}, "active": False,
            "children": [field, button("Post", [75, 0], [110, 80], "#8C6BD6", "Post", component + ".OnCheat",
                                       font_size=28)]}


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
        score_box("EventRushPanelController", [350, -600]),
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
                                   "btnTest": "Panel/Test", "scoreInput": "Panel/Test/Field",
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


LEFT_MID = {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5]}
GIFT_COLORS = ["#F2C94C", "#C0C7CF", "#CD8B4E", "#8CC4E8", "#B5A1E0"]


def strip_card(name, title, component, extra_children, color="#FFF4E0"):
    """An event card on the order strip: a tappable card with a title, a bar and the time left."""
    card = image("Card", [0, 0], [430, 190], color, "panel", children=[
        text("Title", [40, 60], [300, 44], title, 30, bold=True),
        text("Time", [40, 10], [300, 36], "", 26)] + extra_children)
    return {
        "name": name,
        "rect": {"size": [440, 230]},
        "components": [
            {"type": "Image", "color": "#00000000", "raycastTarget": True},
            {"type": "Button", "onClick": [{"target": "", "call": component["type"] + ".OnClick"}]},
            component,
        ],
        "children": [card],
    }


def looks(claim_label, progress_label):
    return [image("ClaimLook", [-150, -60], [130, 40], "#6DBE45", "badge", active=False,
                  children=[text("Label", [0, 0], [130, 40], claim_label, 24, "#FFFFFF", bold=True)]),
            image("ProgressLook", [-150, -60], [130, 40], "#E2875C", "badge",
                  children=[text("Label", [0, 0], [130, 40], progress_label, 24, "#FFFFFF", bold=True)])]


def achievement_task():
    bar_node = bar("Bar", [40, -40], 367, 50, "#4E9BD9")
    bar_node["children"].append(text("Points", [0, 0], [367, 50], "0/0", 30, "#FFFFFF", bold=True))
    kids = [image("Reward", [160, 10], [80, 80], "#FFFFFF", "icon_Coin"), bar_node,
            {"name": "Npc", "rect": {"pos": [-150, 30], "size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]},
            image("Medal", [-150, 30], [100, 100], "#4E9BD9", "circle",
                  children=[text("Star", [0, 0], [100, 100], "*", 64, "#FFFFFF", bold=True)])] + looks("Claim!", "Missions")
    comp = {"type": "EventAchievementTaskController", "txtPoint": "Card/Bar/Points", "txtTime": "Card/Time",
            "progress": "Card/Bar/Fill", "icon": "Card/Reward", "claimLook": "Card/ClaimLook",
            "progressLook": "Card/ProgressLook", "npc": "Card/Npc"}
    return strip_card("EventAchievementTask", "Achievements", comp, kids)


def achievement_marker(name="EventAchievementMarker", path=""):
    p = path + "/" if path else ""
    claim = button("Claim", [0, 95], [110, 56], "#6DBE45", "Claim", "EventAchievementRewardController.OnClick",
                   target=path, font_size=26, active=False)
    node = {"name": name, "rect": dict(LEFT_MID, size=[140, 200]),
            "components": [{"type": "EventAchievementRewardController", "icon": p + "Icon", "txtThreshold": p + "Threshold",
                            "txtAmount": p + "Amount", "btnClaim": p + "Claim", "tick": p + "Tick"}],
            "children": [image("Icon", [0, 30], [90, 90], "#FFFFFF", "icon_Coin"),
                         text("Amount", [0, -25], [130, 36], "", 26, bold=True),
                         text("Threshold", [0, -70], [130, 40], "0", 30, "#4E9BD9", bold=True),
                         image("Tick", [0, 30], [70, 70], "#6DBE45", "circle", active=False,
                               children=[text("V", [0, 0], [70, 70], "OK", 28, "#FFFFFF", bold=True)]),
                         claim]}
    return node


def achievement_row(i):
    path = "Panel/Rows/Content/Row%d" % i
    prog = bar("Progress", [40, -35], 300, 36, "#4E9BD9")
    prog["children"].append(text("Count", [0, 0], [300, 36], "0/0", 26, "#FFFFFF", bold=True))
    return {"name": "Row%d" % i, "rect": {"size": [440, 150]},
            "components": [{"type": "Image", "color": "#FFFFFF", "sprite": "panel", "imageType": "Sliced"},
                           {"type": "EventAchievementElementController", "ID": i, "claimed": path + "/Claimed",
                            "btnClaim": path + "/Claim", "progressObject": path + "/Progress",
                            "txtName": path + "/Name", "txtReward": path + "/Reward/Points",
                            "txtCount": path + "/Progress/Count", "progressFill": path + "/Progress/Fill"}],
            "children": [text("Name", [40, 30], [330, 60], "", 26, bold=True),
                         image("Reward", [-180, 0], [70, 70], "#F2B84B", "circle",
                               children=[text("Points", [0, 0], [70, 70], "0", 28, "#FFFFFF", bold=True)]),
                         prog,
                         button("Claim", [130, -35], [200, 56], "#6DBE45", "Claim",
                                "EventAchievementElementController.OnBtnClaimClick", target=path, font_size=28,
                                active=False),
                         image("Claimed", [130, -35], [200, 56], "#C9B498", "badge", active=False,
                               children=[text("Label", [0, 0], [200, 56], "Done", 28, "#FFFFFF", bold=True)])]}


def achievement_panel():
    ladder_bg = image("BarBack", [0, 0], [1630 + 39, 50], "#E6D5BE", "bar", rect_extra=LEFT_MID)
    fill = image("Fill", [0, 0], [0, 50], "#4E9BD9", "bar", rect_extra=LEFT_MID)
    mark = image("PointMark", [0, -45], [0, 12], "#F2B84B", "bar", rect_extra=LEFT_MID)
    last = achievement_marker("LastMarker", "Panel/Ladder/Track/Markers/LastMarker")
    last["rect"]["pos"] = [1600, -19]
    markers = {"name": "Markers", "rect": dict(LEFT_MID, pos=[-85, -79.13], size=[1700, 220]),
               "children": [dict(ladder_bg, rect=dict(LEFT_MID, pos=[0, 19], size=[1669, 50])),
                            dict(fill, rect=dict(LEFT_MID, pos=[0, 19], size=[0, 50])),
                            dict(mark, rect=dict(LEFT_MID, pos=[0, -12], size=[0, 12])), last]}
    # The ladder slides so that the step being worked on stays in view.
    track = {"name": "Track", "rect": dict(LEFT_MID, pos=[0, 70], size=[900, 300]), "children": [markers]}
    ladder = {"name": "Ladder", "rect": {"pos": [0, 330], "size": [900, 300]},
              "components": [{"type": "Image", "color": "#FFFFFF88", "sprite": "panel", "imageType": "Sliced"},
                             {"type": "RectMask2D"}],
              "children": [track]}
    # Four rows of missions side by side in a view that scrolls sideways once they are wider than it.
    content = {"name": "Content", "rect": dict(LEFT_MID, size=[894, 640]),
               "components": [{"type": "GridLayoutGroup", "cellSize": [440, 150], "spacing": [14, 10],
                               "constraint": "FixedRowCount", "constraintCount": 4},
                              {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
               "children": [achievement_row(i) for i in range(1, 9)]}
    rows = {"name": "Rows", "rect": {"pos": [0, -200], "size": [900, 640]},
            "components": [{"type": "Image", "color": "#00000000", "raycastTarget": True}, {"type": "RectMask2D"},
                           {"type": "ScrollRect", "content": "Panel/Rows/Content", "horizontal": True, "vertical": False,
                            "movementType": "Clamped"},
                           {"type": "ScrollBtnController", "scrollRect": "Panel/Rows"}],
            "children": [content]}
    body = image("Panel", [0, 0], [1000, 1600], "#FFF4E0", "panel",
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 720], [800, 90], "Achievements", 64, bold=True),
        text("Time", [0, 645], [600, 56], "", 40, "#E2875C", bold=True),
        {"name": "Npc", "rect": {"pos": [-360, 540], "size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]},
        text("Points", [0, 540], [600, 70], "0/0", 48, "#4E9BD9", bold=True),
        ladder, rows,
        button("PlayButton", [0, -640], [420, 130], "#5BA85B", "Play", "EventAchievementPanelController.OnClickPlay"),
        button("InfoButton", [430, 720], [90, 90], "#4E9BD9", "i", "EventAchievementPanelController.OnClickInfoOpen"),
        button("CloseButton", [-430, 720], [90, 90], "#E25C5C", "X", "EventAchievementPanelController.OnHide"),
        button("TestButton", [380, -640], [160, 90], "#8C6BD6", "Test", "EventAchievementPanelController.OnCheat",
               font_size=30, active=False),
        button("ArrowLeft", [-470, -200], [44, 90], "#C9B498", "<", "EventAchievementPanelController.OnClickArrowLeft",
               font_size=30, active=False),
        button("ArrowRight", [470, -200], [44, 90], "#C9B498", ">", "EventAchievementPanelController.OnClickArrowRight",
               font_size=30, active=False),
        image("Info", [0, 0], [800, 500], "#FFFFFF", "panel", active=False, children=[
            text("Text", [0, 40], [720, 360],
                 "Play as usual: tap generators, use time skips, earn coins and spend gems. Finished missions give "
                 "points; each step of the ladder pays once its points are reached.", 34),
            button("Ok", [0, -180], [260, 100], "#5BA85B", "OK", "EventAchievementPanelController.OnClickInfoClose")]),
        image("Tutorial", [0, 0], [820, 520], "#FFFFFF", "panel", active=False, children=[
            text("Title", [0, 180], [720, 80], "Achievement event", 48, bold=True),
            text("Text", [0, 30], [720, 220], "Finish missions for points and climb the ladder of rewards until Monday.", 36),
            button("Ok", [0, -180], [260, 100], "#5BA85B", "OK", "EventAchievementPanelController.OnCloseTutorial")]),
    ])
    return {
        "name": "EventAchievementPanel",
        "components": canvas(150, {"type": "EventAchievementPanelController", "txtTime": "Panel/Time",
                                   "txtPoint": "Panel/Points", "markerTemplate": "EventAchievementMarker",
                                   "markerContainer": "Panel/Ladder/Track/Markers", "pointMark": "Panel/Ladder/Track/Markers/PointMark",
                                   "progressBar": "Panel/Ladder/Track/Markers/Fill", "npc": "Panel/Npc",
                                   "EventAchievementElements": ["Panel/Rows/Content/Row%d" % i for i in range(1, 9)],
                                   "missionScroll": "Panel/Rows", "scrollButtons": "Panel/Rows",
                                   "lastMarker": "Panel/Ladder/Track/Markers/LastMarker", "tutorial": "Panel/Tutorial",
                                   "infoPanel": "Panel/Info", "arrowLeft": "Panel/ArrowLeft",
                                   "arrowRight": "Panel/ArrowRight", "btnTest": "Panel/TestButton", "animator": "Panel"}),
        "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body],
    }


def lb_row(name, path, width=900, height=180, list_row=True, pos=(0, 0)):
    """A leaderboard row; the rows of the list (and the top views) carry an animator, the player's
    own copies outside the list do not, so those always show the own look."""
    p = path + "/" if path else ""
    gifts = [image("Gift%d" % i, [0, 0], [70, 70], GIFT_COLORS[i], "circle", active=False) for i in range(5)]
    gift_btn = button("Gift", [width / 2 - 70, 0], [90, 90], "#00000000", "", "LeaderboardElementController.OnClickGiftBtn",
                      target=path, active=False)
    gift_btn["children"] = gifts + gift_btn["children"]
    my = image("MyLook", [0, 0], [width, height], "#FFE08A", "panel", active=False, children=[
        text("MyName", [-30, 0], [360, 60], "", 34, bold=True, align="MiddleLeft"),
        text("MyScore", [220, 0], [200, 60], "", 34, "#E2875C", bold=True)])
    comps = [{"type": "Image", "color": "#FFFFFF", "sprite": "panel", "imageType": "Sliced"},
             {"type": "LeaderboardElementController", "txtRank": p + "Rank", "txtName": p + "Name",
              "txtScore": p + "Score", "txtMyName": p + "MyLook/MyName", "txtMyScore": p + "MyLook/MyScore",
              "myLook": p + "MyLook", "giftBtn": p + "Gift", "gifts": [p + "Gift/Gift%d" % i for i in range(5)],
              "avatar": p + "Avatar", **({"animator": path} if list_row else {})}]
    if list_row:
        # Held at the row's place in the view (speed 0): rows ease smaller towards the edges.
        comps.append({"type": "Animator", "speed": 0, "clips": {"scroll": {"length": 1, "loop": False, "keys": [
            {"t": 0, "scale": [0.92, 0.92]}, {"t": 0.5, "ease": "OutQuad", "scale": [1, 1]},
            {"t": 1, "ease": "InQuad", "scale": [0.92, 0.92]}]}}})
    return {"name": name, "rect": {"pos": list(pos), "size": [width, height]}, "components": comps,
            "children": [my,
                         text("Rank", [-width / 2 + 60, 0], [100, 60], "", 40, "#8C6BD6", bold=True),
                         image("Avatar", [-width / 2 + 170, 0], [110, 110], "#FFFFFF", "avatar_default"),
                         text("Name", [-30, 0], [360, 60], "", 34, align="MiddleLeft"),
                         text("Score", [220, 0], [200, 60], "", 34, bold=True),
                         gift_btn]}


def lb_cell():
    row = lb_row("LeaderboardRow", "", 900, 180)
    # The list sets the cell's own rect: its body is a child filling it with a margin.
    row["rect"] = {"size": [900, 195]}
    return row


def lb_top(i, x, y, path):
    p = path + "/"
    return {"name": "Top%d" % i, "rect": {"pos": [x, y], "size": [290, 300]},
            "components": [{"type": "Image", "color": ["#F2C94C", "#C0C7CF", "#CD8B4E"][i - 1], "sprite": "panel",
                            "imageType": "Sliced"},
                           {"type": "LeaderboardElementController", "txtRank": p + "Rank", "txtName": p + "Name",
                            "txtScore": p + "Score", "txtMyName": p + "MyLook/MyName", "txtMyScore": p + "MyLook/MyScore",
                            "myLook": p + "MyLook", "giftBtn": p + "Gift",
                            "gifts": [p + "Gift/Gift%d" % k for k in range(5)], "avatar": p + "Avatar",
                            "animator": path},
                           {"type": "Animator"}],
            "children": [image("MyLook", [0, 0], [290, 300], "#FFE08A", "panel", active=False, children=[
                             text("MyName", [0, -70], [270, 50], "", 30, bold=True),
                             text("MyScore", [0, -115], [270, 44], "", 30, "#E2875C", bold=True)]),
                         text("Rank", [0, 115], [100, 60], str(i), 48, "#FFFFFF", bold=True),
                         image("Avatar", [0, 25], [120, 120], "#FFFFFF", "avatar_default"),
                         text("Name", [0, -70], [270, 50], "", 30, bold=True),
                         text("Score", [0, -115], [270, 44], "", 30),
                         {"name": "Gift", "rect": {"pos": [110, 110], "size": [60, 60]}, "active": False,
                          "children": [image("Gift%d" % k, [0, 0], [60, 60], GIFT_COLORS[k], "circle", active=False)
                                       for k in range(5)]}]}


def leaderboard_panel():
    base = "Panel/Board"
    # The list shows five rows of 195 units; its third row sits at height 230 in the board, where
    # the moving copy's heights are counted.
    board = {"name": "Board", "rect": {"pos": [0, -420], "size": [940, 1300]}, "children": [
        {"name": "List", "rect": {"pos": [0, 230], "size": [920, 975]},
         "components": [{"type": "Image", "color": "#F5E9D6", "raycastTarget": True}, {"type": "RectMask2D"},
                        {"type": "RecyclingList", "cellTemplate": "LeaderboardRow", "cellSize": 195, "vertical": True,
                         "snap": True}]},
        lb_row("PinUpper", base + "/PinUpper", 900, 180, False, (0, 230 + 390 + 10)),
        lb_row("PinLower", base + "/PinLower", 900, 180, False, (0, 230 - 390 - 10)),
        lb_row("Moving", base + "/Moving", 900, 180, False, (0, 230)),
    ]}
    for n in board["children"][1:]:
        n["active"] = False
    body = image("Panel", [0, 0], [1000, 1860], "#FFF4E0", "panel",
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 860], [800, 90], "Ranking", 64, bold=True),
        text("Time", [0, 790], [600, 56], "", 40, "#E2875C", bold=True),
        lb_top(2, -310, 560, "Panel/Top2"), lb_top(1, 0, 590, "Panel/Top1"), lb_top(3, 310, 560, "Panel/Top3"),
        board,
        {"name": "Loading", "rect": {"pos": [0, 0], "size": [600, 120]}, "active": False,
         "children": [text("Text", [0, 0], [600, 100], "Loading...", 48, bold=True)]},
        image("Blocker", [0, 0], [0, 0], "#00000001", rect_extra={"stretch": True}, active=False),
        button("PlayButton", [0, -860], [420, 110], "#5BA85B", "Play", "LeaderboardPanelController.OnClickPlay"),
        button("InfoButton", [430, 860], [90, 90], "#4E9BD9", "i", "LeaderboardPanelController.OnClickInfoOpen"),
        button("CloseButton", [-430, 860], [90, 90], "#E25C5C", "X", "LeaderboardPanelController.OnClose"),
        score_box("LeaderboardPanelController", [350, -860]),
        image("Info", [0, 0], [800, 520], "#FFFFFF", "panel", active=False, children=[
            text("Text", [0, 40], [720, 380],
                 "Ranking tokens from orders and the board give points. The best ranks win rewards when the event "
                 "ends; tap a gift to see what a rank pays.", 34),
            button("Ok", [0, -190], [260, 100], "#5BA85B", "OK", "LeaderboardPanelController.OnClickInfoClose")]),
    ])
    return {
        "name": "LeaderboardPanel",
        "components": canvas(150, {"type": "LeaderboardPanelController", "scroller": base + "/List",
                                   "blocker": "Panel/Blocker", "loading": "Panel/Loading", "infoPanel": "Panel/Info",
                                   "btnTest": "Panel/Test", "scoreInput": "Panel/Test/Field", "pinUpper": base + "/PinUpper",
                                   "pinLower": base + "/PinLower", "moving": base + "/Moving",
                                   "topViews": ["Panel/Top1", "Panel/Top2", "Panel/Top3"], "txtTime": "Panel/Time",
                                   "animator": "Panel", "startCell": 3}),
        "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body],
    }


def end_panel(name, title, component):
    body = image("Panel", [0, 0], [860, 760], "#FFF4E0", "panel",
                 extra=[dict({"type": "Animator"}, **POPUP_CLIPS)], children=[
        text("Title", [0, 300], [760, 80], title, 56, bold=True),
        image("Avatar", [0, 160], [150, 150], "#FFFFFF", "avatar_default"),
        text("Name", [0, 55], [600, 50], "", 36, bold=True),
        text("Rank", [0, -20], [300, 80], "", 64, "#E2875C", bold=True),
        text("Description", [0, -120], [760, 90], "", 34),
        button("ClaimButton", [0, -280], [360, 120], "#5BA85B", "Claim", component + ".OnClickClaim"),
    ])
    return {"name": name,
            "components": canvas(160, {"type": component, "txtName": "Panel/Name", "txtTop": "Panel/Rank",
                                       "txtDescription": "Panel/Description", "avatar": "Panel/Avatar",
                                       "animator": "Panel"}),
            "children": [image("Dim", [0, 0], [0, 0], "#00000099", rect_extra={"stretch": True}), body]}


def lb_task():
    kids = [image("Icon", [-150, 20], [110, 110], "#8C6BD6", "circle",
                  children=[text("Top", [0, 0], [110, 110], "", 44, "#FFFFFF", bold=True)]),
            text("Hint", [40, -40], [320, 40], "Your rank", 26)]
    comp = {"type": "EventLeaderboardTaskController", "txtTop": "Card/Icon/Top", "txtTime": "Card/Time",
            "icon": "Card/Icon"}
    return strip_card("EventLBTask", "Ranking", comp, kids)


def rush_task():
    bar_node = bar("Bar", [40, -40], 367, 50, "#E25C5C")
    bar_node["children"].append(text("Points", [0, 0], [367, 50], "0/1000", 30, "#FFFFFF", bold=True))
    kids = [image("Icon", [-150, 30], [100, 100], "#E25C5C", "circle",
                  children=[text("Top", [0, 0], [100, 100], "", 40, "#FFFFFF", bold=True)]),
            bar_node] + looks("Claim!", "Rush")
    comp = {"type": "EventRushTaskController", "txtPoint": "Card/Bar/Points", "txtTop": "Card/Icon/Top",
            "txtTime": "Card/Time", "progress": "Card/Bar/Fill", "claimLook": "Card/ClaimLook",
            "progressLook": "Card/ProgressLook", "icon": "Card/Icon"}
    return strip_card("EventRushTask", "Rush", comp, kids)


def reward_tooltip():
    card = image("Card", [0, 0], [360, 220], "#5A4636", "panel", children=[
        text("Title", [0, 70], [330, 50], "Rewards", 32, "#FFE08A", bold=True),
        text("Rewards", [0, -20], [330, 130], "", 30, "#FFFFFF")])
    return {"name": "RewardTooltip", "rect": {"stretch": True},
            "components": [{"type": "Image", "color": "#00000001", "raycastTarget": True},
                           {"type": "Button", "onClick": [{"target": "", "call": "RewardTooltipController.OnClose"}]},
                           {"type": "RewardTooltipController", "txtRewards": "Card/Rewards", "card": "Card"}],
            "children": [card]}


def reward_chest():
    """The chest that opens above a reward popup's rows; its controller colours it by band."""
    return {"name": "ChestRewardAnim", "rect": {"pos": [0, 640], "size": [320, 260]},
            "components": [{"type": "ChestRewardAnimController", "figure": "Figure", "body": "Body", "lid": "Lid",
                            "glow": "Glow"}],
            "children": [image("Glow", [0, 30], [300, 300], "#FFE08A", "circle", active=False),
                         image("Body", [0, -30], [280, 160], "#AD7A47", "panel",
                               children=[image("Band", [0, 30], [280, 26], "#F2C94C", "bar")]),
                         image("Lid", [0, 75], [300, 80], "#80542E", "panel",
                               children=[image("Lock", [0, -30], [56, 56], "#F2C94C", "circle")]),
                         {"name": "Figure", "rect": {"size": [10, 10]}, "components": [{"type": "SkeletalFigure"}]}]}


def write(node):
    path = os.path.join(OUT, node["name"] + ".json")
    with open(path, "w") as f:
        json.dump(node, f, indent=1, ensure_ascii=False)
        f.write("\n")


for n in (widget(), marker(), panel(), popup("EventIntroPanel", True), popup("EventEndPanel", False),
          rush_panel("EventRushPanel", "Rush", "#E25C5C"), rush_panel("EventRushPanel2", "Rush race", "#8C6BD6"),
          rush_end_panel(), achievement_task(), achievement_marker(), achievement_panel(), lb_cell(),
          leaderboard_panel(), end_panel("LeaderboardEndPanel", "Ranking over", "LeaderboardEndPanelController"),
          lb_task(), rush_task(), reward_tooltip(), reward_chest()):
    write(n)
