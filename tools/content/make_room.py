#!/usr/bin/env python3
"""Writes the room, data/templates/Room.json, from the furniture of data/config/decoration_data.

Each restaurant is a floor of 1080 x 1920 reference units stacked upwards (restaurant r is centred
at y = (r - 1) * 1920 under "World"), drawn by data/art/rooms/<r>.svg ("room_<r>", make_art.py);
its pieces stand on a grid, one "FurnitureSpot" per piece, named "{r}_{id}": the first
restaurant's few pieces in three roomy columns, the second's and third's many in a dense hall of
smaller spots (the camera zooms in on them). Run it after changing the furniture:

    python3 tools/content/make_room.py [decoration_data Room.json [--bare]]

--bare leaves out the living room (camera, character, clouds), for tests of the furniture alone.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COLUMNS = [-330, 0, 330]
TOP, STEP = 700, 260
# The halls of restaurants 2 and 3: six columns, rows from below the wall down, spots at 0.6 size.
HALL_COLUMNS = [-425 + 170 * i for i in range(6)]
HALL_TOP, HALL_STEP, HALL_SCALE = 560, 118, 0.6


# Props that wait for an order or a level: a kettle from level 3 whose steam puffs in bursts, and a
# plant once the first order is done.
STEAM_PUFF = {"length": 1.6, "loop": True, "keys": [
    {"t": 0, "scale": [0.5, 0.5], "alpha": 0, "position": [0, 0]},
    {"t": 0.5, "ease": "OutQuad", "scale": [0.9, 0.9], "alpha": 0.85, "position": [0, 35]},
    {"t": 1.6, "ease": "InQuad", "scale": [1.3, 1.3], "alpha": 0, "position": [0, 110]}]}
PROPS = {1: [
    {"name": "Kettle", "rect": {"pos": [165, 570], "size": [120, 110]},
     "components": [{"type": "Image", "sprite": "shape_2", "color": "#B8BEC4", "raycastTarget": False},
                    {"type": "UnlockWithTask", "WithLevel": True, "Level": 3}],
     "children": [
         {"name": "Steam", "rect": {"pos": [0, 90], "size": [70, 70]},
          "components": [{"type": "Image", "sprite": "shape_0", "color": "#FFFFFF00", "raycastTarget": False},
                         {"type": "Animator", "clips": {"Puff": STEAM_PUFF}},
                         {"type": "TimelinePlayer", "clip": "Puff"},
                         {"type": "InteractiveTimeLine", "WithLevel": True, "Level": 3}]}]},
    {"name": "Plant", "rect": {"pos": [470, 300], "size": [110, 150]},
     "components": [{"type": "Image", "sprite": "shape_6", "color": "#5FA35A", "raycastTarget": False},
                    {"type": "UnlockWithTask", "taskId": "0_1_1"}]},
]}


def node(name, pos=None, size=None, components=None, children=None, **extra):
    n = {"name": name}
    rect = {}
    if pos is not None:
        rect["pos"] = pos
    if size is not None:
        rect["size"] = size
    if rect:
        n["rect"] = rect
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    n.update(extra)
    return n


def main():
    source = sys.argv[1] if len(sys.argv) > 2 else os.path.join(ROOT, "data", "config", "decoration_data")
    path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data", "templates", "Room.json")
    with open(source, encoding="utf-8") as f:
        furniture = json.load(f)["decorationsCollection"]
    by_restaurant = {}
    for d in furniture:
        by_restaurant.setdefault(d["id"] // 100, []).append(d["id"])
    restaurants = []
    floors = []
    for r in sorted(by_restaurant):
        cy = (r - 1) * 1920
        floors.append(node(f"Floor{r}", [0, cy], [1040, 1880],
                           [{"type": "Image", "sprite": f"room_{r}", "color": "#FFFFFF", "raycastTarget": False}]))
        spots = []
        pieces = sorted(by_restaurant[r])
        hall = len(pieces) > 3 * 7
        for n, fid in enumerate(pieces):
            if hall:
                rect = {"pos": [HALL_COLUMNS[n % 6], HALL_TOP - (n // 6) * HALL_STEP], "scale": [HALL_SCALE, HALL_SCALE]}
            else:
                rect = {"pos": [COLUMNS[n % len(COLUMNS)], TOP - (n // len(COLUMNS)) * STEP]}
            spot = {"template": "FurnitureSpot", "name": f"{r}_{fid}", "rect": rect,
                    "components": [{"type": "DecorationItem", "id": fid}]}
            spots.append(spot)
        restaurants.append(node(f"Restaurant{r}", [0, cy], [1080, 1920], [{"type": "RestaurantHelper"}],
                                children=spots + PROPS.get(r, [])))
    bare = "--bare" in sys.argv
    world = node("World", [0, 0], [0, 0], None if bare else [{"type": "RoomWorld"}], children=floors + restaurants + [
        node("Characters", [0, 0], [0, 0]),
        node("Clouds", [0, 0], [0, 0]),
        node("CameraBounds", [0, 0], [0, 0]),
        node("WalkGrid", [0, 0], [0, 0]),
    ])
    room = {
        "name": "Room",
        "components": [
            {"type": "Canvas", "sortingOrder": -10},
            {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
            {"type": "CanvasDynamicAdjust"},
            {"type": "ForceCanvasRatio"},
            {"type": "GraphicRaycaster"},
        ],
        "children": [
            node("Backdrop", components=[{"type": "Image", "color": "#3B2F2A", "raycastTarget": False}],
                 rect_stretch=True),
            world,
        ],
    }
    # "rect": {"stretch": true} for the backdrop.
    room["children"][0].pop("rect_stretch")
    room["children"][0]["rect"] = {"stretch": True}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(room, f, indent=1)
        f.write("\n")
    print(f"wrote {sum(len(v) for v in by_restaurant.values())} pieces in {len(by_restaurant)} restaurants into {path}")


if __name__ == "__main__":
    main()
