#!/usr/bin/env python3
"""Draws the game's item and currency pictures as SVG files into data/art/icons/<id>.svg.

Every picture is composed from a few flat shapes in one style: a dark outline of about 4 % of the
size, one soft shadow under the subject, one highlight from the top left, warm colours, no text.
Each chain keeps its colour key, and each level adds something visible (size, parts, a plate,
steam, sparkles, a glow) so that neighbouring levels never read as the same picture.

Run from the repository root:  python3 tools/content/make_art.py
Standard library only; the output is deterministic, so re-running changes nothing.
"""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "art", "icons")
BOARD_OUT = os.path.join(ROOT, "data", "art", "board")
PEOPLE_OUT = os.path.join(ROOT, "data", "art", "people")
FURNITURE_OUT = os.path.join(ROOT, "data", "art", "furniture")
ROOMS_OUT = os.path.join(ROOT, "data", "art", "rooms")

OL = "#3d2616"   # outline colour: a warm near-black
SW = 10          # outline width (about 4 % of 256)
HL = 'fill="#ffffff" fill-opacity="0.45"'


def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def attrs(fill, stroke=True, extra=""):
    s = f'fill="{fill}"'
    if stroke:
        s += f' stroke="{OL}" stroke-width="{SW}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (" " + extra if extra else "")


def circle(cx, cy, r, fill, stroke=True, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(fill, stroke, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=True, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(fill, stroke, extra)}/>'


def rect(x, y, w, h, rx, fill, stroke=True, extra=""):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}" {attrs(fill, stroke, extra)}/>'


def path(d, fill, stroke=True, extra=""):
    return f'<path d="{d}" {attrs(fill, stroke, extra)}/>'


def poly(points, fill, stroke=True, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(fill, stroke, extra)}/>'


def line(x1, y1, x2, y2, color=OL, width=SW):
    return (f'<path d="M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}" fill="none" stroke="{color}" '
            f'stroke-width="{f(width)}" stroke-linecap="round"/>')


def stroke_path(d, color=OL, width=SW):
    return f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-linecap="round" stroke-linejoin="round"/>'


def group(parts, transform=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}>" + "".join(parts) + "</g>"


def hl_ellipse(cx, cy, rx, ry, rot=-30):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" transform="rotate({rot} {f(cx)} {f(cy)})" {HL}/>'


def shadow(cx=128, cy=224, rx=80, ry=14):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="#000000" fill-opacity="0.16"/>'


def glow(color="#fff3a0", r=118):
    return (f'<circle cx="128" cy="124" r="{r}" fill="url(#glow)"/>',
            f'<radialGradient id="glow"><stop offset="0.35" stop-color="{color}" stop-opacity="0.9"/>'
            f'<stop offset="1" stop-color="{color}" stop-opacity="0"/></radialGradient>')


def sparkle(x, y, s, fill="#ffe066"):
    d = (f"M{f(x)} {f(y - s)} Q{f(x + s * 0.18)} {f(y - s * 0.18)} {f(x + s)} {f(y)} "
         f"Q{f(x + s * 0.18)} {f(y + s * 0.18)} {f(x)} {f(y + s)} Q{f(x - s * 0.18)} {f(y + s * 0.18)} {f(x - s)} {f(y)} "
         f"Q{f(x - s * 0.18)} {f(y - s * 0.18)} {f(x)} {f(y - s)}Z")
    return f'<path d="{d}" fill="{fill}" stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>'


def steam(xs, top=20, h=50, color="#ffffff"):
    out = []
    for i, x in enumerate(xs):
        y0 = top + h
        d = f"M{f(x)} {f(y0)} C{f(x - 14)} {f(y0 - h * 0.35)} {f(x + 14)} {f(y0 - h * 0.6)} {f(x)} {f(top + (i % 2) * 8)}"
        out.append(stroke_path(d, OL, 16))
        out.append(stroke_path(d, color, 7))
    return "".join(out)


def plate(cx=128, cy=200, rx=100, ry=24, fill="#fbf7f0"):
    return ellipse(cx, cy, rx, ry, fill) + ellipse(cx, cy - 3, rx * 0.7, ry * 0.55, "#efe6d8", False)


def star_points(cx, cy, ro, ri, n=5, start=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(start + 180.0 * i / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def svg(body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" width="256" height="256">'
            + d + body + "</svg>\n")


def scaled(parts, s, cx=128, cy=128):
    """Parts scaled by s about (cx, cy): lower levels are drawn a little smaller."""
    return group(parts, f"translate({f(cx * (1 - s))} {f(cy * (1 - s))}) scale({f(s)})")


def with_top(level, top, parts, glow_color="#fff3a0"):
    """The finishing touches of the upper levels of a chain: sparkles, then a glow."""
    defs = ""
    back = []
    if level >= top:
        g, defs = glow(glow_color)
        back.append(g)
    front = []
    if level >= top - 1:
        front += [sparkle(206, 50, 18), sparkle(48, 78, 12)]
    if level >= top:
        front += [sparkle(214, 150, 11)]
    return svg("".join(back) + "".join(parts) + "".join(front), defs)


# ---------------------------------------------------------------------------------------------
# Coffee (family 2): browns and cream.
BEAN, BEAN_D, CREAM, FOAM, CUP = "#8a5330", "#5a3119", "#d9a66b", "#fff4e0", "#fdfaf4"


def bean(cx, cy, rx, ry, rot):
    return group([ellipse(cx, cy, rx, ry, BEAN),
                  stroke_path(f"M{f(cx)} {f(cy - ry * 0.8)} C{f(cx - rx * 0.5)} {f(cy - ry * 0.3)} {f(cx + rx * 0.5)} {f(cy + ry * 0.3)} {f(cx)} {f(cy + ry * 0.8)}", BEAN_D, 9),
                  hl_ellipse(cx - rx * 0.45, cy - ry * 0.45, rx * 0.22, ry * 0.3, 20)],
                 f"rotate({rot} {f(cx)} {f(cy)})")


def cup(cx, base, w, h, fill=CUP, coffee=BEAN, saucer=True, foam=None):
    """A cup seen slightly from above, standing on `base`."""
    out = []
    if saucer:
        out.append(ellipse(cx, base + 2, min(w * 0.95, w * 0.5 + 34), 16, fill))
    top = base - h
    out.append(path(f"M{f(cx + w * 0.45)} {f(top + h * 0.25)} c{f(w * 0.45)} 0 {f(w * 0.45)} {f(h * 0.5)} 0 {f(h * 0.5)}", "none"))
    out.append(path(f"M{f(cx - w / 2)} {f(top)} L{f(cx + w / 2)} {f(top)} C{f(cx + w / 2)} {f(base - 6)} {f(cx + w * 0.25)} {f(base)} {f(cx)} {f(base)} "
                    f"C{f(cx - w * 0.25)} {f(base)} {f(cx - w / 2)} {f(base - 6)} {f(cx - w / 2)} {f(top)}Z", fill))
    out.append(ellipse(cx, top, w / 2, 12, fill))
    out.append(ellipse(cx, top + 1, w / 2 - 9, 7, foam or coffee, False))
    out.append(hl_ellipse(cx - w * 0.28, top + h * 0.45, 5, h * 0.25, 10))
    return "".join(out)


def coffee(level):
    p = [shadow()]
    if level == 1:
        p += [bean(128, 124, 58, 80, 30)]
    elif level == 2:  # ground coffee in a scoop
        p += [path("M40 132 L216 132 C212 196 170 214 128 214 C86 214 44 196 40 132Z", "#c9a27a"),
              path("M50 134 C60 80 196 80 206 134Z", BEAN_D),
              circle(100, 112, 4, "#8a5330", False), circle(140, 100, 4, "#8a5330", False), circle(165, 118, 4, "#8a5330", False),
              circle(120, 122, 4, "#8a5330", False),
              line(200, 170, 238, 196, OL, 30), line(200, 170, 238, 196, "#c9a27a", 14),
              hl_ellipse(70, 160, 10, 22, -10)]
    elif level == 3:  # espresso: small cup on saucer
        p += [steam([118, 140], 40, 50), cup(128, 196, 100, 80)]
    elif level == 4:  # latte: tall glass with layers
        p += [ellipse(128, 216, 70, 12, CUP),
              path("M78 52 L178 52 L166 206 C150 216 106 216 90 206Z", "#f4e3c8"),
              path("M84 130 L172 130 L166 206 C150 216 106 216 90 206Z", "#a86a3c", False),
              path("M81 90 L175 90 L172 130 L84 130Z", "#d9a66b", False),
              path("M78 52 L178 52 L166 206 C150 216 106 216 90 206Z", "none"),
              ellipse(128, 52, 50, 10, FOAM), line(150, 20, 140, 90, OL, 16), line(150, 20, 140, 90, "#e94f4f", 8),
              hl_ellipse(98, 120, 6, 40, 5)]
    elif level == 5:  # cappuccino: wide cup, foam with a heart
        p += [steam([110, 146], 20, 50), cup(128, 190, 140, 82, foam=FOAM),
              path("M128 122 C116 110 102 118 110 128 L128 140 L146 128 C154 118 140 110 128 122Z", "#b07040", False)]
    elif level == 6:  # mocha: tall mug, whipped cream, chocolate drizzle
        p += [path("M180 104 c44 0 44 64 0 64", "none"),
              rect(68, 90, 116, 126, 22, "#7b3f2a"),
              path("M62 96 C62 60 90 64 98 58 C104 34 152 34 158 58 C166 64 194 62 194 96Z", FOAM),
              stroke_path("M84 84 C100 96 112 70 128 84 C144 96 156 70 172 84", "#5a2c16", 8),
              rect(68, 150, 116, 16, 0, "#e2b07a", False),
              hl_ellipse(86, 130, 6, 22, 0), circle(128, 40, 10, "#c0392b")]
    elif level == 7:  # iced coffee: clear cup, ice cubes, straw
        p += [line(156, 14, 140, 100, OL, 20), line(156, 14, 140, 100, "#4fb0e8", 10),
              path("M70 58 L186 58 L170 212 L86 212Z", "#e8f4fb"),
              path("M76 100 L180 100 L170 212 L86 212Z", "#b37847", False),
              rect(92, 108, 34, 34, 6, "#dff3ff", extra='fill-opacity="0.9"'), rect(132, 126, 34, 34, 6, "#dff3ff", extra='fill-opacity="0.9"'),
              rect(104, 160, 30, 30, 6, "#dff3ff", extra='fill-opacity="0.9"'),
              path("M70 58 L186 58 L170 212 L86 212Z", "none"),
              rect(62, 48, 132, 16, 8, "#fdfaf4"), hl_ellipse(90, 150, 5, 40, 5)]
    else:  # coffee feast: tray with a cappuccino, a latte glass and beans
        p += [ellipse(128, 196, 116, 34, "#b8733f"), ellipse(128, 190, 96, 24, "#d69a5e", False),
              steam([92, 112], 34, 42),
              cup(102, 190, 96, 58, foam=FOAM),
              path("M150 80 L206 80 L200 180 C190 190 166 190 156 180Z", "#f4e3c8"),
              path("M153 124 L203 124 L200 180 C190 190 166 190 156 180Z", "#a86a3c", False),
              path("M150 80 L206 80 L200 180 C190 190 166 190 156 180Z", "none"),
              ellipse(178, 80, 28, 7, FOAM),
              bean(54, 206, 13, 18, 60), bean(204, 212, 13, 18, -40)]
    return with_top(level, 8, [scaled(p, 0.86 + 0.02 * level)])


# ---------------------------------------------------------------------------------------------
# Bakery (family 3): golden crusts.
CRUST, CRUST_D, CRUMB = "#e0a243", "#b86f24", "#f7dca0"


def bakery(level):
    p = [shadow()]
    if level == 1:  # flour: a bowl of flour and an ear of wheat
        p += [stroke_path("M176 196 C170 140 172 100 186 50", OL, 14), stroke_path("M176 196 C170 140 172 100 186 50", "#d4a64a", 6),
              *[ellipse(186 + (-12 if i % 2 else 12), 60 + i * 18, 9, 16, "#e8bd5a", True, f'transform="rotate({-30 if i % 2 else 30} {186 + (-12 if i % 2 else 12)} {60 + i * 18})"') for i in range(4)],
              path("M50 140 C60 90 150 90 160 140Z", "#ffffff"),
              path("M36 140 L174 140 C170 196 140 212 105 212 C70 212 40 196 36 140Z", "#9fc3e0"),
              hl_ellipse(70, 168, 8, 20, -10)]
    elif level == 2:  # dough: a soft ball on a board
        p += [rect(40, 176, 176, 34, 14, "#c98e54"),
              path("M64 176 C50 120 92 80 128 82 C170 80 206 118 192 176Z", "#f6e2bf"),
              circle(100, 130, 5, "#ffffff", False), circle(150, 116, 4, "#ffffff", False), circle(134, 150, 4, "#ffffff", False),
              hl_ellipse(96, 112, 18, 10, -30)]
    elif level == 3:  # bread roll: a round bun with two cuts
        p += [path("M40 180 C30 100 90 66 128 66 C166 66 226 100 216 180 C190 200 66 200 40 180Z", CRUST),
              stroke_path("M96 100 C104 120 104 140 98 160", CRUST_D, 10), stroke_path("M150 98 C160 120 160 140 154 162", CRUST_D, 10),
              hl_ellipse(80, 106, 16, 10, -30)]
    elif level == 4:  # baguette: a long loaf with slashes
        p += [group([rect(16, 96, 224, 64, 32, CRUST),
                     *[stroke_path(f"M{x} 112 C{x + 12} 118 {x + 20} 132 {x + 22} 144", CRUST_D, 9) for x in (52, 96, 140, 184)],
                     hl_ellipse(60, 108, 30, 6, 0)], "rotate(-30 128 128)")]
    elif level == 5:  # croissant: a crescent of rolled layers, tips curling down
        p += [path("M24 184 C28 110 78 62 128 62 C178 62 228 110 232 184 C214 160 190 140 168 136 "
                   "C150 132 106 132 88 136 C66 140 42 160 24 184Z", CRUST),
              *[stroke_path(d, CRUST_D, 9) for d in ("M66 146 C56 124 58 100 70 86", "M100 134 C92 110 94 84 104 66",
                                                      "M156 134 C164 110 162 84 152 66", "M190 146 C200 124 198 100 186 86")],
              hl_ellipse(120, 84, 16, 7, 0)]
    elif level == 6:  # cake slice on a small plate
        p += [plate(128, 200, 100, 22),
              path("M46 150 L200 118 L200 178 L46 196Z", "#f6d9a8"),
              path("M46 150 L200 118 L200 134 L46 168Z", "#ff9fb6", False),
              path("M46 150 L200 118 L200 178 L46 196Z", "none"),
              path("M46 150 L140 70 L200 118Z", "#fff1f4"),
              path("M46 150 L140 70 L200 118 L46 150Z", "none"),
              circle(142, 72, 18, "#e8344a"), path("M134 56 L142 62 L152 54", "none"),
              hl_ellipse(136, 66, 5, 4, 0)]
    elif level == 7:  # layer cake on a stand with strawberries
        p += [rect(92, 196, 72, 16, 6, "#c9d3da"), ellipse(128, 196, 96, 14, "#e3eaee"),
              rect(48, 100, 160, 92, 18, "#f6d9a8"),
              rect(48, 128, 160, 12, 0, "#ff9fb6", False), rect(48, 158, 160, 12, 0, "#ff9fb6", False),
              rect(48, 100, 160, 92, 18, "none"),
              path("M44 112 C44 88 212 88 212 112 C212 128 198 122 192 132 C184 118 172 134 164 124 C154 138 146 120 134 132 C124 120 112 138 104 124 C94 136 84 120 74 132 C66 120 52 130 44 112Z", "#fff4f6"),
              circle(90, 92, 14, "#e8344a"), circle(128, 86, 15, "#e8344a"), circle(166, 92, 14, "#e8344a"),
              hl_ellipse(70, 150, 5, 18, 0)]
    else:  # wedding cake: three white tiers with pink trim and a topper
        p += [ellipse(128, 212, 100, 14, "#e3eaee"),
              rect(40, 150, 176, 60, 14, "#fffaf6"), rect(66, 100, 124, 54, 12, "#fffaf6"), rect(90, 58, 76, 46, 10, "#fffaf6"),
              *[circle(x, 150, 7, "#ff8fb0") for x in range(52, 216, 22)],
              *[circle(x, 100, 6, "#ff8fb0") for x in range(78, 190, 20)],
              path("M128 22 C120 12 104 20 114 32 L128 46 L142 32 C152 20 136 12 128 22Z", "#ff5a8a"),
              line(128, 46, 128, 58, OL, 8),
              hl_ellipse(58, 178, 5, 16, 0), hl_ellipse(82, 126, 5, 14, 0)]
    return with_top(level, 8, [scaled(p, 0.86 + 0.02 * level)])


# ---------------------------------------------------------------------------------------------
# Garden (family 6): fresh greens and tomato red.
LEAF, LEAF_D, TOMATO, SOIL = "#72c048", "#3f8a2a", "#e8463a", "#8b5a3a"


def leaf(cx, cy, l, w, rot, fill=LEAF):
    return group([path(f"M{f(cx)} {f(cy)} C{f(cx + w)} {f(cy - l * 0.3)} {f(cx + w * 0.6)} {f(cy - l)} {f(cx)} {f(cy - l)} "
                       f"C{f(cx - w * 0.6)} {f(cy - l)} {f(cx - w)} {f(cy - l * 0.3)} {f(cx)} {f(cy)}Z", fill),
                  stroke_path(f"M{f(cx)} {f(cy - 6)} L{f(cx)} {f(cy - l * 0.8)}", LEAF_D, 5)], f"rotate({rot} {f(cx)} {f(cy)})")


def tomato(cx, cy, r):
    return (circle(cx, cy, r, TOMATO) + poly(star_points(cx, cy - r * 0.8, r * 0.5, r * 0.2, 5), LEAF, True)
            + hl_ellipse(cx - r * 0.4, cy - r * 0.3, r * 0.2, r * 0.3, 20))


def lettuce(cx, cy, r):
    return (circle(cx, cy, r, "#9ad35a") + path(f"M{f(cx - r * 0.7)} {f(cy)} C{f(cx - r * 0.3)} {f(cy - r * 0.6)} {f(cx + r * 0.3)} {f(cy - r * 0.6)} {f(cx + r * 0.7)} {f(cy)}", "none")
            + path(f"M{f(cx - r * 0.4)} {f(cy + r * 0.6)} C{f(cx - r * 0.1)} {f(cy)} {f(cx + r * 0.1)} {f(cy)} {f(cx + r * 0.4)} {f(cy + r * 0.6)}", "none")
            + hl_ellipse(cx - r * 0.45, cy - r * 0.45, r * 0.2, r * 0.12, -30))


def bowl(cx, top, w, depth, fill):
    return path(f"M{f(cx - w / 2)} {f(top)} L{f(cx + w / 2)} {f(top)} C{f(cx + w / 2)} {f(top + depth)} {f(cx + w * 0.2)} {f(top + depth + 6)} {f(cx)} {f(top + depth + 6)} "
                f"C{f(cx - w * 0.2)} {f(top + depth + 6)} {f(cx - w / 2)} {f(top + depth)} {f(cx - w / 2)} {f(top)}Z", fill)


def garden(level):
    p = [shadow()]
    if level == 1:  # seed
        p += [path("M128 40 C176 80 186 150 160 186 C146 206 110 206 96 186 C70 150 80 80 128 40Z", "#c8955a"),
              stroke_path("M128 60 C118 110 118 150 128 190", "#8d5f30", 8), hl_ellipse(106, 110, 8, 24, 10)]
    elif level == 2:  # sprout in soil
        p += [path("M40 200 C50 160 206 160 216 200Z", SOIL),
              stroke_path("M128 176 C128 140 126 120 128 100", OL, 18), stroke_path("M128 176 C128 140 126 120 128 100", LEAF_D, 8),
              leaf(126, 104, 70, 36, -60), leaf(130, 104, 70, 36, 60)]
    elif level == 3:
        p += [leaf(80, 196, 60, 30, -50, "#5fae3c"), leaf(176, 196, 60, 30, 50, "#5fae3c"), lettuce(128, 136, 76)]
    elif level == 4:
        p += [tomato(128, 138, 80)]
    elif level == 5:  # salad bowl
        p += [leaf(88, 122, 60, 34, -40, "#9ad35a"), leaf(168, 122, 60, 34, 40, "#9ad35a"), leaf(128, 116, 70, 36, 0, LEAF),
              circle(100, 114, 18, TOMATO), circle(156, 110, 18, TOMATO), circle(130, 100, 14, "#ffd23f"),
              bowl(128, 116, 196, 80, "#f7f2ea"), path("M30 116 L226 116", "none"),
              rect(40, 132, 176, 10, 0, "#7cc0e8", False), hl_ellipse(70, 150, 7, 18, -20)]
    elif level == 6:  # soup
        p += [steam([106, 150], 20, 50),
              ellipse(128, 112, 100, 26, "#f7f2ea"), ellipse(128, 112, 84, 18, "#f08a2c", False),
              bowl(128, 112, 200, 80, "#f7f2ea"), circle(104, 110, 6, LEAF, False), circle(150, 114, 6, LEAF, False),
              line(176, 114, 222, 58, OL, 22), line(176, 114, 222, 58, "#d9dde2", 10),
              rect(40, 134, 176, 10, 0, "#e8463a", False), hl_ellipse(66, 148, 7, 18, -20)]
    elif level == 7:  # stew in an iron pot
        p += [steam([96, 128, 160], 14, 46),
              rect(22, 108, 32, 18, 8, "#4a4f57"), rect(202, 108, 32, 18, 8, "#4a4f57"),
              path("M40 100 L216 100 L206 190 C196 210 60 210 50 190Z", "#5d646e"),
              ellipse(128, 100, 88, 18, "#a8502a"),
              circle(98, 96, 10, "#f0a43a", False), circle(140, 92, 9, LEAF, False), circle(164, 100, 8, "#e8463a", False), circle(118, 104, 8, "#f3d08a", False),
              hl_ellipse(66, 140, 7, 22, 0)]
    else:  # banquet platter
        p += [ellipse(128, 182, 120, 40, "#d9dde2"), ellipse(128, 176, 100, 28, "#f1f3f5", False),
              leaf(60, 180, 50, 26, -70, LEAF), leaf(196, 180, 50, 26, 70, LEAF),
              path("M70 170 C60 120 110 90 140 96 C182 100 200 140 186 172 C160 186 96 186 70 170Z", "#b5582c"),
              path("M96 128 C110 112 140 108 160 118", "none"), hl_ellipse(108, 118, 16, 8, -20),
              tomato(56, 150, 20), tomato(200, 150, 20), lettuce(128, 190, 22)]
    return with_top(level, 8, [scaled(p, 0.86 + 0.02 * level)])


# ---------------------------------------------------------------------------------------------
# Coffee tools and machines (family 1): teal enamel and chrome, so they read apart from the drinks.
TEAL, TEAL_D, CHROME, COPPER = "#2fa39a", "#1f7770", "#d5dce2", "#d98b4a"


def coffee_gen(level):
    p = [shadow(rx=92)]
    if level == 1:  # paper filter cone
        p += [path("M48 70 L208 70 L156 196 L100 196Z", "#fbf1de"),
              *[line(x, 78, 112 + (x - 56) * 0.35, 188, "#d8c6a4", 5) for x in (80, 112, 144, 176)],
              ellipse(128, 70, 80, 16, "#fbf1de"), ellipse(128, 72, 64, 9, BEAN, False), hl_ellipse(80, 110, 6, 26, -20)]
    elif level == 2:  # hand grinder: wooden box, metal bowl, crank
        p += [rect(62, 116, 132, 96, 14, "#b5733c"), rect(110, 160, 36, 24, 6, "#8c5628"),
              path("M72 116 C72 70 184 70 184 116Z", CHROME),
              line(128, 72, 128, 44, OL, 12), line(128, 44, 190, 30, OL, 12), line(128, 44, 190, 30, CHROME, 5),
              circle(196, 30, 14, "#c0392b"), hl_ellipse(92, 98, 12, 8, -20), hl_ellipse(80, 150, 5, 20, 0)]
    elif level == 3:  # coffee kit: a teal case with a bean badge and tools
        p += [line(98, 62, 98, 40, OL, 12), line(158, 62, 158, 40, OL, 12), line(98, 40, 158, 40, OL, 12),
              rect(36, 62, 184, 146, 20, TEAL), rect(36, 62, 184, 40, 20, TEAL_D),
              rect(116, 88, 24, 24, 4, "#f2c230"),
              circle(128, 156, 32, "#fbf1de"), bean(128, 156, 16, 22, 30),
              hl_ellipse(58, 140, 6, 28, 0)]
    else:
        if level == 4:  # drip brewer: filter top, glass carafe
            p += [rect(60, 34, 124, 36, 12, TEAL), rect(152, 70, 32, 140, 10, TEAL), rect(52, 196, 148, 22, 10, TEAL_D),
                  path("M66 110 L140 110 L146 190 C130 200 76 200 60 190Z", "#e7f3f8"),
                  path("M64 150 L142 150 L146 190 C130 200 76 200 60 190Z", BEAN, False),
                  path("M66 110 L140 110 L146 190 C130 200 76 200 60 190Z", "none"),
                  rect(76, 96, 54, 14, 6, "#3d3d3d"), circle(168, 100, 7, "#ffd23f"), hl_ellipse(76, 160, 5, 16, 0)]
        elif level == 5:  # espresso machine, one group
            p += [rect(40, 56, 176, 148, 20, TEAL), rect(40, 56, 176, 34, 16, CHROME),
                  circle(172, 124, 20, "#fbf1de"), line(172, 124, 182, 114, OL, 6),
                  rect(78, 100, 48, 24, 6, CHROME), rect(92, 124, 20, 14, 3, "#3d3d3d"),
                  cup(102, 186, 46, 32, saucer=False),
                  rect(30, 200, 196, 20, 8, TEAL_D), hl_ellipse(58, 150, 6, 30, 0)]
        elif level == 6:  # twin-group machine, wider and red-trimmed
            p += [rect(18, 60, 220, 142, 20, "#c8453a"), rect(18, 60, 220, 32, 16, CHROME),
                  circle(128, 124, 20, "#fbf1de"), line(128, 124, 138, 114, OL, 6),
                  rect(40, 102, 46, 22, 6, CHROME), rect(170, 102, 46, 22, 6, CHROME),
                  cup(63, 184, 42, 30, saucer=False), cup(193, 184, 42, 30, saucer=False),
                  rect(10, 198, 236, 20, 8, "#8f2d25"), steam([40], 10, 40), hl_ellipse(34, 150, 6, 30, 0)]
        else:  # grand espresso bar: copper with a dome and an ornament
            p += [path("M56 92 C56 40 200 40 200 92Z", COPPER), circle(128, 34, 14, "#f2c230"),
                  rect(24, 88, 208, 114, 18, COPPER), rect(24, 88, 208, 22, 10, "#f2c230"),
                  circle(128, 146, 22, "#fbf1de"), line(128, 146, 140, 136, OL, 6),
                  rect(40, 120, 44, 22, 6, CHROME), rect(172, 120, 44, 22, 6, CHROME),
                  cup(62, 192, 40, 28, saucer=False), cup(194, 192, 40, 28, saucer=False),
                  rect(14, 196, 228, 22, 8, "#9b5a2a"), steam([92, 164], 6, 30), hl_ellipse(40, 160, 6, 24, 0)]
    return with_top(level, 7, [scaled(p, 0.88 + 0.015 * level)])


# ---------------------------------------------------------------------------------------------
# Bakery tools and ovens (family 4): brick red and cream.
BRICK, BRICK_D, CREAMY = "#d0603a", "#9c3f22", "#fbefd9"


def oven(cx, base, w, h, body, mouth="#3a1f14", fire=False):
    top = base - h
    out = [path(f"M{f(cx - w / 2)} {f(base)} L{f(cx - w / 2)} {f(top + w / 2)} C{f(cx - w / 2)} {f(top - w * 0.05)} {f(cx + w / 2)} {f(top - w * 0.05)} {f(cx + w / 2)} {f(top + w / 2)} L{f(cx + w / 2)} {f(base)}Z", body)]
    mw, mh = w * 0.5, h * 0.42
    out.append(path(f"M{f(cx - mw / 2)} {f(base - 6)} L{f(cx - mw / 2)} {f(base - mh + mw / 2)} C{f(cx - mw / 2)} {f(base - mh - mw * 0.1)} {f(cx + mw / 2)} {f(base - mh - mw * 0.1)} {f(cx + mw / 2)} {f(base - mh + mw / 2)} L{f(cx + mw / 2)} {f(base - 6)}Z", mouth))
    if fire:
        out.append(path(f"M{f(cx - mw * 0.3)} {f(base - 8)} C{f(cx - mw * 0.4)} {f(base - 40)} {f(cx)} {f(base - 40)} {f(cx)} {f(base - 60)} C{f(cx + 10)} {f(base - 40)} {f(cx + mw * 0.4)} {f(base - 40)} {f(cx + mw * 0.3)} {f(base - 8)}Z", "#ffb02e", False))
    return "".join(out)


def bakery_gen(level):
    p = [shadow(rx=92)]
    if level == 1:  # oven mitt
        p += [path("M80 212 L80 110 C80 60 110 40 140 44 C176 48 184 90 176 130 L196 110 C214 94 234 116 220 134 L180 190 L180 212Z", "#e0473a"),
              rect(70, 190, 120, 30, 10, CREAMY), stroke_path("M100 90 L160 150 M100 130 L150 180 M120 70 L170 120", "#b3322a", 6),
              hl_ellipse(100, 100, 8, 24, 10)]
    elif level == 2:  # baking tray with cookies
        p += [path("M30 150 L70 96 L226 96 L186 150Z", "#c7ced6"), path("M30 150 L186 150 L186 172 L30 172Z", "#9aa4ae"),
              path("M186 150 L226 96 L226 118 L186 172Z", "#9aa4ae"),
              ellipse(92, 124, 22, 12, CRUST), ellipse(150, 124, 22, 12, CRUST), ellipse(120, 108, 20, 9, CRUST),
              circle(88, 122, 3, "#5a3119", False), circle(154, 122, 3, "#5a3119", False)]
    elif level == 3:  # baker's kit: rolling pin and whisk over a bowl
        p += [bowl(128, 130, 180, 70, "#9fc3e0"), rect(38, 146, 180, 8, 0, "#7aa6cc", False),
              group([rect(40, 110, 176, 34, 17, "#e3b07a"), rect(6, 118, 40, 18, 9, "#b5733c"), rect(210, 118, 40, 18, 9, "#b5733c")], "rotate(-22 128 128)"),
              stroke_path("M150 120 L196 40", OL, 12), ellipse(202, 34, 18, 28, "none", True, 'transform="rotate(30 202 34)"'),
              hl_ellipse(66, 160, 6, 16, -20)]
    elif level == 4:  # bread oven: small domed oven with a loaf
        p += [oven(128, 204, 150, 150, BRICK), ellipse(128, 190, 30, 12, CRUST),
              path("M80 120 L176 120", "none"), hl_ellipse(82, 110, 8, 22, -20)]
    elif level == 5:  # stone oven: grey stones, chimney, fire
        p += [rect(150, 26, 34, 60, 6, "#9aa0a6"), steam([167], 0, 30, "#e8e8e8"),
              oven(128, 206, 190, 160, "#b9bec4", fire=True),
              *[ellipse(x, y, 14, 9, "#9aa0a6", False) for x, y in ((70, 110), (110, 92), (160, 98), (190, 130), (60, 160), (196, 174))],
              hl_ellipse(70, 130, 8, 22, -20)]
    else:  # grand bakery oven: two decks, gold trim
        p += [rect(176, 14, 36, 56, 6, BRICK_D), steam([194], 0, 24, "#e8e8e8"),
              rect(24, 56, 208, 156, 20, BRICK), rect(24, 56, 208, 26, 12, "#f2c230"),
              rect(48, 96, 160, 44, 10, "#3a1f14"), rect(48, 152, 160, 44, 10, "#3a1f14"),
              path("M60 136 C70 116 120 116 132 136Z", CRUST), path("M130 192 C140 172 190 172 200 192Z", CRUST),
              path("M62 190 C76 162 112 178 116 192Z", "#ffb02e", False),
              hl_ellipse(36, 150, 5, 26, 0)]
    return with_top(level, 6, [scaled(p, 0.88 + 0.02 * level)])


# ---------------------------------------------------------------------------------------------
# Garden tools and beds (family 5): wood and leaf green.
WOOD, WOOD_D = "#b97a45", "#8c5628"


def garden_gen(level):
    p = [shadow(rx=92)]
    if level == 1:  # seed packet with a flower on it
        p += [path("M60 40 L196 40 L196 214 L60 214Z", "#f5e6c8"), path("M60 40 L196 40 L186 64 L70 64Z", "#e0c89a"),
              rect(76, 80, 104, 100, 10, "#9ed6f0"), stroke_path("M128 170 L128 124", LEAF_D, 8),
              *[circle(128 + 20 * math.cos(math.radians(a)), 118 + 20 * math.sin(math.radians(a)), 13, "#ff7aa0") for a in range(0, 360, 72)],
              circle(128, 118, 11, "#ffd23f"), leaf(124, 170, 30, 14, -50)]
    elif level == 2:  # watering can
        p += [path("M176 112 L226 70", "none"), line(170, 130, 226, 76, OL, 24), line(170, 130, 226, 76, "#5cb85c", 12),
              ellipse(230, 72, 14, 9, "#5cb85c", True, 'transform="rotate(-45 230 72)"'),
              rect(48, 100, 130, 108, 22, "#5cb85c"), path("M70 100 C70 50 156 50 156 100", "none"),
              rect(48, 140, 130, 14, 0, "#3f8f3f", False), hl_ellipse(70, 130, 7, 22, 0)]
    elif level == 3:  # garden kit: pot with a trowel and a fork
        p += [path("M70 120 L186 120 L172 212 L84 212Z", "#d9773e"), rect(60, 110, 136, 24, 8, "#e58a4c"),
              group([rect(120, 20, 16, 80, 6, WOOD), path("M108 96 L148 96 L140 150 C134 160 122 160 116 150Z", CHROME)], "rotate(-22 128 90)"),
              group([rect(160, 20, 14, 74, 6, WOOD), path("M146 92 L188 92 L188 100 L146 100Z", CHROME),
                     line(150, 100, 150, 140, OL, 9), line(167, 100, 167, 140, OL, 9), line(184, 100, 184, 140, OL, 9)], "rotate(18 167 90)"),
              hl_ellipse(96, 160, 6, 20, 0)]
    elif level == 4:  # garden box: planter with sprouts
        p += [*[leaf(x, 140, 46, 22, r) for x, r in ((80, -20), (128, 10), (176, -10))],
              rect(30, 136, 196, 76, 10, WOOD), line(36, 174, 220, 174, WOOD_D, 6), hl_ellipse(50, 160, 5, 12, 0)]
    elif level == 5:  # raised bed on legs with lettuce and tomatoes
        p += [rect(40, 170, 18, 46, 4, WOOD_D), rect(198, 170, 18, 46, 4, WOOD_D),
              lettuce(78, 112, 28), tomato(130, 104, 26), lettuce(182, 112, 28),
              rect(20, 120, 216, 60, 10, WOOD), line(26, 150, 230, 150, WOOD_D, 6), hl_ellipse(38, 140, 5, 12, 0)]
    else:  # greenhouse
        p += [path("M26 214 L26 110 L128 34 L230 110 L230 214Z", "#c9ecf6"),
              line(128, 34, 128, 214, "#ffffff", 8), line(26, 150, 230, 150, "#ffffff", 8),
              lettuce(76, 188, 24), tomato(180, 186, 24), leaf(128, 210, 40, 20, 0),
              path("M26 214 L26 110 L128 34 L230 110 L230 214Z", "none"),
              hl_ellipse(70, 110, 10, 30, 40)]
    return with_top(level, 6, [scaled(p, 0.88 + 0.02 * level)])


# ---------------------------------------------------------------------------------------------
# Currencies, boosters and tokens.
GOLD, GOLD_D, GEM, GEM_D, BOLT = "#f5c131", "#c98d14", "#3cc6ec", "#1f8fc0", "#5bd45b"


def coin(cx, cy, r):
    return (circle(cx, cy, r, GOLD) + circle(cx, cy, r * 0.68, GOLD_D, False) + circle(cx, cy, r * 0.56, GOLD, False)
            + poly(star_points(cx, cy, r * 0.36, r * 0.16), "#fff1a8", False) + hl_ellipse(cx - r * 0.45, cy - r * 0.45, r * 0.14, r * 0.26, 40))


def coin_side(cx, cy, rx):
    return ellipse(cx, cy + 8, rx, rx * 0.34, GOLD_D) + ellipse(cx, cy, rx, rx * 0.34, GOLD)


def gem(cx, cy, s, fill=GEM, dark=GEM_D):
    top = [(cx - s, cy - s * 0.35), (cx - s * 0.55, cy - s * 0.85), (cx + s * 0.55, cy - s * 0.85), (cx + s, cy - s * 0.35)]
    out = poly(top + [(cx, cy + s)], fill)
    out += poly([(cx - s, cy - s * 0.35), (cx + s, cy - s * 0.35), (cx, cy + s)], dark, False)
    out += poly([(cx - s * 0.45, cy - s * 0.35), (cx + s * 0.45, cy - s * 0.35), (cx, cy + s * 0.85)], fill, False)
    out += poly(top + [(cx, cy + s)], "none")
    out += poly([(cx - s * 0.5, cy - s * 0.75), (cx - s * 0.1, cy - s * 0.75), (cx - s * 0.3, cy - s * 0.4)], "#ffffff", False, 'fill-opacity="0.6"')
    return out


def bolt(cx, cy, s, fill=BOLT):
    pts = [(0.28, -1), (-0.72, 0.14), (-0.06, 0.14), (-0.3, 1), (0.74, -0.2), (0.1, -0.2)]
    return poly([(cx + x * s, cy + y * s) for x, y in pts], fill) + hl_ellipse(cx - s * 0.05, cy - s * 0.45, s * 0.08, s * 0.25, 30)


def energy(level):
    p = [shadow()]
    if level == 1:
        p += [bolt(128, 120, 92)]
    elif level == 2:
        p += [circle(128, 124, 90, "#e6f8de"), bolt(128, 124, 70)]
    elif level == 3:
        p += [bolt(96, 124, 74), bolt(162, 124, 74)]
    elif level == 4:  # a battery with a bolt
        p += [rect(110, 22, 36, 22, 6, "#9aa4ae"), rect(62, 38, 132, 180, 22, "#ffffff"), rect(76, 108, 104, 96, 10, BOLT, False),
              bolt(128, 128, 58, "#ffe066")]
    else:
        p += [rect(110, 14, 36, 22, 6, "#9aa4ae"), rect(56, 30, 144, 190, 24, BOLT), bolt(128, 124, 74, "#ffe066")]
    return with_top(level, 5, p, "#d8ffb0")


def energy_icon():
    return svg(shadow() + bolt(128, 120, 92))


def coins(level):
    p = [shadow(rx=90)]
    if level == 1:
        p += [coin(128, 124, 86)]
    elif level == 2:
        p += [coin(160, 134, 66), coin(96, 110, 70)]
    elif level == 3:  # a stack
        p += [coin_side(128, 190, 80), coin_side(128, 166, 80), coin_side(128, 142, 80), coin(128, 96, 60)]
    elif level == 4:  # two stacks and a coin
        p += [coin_side(82, 196, 58), coin_side(82, 174, 58), coin_side(82, 152, 58), coin_side(82, 130, 58),
              coin_side(170, 196, 58), coin_side(170, 174, 58), coin(176, 116, 50)]
    elif level == 5:  # a sack of coins
        p += [path("M60 210 C30 180 50 110 98 96 L158 96 C206 110 226 180 196 210Z", "#b98850"),
              path("M96 96 C90 70 110 60 128 70 C146 60 166 70 160 96Z", "#b98850"), line(100, 96, 156, 96, OL, 12),
              coin(128, 160, 40), coin(60, 206, 26), hl_ellipse(78, 140, 8, 24, 10)]
    else:  # an overflowing pot
        p += [coin(74, 80, 34), coin(128, 66, 38), coin(180, 84, 34),
              path("M40 110 L216 110 C216 180 190 216 128 216 C66 216 40 180 40 110Z", "#5d646e"),
              rect(30, 100, 196, 22, 10, "#777f8a"), hl_ellipse(70, 150, 8, 26, 0)]
    return with_top(level, 6, p)


def gold_icon():
    return svg(shadow(rx=90) + coin(128, 124, 86))


def gems(level):
    p = [shadow()]
    if level == 1:
        p += [gem(128, 124, 88)]
    elif level == 2:
        p += [gem(170, 140, 60), gem(92, 118, 70)]
    elif level == 3:
        p += [gem(72, 144, 50), gem(184, 144, 50), gem(128, 110, 72)]
    else:  # a big gem on a velvet cushion
        p += [path("M28 190 C28 160 60 150 128 150 C196 150 228 160 228 190 C228 214 28 214 28 190Z", "#c0395a"), gem(128, 110, 80)]
    return with_top(level, 4, p, "#c8f4ff")


def gem_icon():
    return svg(shadow() + gem(128, 124, 88))


def hourglass(level):
    frames = ["#c98e54", "#8c3f2a", "#c9d3da", "#f5c131", "#f5c131"]
    fr = frames[level - 1]
    s = 0.8 + 0.05 * level
    p = [shadow(rx=70),
         scaled([rect(56, 26, 144, 26, 10, fr), rect(56, 204, 144, 26, 10, fr),
                 rect(66, 50, 14, 156, 6, fr), rect(176, 50, 14, 156, 6, fr),
                 path("M90 52 L166 52 C166 100 136 112 132 128 C136 144 166 156 166 204 L90 204 C90 156 120 144 124 128 C120 112 90 100 90 52Z", "#e7f6fb"),
                 path("M102 78 L154 78 C150 100 134 110 128 120 C122 110 106 100 102 78Z", "#f5c85a", False),
                 path("M128 150 L132 150 L156 200 L100 200Z", "#f5c85a", False),
                 *([line(128, 118, 128, 198, "#f5c85a", 5)] if level >= 2 else []),
                 path("M90 52 L166 52 C166 100 136 112 132 128 C136 144 166 156 166 204 L90 204 C90 156 120 144 124 128 C120 112 90 100 90 52Z", "none"),
                 hl_ellipse(104, 170, 5, 16, 20)], s)]
    if level >= 3:
        p += [circle(52, 66, 12, GEM), circle(204, 66, 12, GEM)][: 2 if level >= 4 else 1]
    return with_top(level, 5, p)


def unlimited(level):
    """A bolt in a ring of arrows: energy that keeps coming. A backing disc, more bolts, a gold ring."""
    s = 0.8 + 0.035 * level
    rc = "#f5c131" if level >= 4 else "#9b6cf0"
    ring = [stroke_path("M60 128 A68 68 0 1 1 128 196", OL, 30), stroke_path("M60 128 A68 68 0 1 1 128 196", rc, 16),
            poly([(110, 178), (148, 196), (118, 222)], rc)]
    p = [shadow()]
    if level >= 2:
        p.append(circle(128, 128, 104, "#efe6ff" if level < 4 else "#7b4fd0"))
    p.append(scaled(ring + [bolt(128, 128, 56)], s))
    if level >= 3:
        p.append(bolt(212, 58, 28))
    if level >= 5:
        p.append(bolt(44, 206, 28))
    return with_top(level, 6, p, "#e0d0ff")


def slot():
    return svg(shadow() + rect(40, 60, 176, 150, 20, "#b97a45") + rect(58, 78, 140, 114, 12, "#8c5628")
               + circle(188, 70, 34, BOLT) + rect(184, 50, 8, 40, 3, "#ffffff", False) + rect(168, 66, 40, 8, 3, "#ffffff", False)
               + hl_ellipse(54, 140, 5, 24, 0))


def token_symbol(kind, cx, cy, s):
    if kind == "star":
        return poly(star_points(cx, cy, s, s * 0.45), "#ffe066")
    if kind == "heart":
        return path(f"M{f(cx)} {f(cy - s * 0.45)} C{f(cx - s * 0.4)} {f(cy - s * 1.1)} {f(cx - s * 1.2)} {f(cy - s * 0.5)} {f(cx - s * 0.8)} {f(cy + s * 0.1)} "
                    f"L{f(cx)} {f(cy + s)} L{f(cx + s * 0.8)} {f(cy + s * 0.1)} C{f(cx + s * 1.2)} {f(cy - s * 0.5)} {f(cx + s * 0.4)} {f(cy - s * 1.1)} {f(cx)} {f(cy - s * 0.45)}Z", "#ff5a7a")
    if kind == "leaf":
        return leaf(cx, cy + s, s * 2, s * 0.9, 20, "#8fd45a")
    if kind == "bell":
        return (path(f"M{f(cx - s * 0.8)} {f(cy + s * 0.6)} C{f(cx - s * 0.7)} {f(cy - s * 0.9)} {f(cx + s * 0.7)} {f(cy - s * 0.9)} {f(cx + s * 0.8)} {f(cy + s * 0.6)}Z", "#ffcf3a")
                + circle(cx, cy + s * 0.75, s * 0.2, "#ffcf3a") + circle(cx, cy - s * 0.85, s * 0.14, "#ffcf3a"))
    # trophy
    return (path(f"M{f(cx - s * 0.7)} {f(cy - s * 0.8)} L{f(cx + s * 0.7)} {f(cy - s * 0.8)} C{f(cx + s * 0.7)} {f(cy + s * 0.2)} {f(cx + s * 0.2)} {f(cy + s * 0.3)} {f(cx)} {f(cy + s * 0.3)} "
                 f"C{f(cx - s * 0.2)} {f(cy + s * 0.3)} {f(cx - s * 0.7)} {f(cy + s * 0.2)} {f(cx - s * 0.7)} {f(cy - s * 0.8)}Z", "#f5c131")
            + rect(cx - s * 0.12, cy + s * 0.3, s * 0.24, s * 0.4, 2, "#f5c131") + rect(cx - s * 0.5, cy + s * 0.65, s, s * 0.3, 6, "#b97a45"))


TOKEN_BASE = {"star": "#5b7be8", "heart": "#e8e0ff", "leaf": "#3f8a5a", "bell": "#c0504a", "trophy": "#3a6fb0"}


def token(kind, cx, cy, r):
    return circle(cx, cy, r, TOKEN_BASE[kind]) + circle(cx, cy, r * 0.8, "none", True, 'stroke-opacity="0.35"') + token_symbol(kind, cx, cy, r * 0.55)


def tokens(kind, level):
    p = [shadow()]
    if level == 1:
        p += [token(kind, 128, 124, 70)]
    elif level == 2:
        p += [token(kind, 168, 140, 56), token(kind, 92, 112, 66)]
    elif level == 3:
        p += [token(kind, 66, 150, 48), token(kind, 190, 150, 48), token(kind, 128, 110, 70)]
    else:  # on a ribbon
        p += [poly([(92, 150), (60, 226), (88, 214), (104, 236), (122, 160)], "#e0473a"),
              poly([(164, 150), (196, 226), (168, 214), (152, 236), (134, 160)], "#e0473a"),
              token(kind, 128, 112, 84 if level == 5 else 76)]
    return with_top(level, 5, p)


def tip_jar(level):
    fill = [1, 2, 3][level - 1]
    p = [shadow(rx=70)]
    if fill >= 3:
        p += [coin(94, 56, 26), coin(150, 46, 28)]
    p += [path("M66 70 L190 70 L196 200 C190 216 66 216 60 200Z", "#dff1f8")]
    for i in range(fill * 2):
        p.append(coin_side(100 + (i % 2) * 56, 196 - (i // 2) * 22, 34))
    p += [path("M66 70 L190 70 L196 200 C190 216 66 216 60 200Z", "none"), rect(58, 54, 140, 24, 8, "#b97a45"),
          hl_ellipse(80, 120, 6, 36, 0)]
    return with_top(level, 3, p)


def scissors():
    return svg(shadow() + group([line(128, 130, 70, 30, OL, 26), line(128, 130, 70, 30, CHROME, 12),
                                 line(128, 130, 186, 30, OL, 26), line(128, 130, 186, 30, CHROME, 12)])
               + circle(84, 186, 34, "#e0473a") + circle(84, 186, 16, "#ffffff") + circle(172, 186, 34, "#e0473a") + circle(172, 186, 16, "#ffffff")
               + line(128, 130, 96, 168, OL, 20) + line(128, 130, 160, 168, OL, 20) + circle(128, 130, 9, "#f5c131"))


def chest(golden):
    body, band, lid = ("#f5c131", "#c98d14", "#ffd85a") if golden else ("#b97a45", "#6b6f78", "#cf8f55")
    p = [shadow(rx=100), rect(30, 112, 196, 100, 14, body), path("M30 118 C30 50 226 50 226 118Z", lid),
         rect(30, 108, 196, 18, 4, band), rect(54, 64, 22, 148, 4, band), rect(180, 64, 22, 148, 4, band),
         rect(110, 104, 36, 44, 8, "#ffe066" if not golden else "#ffffff"), circle(128, 124, 6, OL, False),
         hl_ellipse(70, 88, 18, 8, -10)]
    if golden:
        p += [gem(128, 176, 20), sparkle(216, 46, 16), sparkle(40, 60, 11)]
    return svg("".join(p))


def brick_oven():
    return svg(shadow(rx=100) + rect(20, 60, 216, 156, 18, BRICK)
               + "".join(rect(x, y, 40, 18, 3, BRICK_D, False) for x, y in ((36, 76), (90, 76), (144, 76), (190, 98), (40, 190), (180, 190)))
               + path("M62 200 L62 140 C62 96 194 96 194 140 L194 200Z", "#3a1f14")
               + path("M90 196 C86 166 112 160 112 140 C124 160 144 150 138 128 C164 150 172 176 166 196Z", "#ffb02e", False)
               + path("M104 196 C104 180 124 176 128 162 C138 176 152 182 150 196Z", "#ffe066", False)
               + hl_ellipse(34, 130, 5, 28, 0))


def kettle():
    return svg(shadow() + steam([150, 178], 8, 40)
               + path("M40 110 C40 60 216 60 216 110 L206 190 C196 214 60 214 50 190Z", "#e6923a")
               + ellipse(128, 84, 60, 14, "#c67428") + circle(128, 66, 12, "#3d3d3d")
               + path("M206 130 C232 110 244 100 246 84", "none", True) + stroke_path("M206 130 C232 110 244 100 246 84", "#e6923a", 6)
               + stroke_path("M60 96 C60 40 196 40 196 96", OL, 10) + hl_ellipse(70, 140, 8, 26, 0))


def pot(contents):
    p = [shadow(rx=96)]
    if contents == 0:  # empty cooking pot with its lid
        p += [rect(14, 112, 36, 18, 8, "#4a4f57"), rect(206, 112, 36, 18, 8, "#4a4f57"),
              path("M40 104 L216 104 L206 196 C196 214 60 214 50 196Z", "#8e98a4"),
              path("M34 104 C34 70 222 70 222 104Z", "#b4bdc7"), rect(112, 58, 32, 18, 8, "#4a4f57"),
              hl_ellipse(70, 150, 8, 26, 0)]
    elif contents == 1:  # pot roast: a roast peeking out, steam
        p += [steam([96, 160], 6, 40), rect(14, 112, 36, 18, 8, "#4a4f57"), rect(206, 112, 36, 18, 8, "#4a4f57"),
              path("M70 110 C60 66 196 66 186 110Z", "#b5582c"), path("M96 84 C110 76 130 76 150 82", "none"),
              circle(92, 104, 10, "#f0a43a", False), circle(170, 104, 9, LEAF, False),
              path("M40 104 L216 104 L206 196 C196 214 60 214 50 196Z", "#8e98a4"), hl_ellipse(70, 150, 8, 26, 0)]
    else:  # grand roast on a platter with garnish
        g, defs = glow()
        return svg(g + shadow(rx=110) + ellipse(128, 180, 120, 40, "#d9dde2") + ellipse(128, 174, 100, 28, "#f1f3f5", False)
                   + leaf(50, 176, 50, 26, -70) + leaf(206, 176, 50, 26, 70)
                   + path("M52 170 C40 100 110 60 150 66 C210 74 222 130 204 168 C170 186 86 186 52 170Z", "#a4481f")
                   + stroke_path("M90 110 C110 96 150 92 180 104", "#d97a45", 8) + hl_ellipse(100, 100, 18, 8, -20)
                   + tomato(70, 186, 16) + tomato(188, 186, 16) + circle(128, 196, 12, "#f0a43a")
                   + sparkle(212, 44, 18) + sparkle(44, 54, 12), defs)
    return svg("".join(p))


def coffee_cart():
    return svg(shadow(rx=104) + line(128, 30, 128, 110, OL, 10)
               + path("M30 70 C50 20 206 20 226 70Z", "#e0473a") + path("M78 70 C86 30 170 30 178 70", "none")
               + stroke_path("M30 70 L226 70", OL, 10)
               + rect(40, 110, 176, 80, 12, TEAL) + rect(40, 110, 176, 20, 8, "#fbf1de")
               + circle(128, 156, 20, "#fbf1de") + bean(128, 156, 10, 14, 30)
               + circle(76, 200, 20, "#3d3d3d") + circle(180, 200, 20, "#3d3d3d") + circle(76, 200, 7, CHROME, False) + circle(180, 200, 7, CHROME, False)
               + hl_ellipse(56, 150, 5, 18, 0))


def flour_sack():
    return svg(shadow(rx=86) + path("M56 212 C36 170 50 96 82 70 L174 70 C206 96 220 170 200 212Z", "#f3ead7")
               + path("M82 70 C70 46 96 30 106 48 C116 30 140 30 150 48 C160 30 186 46 174 70Z", "#f3ead7")
               + line(84, 72, 172, 72, "#b97a45", 12)
               + stroke_path("M128 190 L128 110", "#d4a64a", 8)
               + "".join(ellipse(128 + (-12 if i % 2 else 12), 120 + i * 16, 9, 15, "#e8bd5a", True, f'transform="rotate({-30 if i % 2 else 30} {128 + (-12 if i % 2 else 12)} {120 + i * 16})"') for i in range(3))
               + hl_ellipse(74, 130, 8, 30, 10))


def dusty_tin():
    return svg(shadow(rx=80) + rect(56, 60, 144, 150, 14, "#9a8f84") + rect(48, 48, 160, 26, 10, "#b3aaa0")
               + rect(56, 110, 144, 56, 0, "#6d5442", False) + circle(128, 138, 20, "#cfc4b6") + bean(128, 138, 9, 13, 30)
               + stroke_path("M150 48 L206 48 L206 104", "#ffffff", 3) + stroke_path("M206 48 L150 104 M176 48 C180 70 196 80 206 76 M160 48 C166 80 190 94 206 92", "#ffffff", 3)
               + circle(80, 190, 5, "#7d736a", False) + circle(170, 194, 4, "#7d736a", False)
               + rect(56, 60, 144, 150, 14, "none"))


def energy_jar():
    return svg(shadow(rx=76) + path("M62 76 L194 76 L200 196 C194 214 62 214 56 196Z", "#dff7d8")
               + bolt(128, 144, 56) + path("M62 76 L194 76 L200 196 C194 214 62 214 56 196Z", "none")
               + rect(54, 48, 148, 32, 10, "#5d646e") + hl_ellipse(78, 130, 6, 36, 0))


def mission_box(coins):
    """The daily missions' free boxes: a ribboned box with what it gives on its lid."""
    body, lid = ("#5bbfb0", "#7fd6c8") if coins else ("#8a6fd1", "#a98ee6")
    p = [shadow(rx=90), rect(46, 110, 164, 104, 12, body), rect(36, 88, 184, 34, 10, lid),
         rect(114, 88, 28, 126, 0, "#ffe066"), hl_ellipse(64, 150, 6, 24, 0)]
    p += [coin(128, 62, 26)] if coins else [gem(128, 60, 26)]
    return svg("".join(p))


def lucky_gift():
    g, defs = glow("#ffd0e4")
    return svg(g + shadow(rx=90) + rect(44, 104, 168, 110, 12, "#ff6f9c") + rect(34, 84, 188, 36, 10, "#ff8fb0")
               + rect(114, 84, 28, 130, 0, "#ffe066") + path("M128 84 C96 40 60 60 84 84Z", "#ffe066") + path("M128 84 C160 40 196 60 172 84Z", "#ffe066")
               + hl_ellipse(60, 150, 6, 24, 0) + sparkle(216, 56, 16), defs)


def door(terrace):
    body = "#6bb3d6" if terrace else "#c26a3c"
    p = [shadow(rx=80), rect(52, 26, 152, 196, 16, "#8c5628"), rect(68, 42, 120, 180, 10, body)]
    if terrace:
        p += [rect(84, 58, 88, 70, 8, "#fff3b0"), line(128, 58, 128, 128, OL, 6), line(84, 93, 172, 93, OL, 6),
              leaf(40, 220, 60, 28, -15), leaf(56, 220, 50, 24, 25)]
    else:
        p += [circle(128, 96, 34, "#fff3b0"), path("M106 100 C100 80 116 70 128 80 C140 70 156 80 150 100Z", "#ffffff"), rect(110, 100, 36, 12, 2, "#ffffff")]
    p += [circle(170, 156, 8, "#f5c131"), hl_ellipse(82, 160, 5, 26, 0)]
    return svg("".join(p))


def exp_icon():
    return svg(shadow() + poly(star_points(128, 130, 100, 46), "#6c8cf0") + poly(star_points(128, 130, 50, 23), "#a9bcff", False)
               + hl_ellipse(100, 96, 8, 20, 30))


# ---------------------------------------------------------------------------------------------
# The board's overlays, drawn over an item's picture: the bubble, the cobweb and three cartons.
def bubble_overlay():
    return svg('<defs><radialGradient id="b" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffffff" stop-opacity="0.05"/>'
               '<stop offset="1" stop-color="#8fdcff" stop-opacity="0.45"/></radialGradient></defs>'
               '<circle cx="128" cy="128" r="116" fill="url(#b)" stroke="#5fb8e6" stroke-width="8"/>'
               + path("M58 96 C66 70 86 52 110 46", "none", False) + stroke_path("M58 100 C66 72 86 54 112 46", "#ffffff", 12)
               + circle(188, 188, 10, "#ffffff", False, 'fill-opacity="0.8"'))


def cobweb_overlay():
    spokes = "".join(line(128, 128, 128 + 150 * math.cos(math.radians(a)), 128 + 150 * math.sin(math.radians(a)), "#f4f4f8", 5)
                     for a in range(0, 360, 45))
    rings = ""
    for r in (40, 78, 116):
        pts = [(128 + r * math.cos(math.radians(a)), 128 + r * math.sin(math.radians(a))) for a in range(0, 361, 45)]
        d = f"M{f(pts[0][0])} {f(pts[0][1])}" + "".join(
            f" Q{f(128 + r * 0.8 * math.cos(math.radians(a - 22.5)))} {f(128 + r * 0.8 * math.sin(math.radians(a - 22.5)))} {f(x)} {f(y)}"
            for (x, y), a in zip(pts[1:], range(45, 361, 45)))
        rings += stroke_path(d, "#f4f4f8", 5)
    # A dark rim under the white threads so the web reads on light cells too.
    under = spokes.replace("#f4f4f8", "#5a5a6a").replace('stroke-width="5"', 'stroke-width="9"')
    return svg('<g stroke-opacity="0.9">' + under + rings.replace("#f4f4f8", "#5a5a6a").replace('stroke-width="5"', 'stroke-width="9"')
               + spokes + rings + "</g>")


def carton_overlay(look):
    body, tape = [("#d9a66b", "#f3e1b5"), ("#c98e54", "#e0473a"), ("#b97a45", "#5cb85c")][look - 1]
    p = [rect(18, 40, 220, 196, 16, body), path("M18 86 L238 86", "none"), rect(18, 40, 220, 46, 12, "#e8bd84"),
         rect(110, 40, 36, 196, 0, tape), rect(18, 40, 220, 196, 16, "none"),
         circle(62, 150, 22, "#ffffff", False, 'fill-opacity="0.35"'),
         path("M52 150 C52 136 72 136 72 150 C72 160 62 162 62 170", "none", False),
         stroke_path("M54 148 C54 134 72 134 72 148 C72 158 62 160 62 168", OL, 7), circle(62, 182, 4, OL, False)]
    if look >= 2:
        p += [rect(176, 170, 44, 40, 6, "#ffffff", True, 'fill-opacity="0.6"')]
    if look == 3:
        p += [sparkle(210, 40, 16)]
    return svg("".join(p))


# ---------------------------------------------------------------------------------------------
# Customers: a friendly bust with a face; the mood shows in the mouth, brows and shoulders.
SKINS = ["#f6c9a0", "#e0a67a", "#b97a56", "#8a5a3c", "#f2d2b6", "#d69b74"]
HAIRS = ["#5a3119", "#2b2220", "#e8b04a", "#a0432a", "#7a7a80", "#3d2616"]
SHIRTS = ["#e0473a", "#3a8fd6", "#5cb85c", "#f5a623", "#9b6cf0", "#2fa39a", "#e86aa0"]


def customer(seed, mood):
    skin, hair, shirt = SKINS[seed % 6], HAIRS[(seed * 5 + 1) % 6], SHIRTS[(seed * 3 + 2) % 7]
    style = seed % 4
    lift = {"idle": 0, "happy": -8, "sad": 6}[mood]
    p = []
    # Shoulders: raised when happy, dropped when sad.
    p.append(path(f"M34 250 C34 {200 + lift} 70 {182 + lift} 128 {182 + lift} C186 {182 + lift} 222 {200 + lift} 222 250Z", shirt))
    p.append(path(f"M108 {184 + lift} L128 {206 + lift} L148 {184 + lift}", "none"))
    hy = 112 + lift * 0.5
    if style == 1:  # long hair behind
        p.append(path(f"M62 {hy} C56 {hy + 70} 72 {hy + 86} 90 {hy + 80} L166 {hy + 80} C184 {hy + 86} 200 {hy + 70} 194 {hy}Z", hair))
    p.append(circle(128, hy, 62, skin))
    p.append(circle(68, hy + 6, 12, skin))
    p.append(circle(188, hy + 6, 12, skin))
    p.append(circle(128, hy, 62, skin, False))
    # Hair on top.
    if style == 0:
        p.append(path(f"M66 {hy - 6} C66 {hy - 80} 190 {hy - 80} 190 {hy - 6} C170 {hy - 30} 110 {hy - 40} 66 {hy - 6}Z", hair))
    elif style == 1:
        p.append(path(f"M64 {hy + 4} C60 {hy - 78} 196 {hy - 78} 192 {hy + 4} C180 {hy - 34} 150 {hy - 44} 128 {hy - 30} C106 {hy - 44} 76 {hy - 34} 64 {hy + 4}Z", hair))
    elif style == 2:  # a chef's cap
        p.append(path(f"M76 {hy - 40} C56 {hy - 70} 80 {hy - 100} 104 {hy - 88} C112 {hy - 112} 146 {hy - 112} 154 {hy - 88} C178 {hy - 100} 202 {hy - 70} 180 {hy - 40}Z", "#ffffff"))
        p.append(rect(78, hy - 50, 100, 22, 6, "#f0f0f0"))
    else:  # a bun
        p.append(circle(128, hy - 66, 22, hair))
        p.append(path(f"M68 {hy - 2} C66 {hy - 74} 190 {hy - 74} 188 {hy - 2} C160 {hy - 36} 96 {hy - 36} 68 {hy - 2}Z", hair))
    # Face: eyes, brows, cheeks, mouth.
    ey = hy + 4
    if mood == "happy":
        p += [stroke_path(f"M98 {ey} Q106 {ey - 10} 114 {ey}", OL, 7), stroke_path(f"M142 {ey} Q150 {ey - 10} 158 {ey}", OL, 7)]
    else:
        p += [circle(106, ey, 7, OL, False), circle(150, ey, 7, OL, False), circle(108, ey - 2, 2.5, "#ffffff", False), circle(152, ey - 2, 2.5, "#ffffff", False)]
    if mood == "sad":
        p += [stroke_path(f"M94 {ey - 22} L116 {ey - 16}", OL, 6), stroke_path(f"M162 {ey - 22} L140 {ey - 16}", OL, 6)]
    else:
        p += [stroke_path(f"M96 {ey - 20} Q106 {ey - 26} 116 {ey - 20}", OL, 6), stroke_path(f"M140 {ey - 20} Q150 {ey - 26} 160 {ey - 20}", OL, 6)]
    p += [circle(92, ey + 22, 10, "#ff8a8a", False, 'fill-opacity="0.5"'), circle(164, ey + 22, 10, "#ff8a8a", False, 'fill-opacity="0.5"')]
    my = hy + 34
    if mood == "happy":
        p.append(path(f"M104 {my - 4} Q128 {my + 4} 152 {my - 4} Q148 {my + 26} 128 {my + 26} Q108 {my + 26} 104 {my - 4}Z", "#a8323a", True, 'stroke-width="6"'))
    elif mood == "sad":
        p.append(stroke_path(f"M110 {my + 12} Q128 {my - 2} 146 {my + 12}", OL, 7))
    else:
        p.append(stroke_path(f"M108 {my} Q128 {my + 14} 148 {my}", OL, 7))
    if seed % 5 == 3:  # glasses
        p += [circle(106, ey, 16, "none", True, 'stroke-width="6"'), circle(150, ey, 16, "none", True, 'stroke-width="6"'), line(122, ey, 134, ey, OL, 6)]
    p.append(hl_ellipse(96, hy - 30, 14, 7, -30))
    if mood == "happy":
        p += [sparkle(214, 60, 14), sparkle(42, 70, 10)]
    return svg("".join(p))


# ---------------------------------------------------------------------------------------------
# Furniture: sixteen kinds of piece (FURNITURE_KIND_NAMES), each in four looks: worn (skin 0: faded, patched, empty),
# then oak, painted enamel and walnut with brass, so skins differ in material, not only in hue.
MATERIALS = [
    # main, dark, accent, cloth
    ("#a59a8c", "#7d7266", "#b8b0a4", "#9c948a"),   # worn: faded grey-brown
    ("#d39a5c", "#a86f36", "#f3d8a8", "#e0473a"),   # oak with red cloth
    ("#5bbfb0", "#2f8f82", "#fbefd9", "#f5a623"),   # mint enamel with cream and mustard
    ("#7a4a2e", "#4f2e1a", "#f2c230", "#3a6fb0"),   # walnut with brass and navy velvet
]


# The painted look follows each restaurant's theme: mint in the coffee house, rose in the bakery,
# leaf green in the garden bistro.
PAINTED = {1: ("#5bbfb0", "#2f8f82"), 2: ("#e88aa0", "#b85a70"), 3: ("#8fc25a", "#5f9236")}


def furniture(kind, skin, restaurant=1):
    main, dark, accent, cloth = MATERIALS[skin]
    if skin == 2:
        main, dark = PAINTED.get(restaurant, PAINTED[1])
    worn = skin == 0
    p = [shadow(128, 236, 100, 12)]
    if kind == 0:  # counter
        p += [rect(24, 96, 208, 132, 12, main), rect(16, 80, 224, 26, 8, accent if not worn else dark),
              rect(44, 124, 72, 84, 8, dark), rect(140, 124, 72, 84, 8, dark)]
        if skin >= 1:
            p += [circle(80, 60, 18, "#fdfaf4"), rect(150, 44, 50, 36, 8, cloth)]
        if skin == 3:
            p += [line(24, 226, 232, 226, accent, 8)]
    elif kind == 1:  # round table with two chairs
        p += [rect(30, 110, 14, 120, 5, dark), rect(212, 110, 14, 120, 5, dark),
              rect(22, 150, 50, 16, 6, main), rect(184, 150, 50, 16, 6, main),
              rect(118, 120, 20, 100, 6, dark), ellipse(128, 222, 44, 10, dark),
              ellipse(128, 116, 96, 24, cloth if skin else main)]
        if skin >= 1:
            p += [circle(128, 92, 14, "#ffffff"), leaf(128, 92, 30, 14, 0)]
    elif kind == 2:  # armchair
        p += [rect(46, 40, 164, 130, 40, cloth if skin else main), rect(24, 110, 56, 100, 24, main), rect(176, 110, 56, 100, 24, main),
              rect(70, 140, 116, 56, 16, cloth if skin else main), rect(60, 200, 16, 32, 4, dark), rect(180, 200, 16, 32, 4, dark)]
        if skin >= 2:
            p += [circle(128, 90, 8, accent, False), circle(96, 90, 6, accent, False), circle(160, 90, 6, accent, False)]
    elif kind == 3:  # standing lamp
        p += [line(128, 96, 128, 220, OL, 16), line(128, 96, 128, 220, dark, 6), ellipse(128, 224, 50, 12, dark),
              path("M76 110 L180 110 L156 30 L100 30Z", accent if skin else main)]
        if skin >= 1:
            p.insert(1, circle(128, 80, 80, "url(#glow)", False))
        if skin == 3:
            p += [line(92, 100, 164, 100, "#f2c230", 8)]
    elif kind == 4:  # potted plant
        if worn:
            p += [stroke_path("M128 150 C120 110 100 90 80 96", "#8a7d5a", 8), stroke_path("M128 150 C136 120 156 104 170 112", "#8a7d5a", 8)]
        else:
            p += [leaf(128, 150, 110, 46, 0, LEAF), leaf(120, 150, 90, 40, -40, "#5fae3c"), leaf(136, 150, 90, 40, 40, "#5fae3c")]
            if skin >= 2:
                p += [circle(96, 70, 12, "#ff7aa0"), circle(164, 80, 12, "#ffd23f")]
        p += [path("M70 146 L186 146 L170 226 L86 226Z", main), rect(62, 138, 132, 22, 8, accent if skin else dark)]
    elif kind == 5:  # shelf with jars
        p += [rect(30, 30, 196, 196, 12, main), rect(46, 46, 164, 72, 6, dark), rect(46, 134, 164, 76, 6, dark)]
        if not worn:
            for x in (62, 104, 146):
                p += [rect(x, 70, 34, 48, 8, "#dff1f8"), rect(x, 62, 34, 12, 4, cloth)]
            p += [circle(88, 178, 26, "#fdfaf4"), rect(134, 156, 62, 54, 8, accent)]
        else:
            p += [stroke_path("M150 46 L210 46 L210 90", "#ffffff", 3), stroke_path("M210 46 L160 96", "#ffffff", 3)]
    elif kind == 6:  # picture on the wall
        p = [rect(30, 40, 196, 160, 12, main if skin != 3 else accent), rect(52, 62, 152, 116, 6, "#9ed6f0" if skin else "#c8c0b4")]
        if skin:
            p += [path("M52 178 L104 112 L140 150 L164 126 L204 178Z", LEAF), circle(170, 92, 16, "#ffd23f")]
        else:
            p += [stroke_path("M60 70 L120 130", "#ffffff", 4)]
    elif kind == 8:  # sofa
        body = cloth if skin else main
        p += [rect(30, 70, 196, 100, 36, body), rect(14, 118, 52, 96, 22, main), rect(190, 118, 52, 96, 22, main),
              rect(56, 140, 72, 58, 14, body), rect(128, 140, 72, 58, 14, body), rect(40, 196, 176, 24, 8, dark),
              rect(52, 218, 14, 16, 4, dark), rect(190, 218, 14, 16, 4, dark)]
        if skin >= 1:
            p += [rect(66, 96, 44, 40, 12, accent), rect(146, 96, 44, 40, 12, accent)]
        if skin == 3:
            p += [line(40, 208, 216, 208, "#f2c230", 6)]
    elif kind == 9:  # two bar stools
        for x in (78, 178):
            p += [line(x - 26, 120, x - 34, 226, OL, 14), line(x + 26, 120, x + 34, 226, OL, 14),
                  line(x - 26, 120, x - 34, 226, dark, 6), line(x + 26, 120, x + 34, 226, dark, 6),
                  line(x - 30, 180, x + 30, 180, dark, 8), ellipse(x, 112, 44, 16, cloth if skin else main)]
    elif kind == 10:  # espresso machine on a cabinet
        p += [rect(36, 150, 184, 80, 10, main), rect(52, 166, 70, 50, 6, dark), rect(134, 166, 70, 50, 6, dark),
              rect(60, 44, 136, 106, 16, "#c9ced4" if skin != 3 else "#d8a84a"), rect(74, 58, 108, 30, 8, dark),
              rect(84, 100, 20, 26, 4, OL), rect(152, 100, 20, 26, 4, OL), rect(86, 126, 16, 18, 4, "#fbf7f0"),
              rect(154, 126, 16, 18, 4, "#fbf7f0")]
        if skin >= 1:
            p += steam([94, 162], top=8, h=34)
            p += [circle(128, 73, 9, cloth, False)]
    elif kind == 11:  # bread rack
        p += [rect(34, 30, 16, 200, 5, dark), rect(206, 30, 16, 200, 5, dark)]
        for y in (74, 132, 190):
            p += [rect(34, y, 188, 12, 4, main)]
        if not worn:
            p += [ellipse(84, 60, 30, 14, "#d9913c"), ellipse(150, 58, 40, 15, "#e0a24a"), ellipse(190, 62, 16, 10, "#c87a2e"),
                  circle(72, 118, 15, "#e8b45c"), circle(104, 118, 15, "#e8b45c"), path("M140 130 C150 96 196 96 204 130Z", "#d9913c"),
                  ellipse(100, 176, 54, 14, "#c87a2e")]
            if skin >= 2:
                p += [rect(150, 160, 48, 30, 6, cloth)]
    elif kind == 12:  # planter box with flowers
        p += [path("M36 150 L220 150 L206 226 L50 226Z", main), rect(28, 138, 200, 22, 8, dark)]
        if worn:
            p += [stroke_path("M80 140 C78 110 70 100 60 104", "#8a7d5a", 7), stroke_path("M170 140 C172 116 184 108 192 112", "#8a7d5a", 7)]
        else:
            for i, x in enumerate((64, 104, 150, 192)):
                p += [line(x, 140, x + (i % 2) * 6 - 3, 86 + (i % 2) * 16, "#3f8a36", 8)]
                p += [leaf(x, 128, 38, 18, -50 if i % 2 else 50, LEAF)]
                flower = ["#ff7aa0", "#ffd23f", "#ffffff", "#b37ae8"][(i + skin) % 4]
                p += [circle(x + (i % 2) * 6 - 3, 80 + (i % 2) * 16, 18, flower), circle(x + (i % 2) * 6 - 3, 80 + (i % 2) * 16, 7, "#f5a623", False)]
    elif kind == 13:  # pendant lamp over a small table
        p = [shadow(128, 236, 70, 10), line(128, 0, 128, 60, OL, 6),
             path("M72 110 C72 60 184 60 184 110Z", accent if skin else main), rect(66, 104, 124, 14, 6, dark),
             rect(116, 176, 24, 52, 6, dark), ellipse(128, 172, 70, 16, main), ellipse(128, 228, 40, 8, dark)]
        if skin >= 1:
            p.insert(1, path("M76 118 L180 118 L214 170 L42 170Z", "#fff3a0", False, 'fill-opacity="0.45"'))
        if skin == 3:
            p += [line(70, 100, 186, 100, "#f2c230", 6)]
    elif kind == 14:  # garden bench
        p += [rect(30, 70, 196, 22, 8, main), rect(30, 100, 196, 22, 8, main), rect(22, 146, 212, 26, 8, main),
              rect(40, 120, 14, 106, 4, dark), rect(202, 120, 14, 106, 4, dark), rect(40, 60, 12, 90, 4, dark),
              rect(204, 60, 12, 90, 4, dark)]
        if skin >= 1:
            p += [rect(96, 124, 64, 26, 10, cloth)]
        if skin == 3:
            p += [circle(46, 58, 9, "#f2c230"), circle(210, 58, 9, "#f2c230")]
    elif kind == 15:  # chalkboard menu on an easel
        p += [line(70, 220, 100, 40, OL, 16), line(186, 220, 156, 40, OL, 16), line(70, 220, 100, 40, dark, 8),
              line(186, 220, 156, 40, dark, 8), rect(50, 44, 156, 130, 10, main),
              rect(62, 56, 132, 106, 6, "#2f3b34" if not worn else "#6b6f66")]
        if not worn:
            p += [stroke_path("M78 80 L150 80", "#ffffff", 6), stroke_path("M78 104 L170 104", "#ffffff", 5),
                  stroke_path("M78 126 L138 126", "#ffffff", 5), circle(170, 136, 12, cloth, False)]
        else:
            p += [stroke_path("M80 90 L120 120", "#c8c8c0", 4)]
    else:  # cake display
        p += [rect(40, 180, 176, 46, 10, main), path("M56 180 C56 70 200 70 200 180Z", "#e6f6fb", True, 'fill-opacity="0.8"')]
        if not worn:
            p += [rect(84, 136, 88, 44, 10, "#f6d9a8"), path("M80 140 C80 120 176 120 176 140Z", "#fff1f4"), circle(128, 118, 10, "#e8344a")]
        p += [circle(128, 74, 10, accent), hl_ellipse(88, 120, 8, 26, 20)]
    defs = ""
    if kind == 3 and skin >= 1:
        _, defs = glow("#fff3a0")
    if worn:
        p += [path("M170 200 L186 188 L180 210Z", "#ffffff", False, 'fill-opacity="0.35"'), circle(70, 120, 6, "#ffffff", False, 'fill-opacity="0.3"')]
    if skin == 3:
        p += [sparkle(222, 34, 14)]
    return svg("".join(p), defs)

# What each restaurant is furnished with, in the order its pieces take them: a coffee house, a
# bakery and a garden bistro each have their own pieces, and neighbouring pieces differ.
FURNITURE_KIND_NAMES = ["Counter", "Table and Chairs", "Armchair", "Floor Lamp", "Potted Plant", "Jar Shelf",
                        "Picture", "Cake Display", "Sofa", "Bar Stools", "Espresso Machine", "Bread Rack",
                        "Flower Planter", "Pendant Lamp", "Garden Bench", "Menu Board"]
RESTAURANT_KINDS = {
    1: [0, 1, 10, 2, 3, 9, 6, 8, 15, 5, 4, 7],
    2: [11, 7, 1, 13, 5, 0, 15, 4, 6, 9, 2, 10],
    3: [14, 12, 1, 13, 4, 15, 8, 6, 3, 2, 5, 9],
}


def furniture_kind(fid, count):
    """The kind of a restaurant's piece by its place in the room's grid (make_room.py: three columns,
    or six in a hall of more than 21): each row starts five kinds on, so no column repeats one look."""
    kinds = RESTAURANT_KINDS[fid // 100]
    n = fid % 100 - 1
    columns = 6 if count > 21 else 3
    return kinds[(n % columns + 5 * (n // columns)) % len(kinds)]


# ---------------------------------------------------------------------------------------------
# Rooms: the floor of each restaurant, 1040 x 1880 like its floor node. A wall with windows along
# the top, the floor below in the restaurant's own material, a rug or path through the middle and a
# few lamps' pools of light. A coffee house in warm wood, a bakery in cream and terracotta tiles, a
# garden bistro on flagstones and grass.
ROOMS = {
    1: {"wall": "#c98f5a", "trim": "#7a4a2a", "floor": "#d9b07c", "seam": "#b98a58", "rug": "#b5523b",
        "glass": "#bfe3f2", "light": "#fff1c4"},
    2: {"wall": "#f3d7b6", "trim": "#c0704a", "floor": "#e7a77f", "seam": "#c9835c", "rug": "#6f9fd8",
        "glass": "#cfe8f7", "light": "#fff5dc"},
    3: {"wall": "#9ccf7a", "trim": "#4f8a3a", "floor": "#cbc2ad", "seam": "#a59b85", "rug": "#7fbf5a",
        "glass": "#d6f0ff", "light": "#fffbe0"},
}


def room(r):
    c = ROOMS[r]
    W, H, wall = 1040, 1880, 300
    p = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="{c["floor"]}"/>']
    if r == 1:  # planks
        for y in range(wall, H, 60):
            p.append(f'<line x1="0" y1="{y}" x2="{W}" y2="{y}" stroke="{c["seam"]}" stroke-width="4"/>')
            off = 0 if (y // 60) % 2 else 130
            for x in range(off, W, 260):
                p.append(f'<line x1="{x}" y1="{y}" x2="{x}" y2="{y + 60}" stroke="{c["seam"]}" stroke-width="4"/>')
    elif r == 2:  # chequered tiles
        for y in range(wall, H, 104):
            for x in range(0, W, 104):
                if ((x + y) // 104) % 2:
                    p.append(f'<rect x="{x}" y="{y}" width="104" height="104" fill="{c["seam"]}" fill-opacity="0.55"/>')
    else:  # flagstones between grass
        p.append(f'<rect x="0" y="{wall}" width="{W}" height="{H - wall}" fill="#8fc86a"/>')
        for y in range(wall + 20, H, 120):
            for i, x in enumerate(range(20 + (y // 120 % 2) * 60, W, 170)):
                p.append(f'<rect x="{x}" y="{y}" width="150" height="100" rx="26" fill="{c["floor"]}" '
                         f'stroke="{c["seam"]}" stroke-width="5"/>')
    # A rug (a path in the garden) down the middle.
    p.append(f'<rect x="{W / 2 - 150}" y="{wall + 80}" width="300" height="{H - wall - 160}" rx="40" '
             f'fill="{c["rug"]}" fill-opacity="0.55"/>')
    p.append(f'<rect x="{W / 2 - 120}" y="{wall + 110}" width="240" height="{H - wall - 220}" rx="30" fill="none" '
             f'stroke="#ffffff" stroke-opacity="0.5" stroke-width="8"/>')
    # Pools of light.
    for x, y in ((260, 700), (780, 1100), (260, 1500)):
        p.append(f'<ellipse cx="{x}" cy="{y}" rx="220" ry="120" fill="{c["light"]}" fill-opacity="0.35"/>')
    # The wall, its trim and three windows (arched in the bakery, with shutters in the garden).
    p.append(f'<rect x="0" y="0" width="{W}" height="{wall}" fill="{c["wall"]}"/>')
    p.append(f'<rect x="0" y="{wall - 24}" width="{W}" height="24" fill="{c["trim"]}"/>')
    for x in (120, 440, 760):
        if r == 2:
            p.append(f'<path d="M{x} 250 L{x} 120 A80 80 0 0 1 {x + 160} 120 L{x + 160} 250Z" fill="{c["glass"]}" '
                     f'stroke="{c["trim"]}" stroke-width="14"/>')
        else:
            p.append(f'<rect x="{x}" y="60" width="160" height="190" rx="10" fill="{c["glass"]}" stroke="{c["trim"]}" '
                     f'stroke-width="14"/>')
        p.append(f'<line x1="{x + 80}" y1="60" x2="{x + 80}" y2="250" stroke="{c["trim"]}" stroke-width="8"/>')
        p.append(f'<path d="M{x + 20} 90 L{x + 60} 90 L{x + 30} 200Z" fill="#ffffff" fill-opacity="0.45"/>')
        if r == 3:
            for sx in (x - 44, x + 164):
                p.append(f'<rect x="{sx}" y="60" width="40" height="190" rx="6" fill="#e0903a" stroke="{OL}" stroke-width="6"/>')
    p.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="{OL}" stroke-width="{SW}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}" width="{W}" height="{H}">'
            + "".join(p) + "</svg>\n")



# ---------------------------------------------------------------------------------------------
# The room's walking host: a whole figure from shoes to hair inside the 256 square (the head's top
# at y 14, nothing cut), turned a little to the right so the mirrored picture walks left.
def walker():
    skin, hair, shirt, apron = "#f6c9a0", "#5a3119", "#3a8fd6", "#fbf7f0"
    p = [shadow(128, 244, 52, 9)]
    # Legs and shoes.
    p += [rect(100, 188, 22, 50, 8, "#3b3f58"), rect(134, 188, 22, 50, 8, "#3b3f58"),
          ellipse(112, 240, 20, 9, OL, False), ellipse(148, 240, 20, 9, OL, False)]
    # Arms behind the body, then the body with its apron.
    p += [rect(70, 112, 24, 74, 12, shirt), circle(82, 186, 12, skin),
          rect(162, 112, 24, 74, 12, shirt), circle(174, 186, 12, skin)]
    p += [path("M88 120 C88 104 104 98 128 98 C152 98 168 104 168 120 L168 196 L88 196Z", shirt)]
    p += [path("M100 132 L156 132 L160 202 L96 202Z", apron), rect(118, 146, 20, 16, 4, "#e0473a")]
    p += [line(100, 132, 116, 104, OL, 6), line(156, 132, 140, 104, OL, 6)]
    # Head: ear, face looking right (eyes and nose to that side), hair.
    hx, hy = 130, 62
    p += [circle(hx - 38, hy + 4, 10, skin), circle(hx, hy, 44, skin)]
    p += [path(f"M{hx - 46} {hy - 2} C{hx - 50} {hy - 58} {hx + 48} {hy - 62} {hx + 46} {hy - 8} "
               f"C{hx + 30} {hy - 30} {hx - 6} {hy - 34} {hx - 20} {hy - 16} C{hx - 30} {hy - 8} {hx - 40} {hy - 4} {hx - 46} {hy - 2}Z", hair)]
    p += [circle(hx + 6, hy + 2, 6, OL, False), circle(hx + 30, hy + 2, 6, OL, False),
          circle(hx + 8, hy, 2, "#ffffff", False), circle(hx + 32, hy, 2, "#ffffff", False)]
    p += [path(f"M{hx + 40} {hy + 8} Q{hx + 52} {hy + 16} {hx + 40} {hy + 20}", skin, True, 'stroke-width="5"')]
    p += [stroke_path(f"M{hx + 8} {hy + 24} Q{hx + 22} {hy + 34} {hx + 34} {hy + 22}", OL, 6)]
    p += [circle(hx - 6, hy + 18, 8, "#ff8a8a", False, 'fill-opacity="0.5"')]
    p.append(hl_ellipse(hx - 18, hy - 30, 12, 6, -30))
    return svg("".join(p))


# Clouds over what is not open yet: a puffy bank, lit from the top left, with a blue-grey belly.
CLOUD, CLOUD_SHADE, CLOUD_EDGE = "#fbfcff", "#d9e2f0", "#9fb0c8"


def cloud_shape(blobs, base, edge=CLOUD_EDGE, width=8):
    """Overlapping discs on a flat base: the outline first (a thicker copy), then fill, then belly."""
    p = [circle(x, y, r + width / 2, edge, False) for x, y, r in blobs]
    p += [rect(base[0] - width / 2, base[1] - base[3] - width / 2, base[2] + width, base[3] + width, base[3] / 2, edge, False)]
    p += [circle(x, y, r, CLOUD, False) for x, y, r in blobs]
    p += [rect(base[0], base[1] - base[3], base[2], base[3], base[3] / 2, CLOUD, False)]
    p += [rect(base[0] + 10, base[1] - base[3] * 0.55, base[2] - 20, base[3] * 0.5, base[3] / 4, CLOUD_SHADE, False)]
    p += [ellipse(x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.18, "#ffffff", False, 'fill-opacity="0.9"') for x, y, r in blobs[:2]]
    return p


def cloud(look):
    """The four clouds of the first restaurant: a 3:2 bank in two silhouettes."""
    if look == 0:
        blobs = [(110, 90, 52), (180, 74, 60), (238, 104, 40), (66, 122, 34)]
    else:
        blobs = [(92, 100, 44), (150, 80, 58), (214, 96, 48), (254, 124, 28), (50, 128, 28)]
    p = cloud_shape(blobs, (30, 176, 244, 70))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 200" width="300" height="200">'
            + "".join(p) + "</svg>\n")


def star_burst():
    """The star a lifted cloud leaves: a golden five-point star with rays."""
    p = [poly([(128 + 118 * math.cos(math.radians(a)), 128 + 118 * math.sin(math.radians(a))) if i % 2 == 0 else
               (128 + 60 * math.cos(math.radians(a)), 128 + 60 * math.sin(math.radians(a)))
               for i, a in enumerate(range(-90, 270, 22))], "#fff3a0", False, 'fill-opacity="0.6"')]
    p += [poly(star_points(128, 132, 96, 42), "#ffd23f"), poly(star_points(128, 132, 56, 24), "#ffe98a", False)]
    p.append(hl_ellipse(100, 96, 18, 9, -30))
    return svg("".join(p))


def cover(r):
    """The bank of clouds over a whole closed restaurant, 1080 x 1920 like its node: rows of puffs
    over a soft sky, a padlock-free hint of the room below (its wall colour at the top)."""
    W, H = 1080, 1920
    sky = {2: ("#e4ecf7", "#cbd8ea"), 3: ("#e6f0ea", "#c9dccf")}[r]
    p = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="{sky[0]}"/>',
         f'<rect x="0" y="{H * 0.55}" width="{W}" height="{H * 0.45}" fill="{sky[1]}" fill-opacity="0.7"/>',
         f'<rect x="0" y="0" width="{W}" height="120" fill="{ROOMS[r]["wall"]}" fill-opacity="0.5"/>']
    rows = 7
    for row in range(rows):
        y = 160 + row * (H - 220) / (rows - 1)
        shift = 0 if row % 2 else 130
        blobs = []
        for i in range(-1, 5):
            x = shift + i * 260
            rr = 120 + ((row * 7 + i * 3 + r) % 3) * 22
            blobs.append((x + 40, y - 30, rr * 0.8))
            blobs.append((x + 160, y - 60, rr))
        p += cloud_shape(blobs, (-40, y + 110, W + 80, 150), CLOUD_EDGE, 10)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}" width="{W}" height="{H}">'
            + "".join(p) + "</svg>\n")


# The board's selection frame (over a 120 cell) and the recharge clock's face (under its fill).
def selection_frame():
    p = [rect(8, 8, 240, 240, 40, "none", False, f'stroke="{OL}" stroke-width="22"'),
         rect(8, 8, 240, 240, 40, "none", False, 'stroke="#ffc93c" stroke-width="14"'),
         rect(20, 20, 216, 216, 30, "none", False, 'stroke="#fff3b0" stroke-width="4"')]
    for x, y in ((8, 8), (248, 8), (8, 248), (248, 248)):
        p.append(circle(x + (14 if x < 128 else -14), y + (14 if y < 128 else -14), 12, "#fff3b0", True, 'stroke-width="6"'))
    return svg("".join(p))


def clock_face():
    p = [rect(60, 2, 40, 30, 10, "#d94f3d"), rect(156, 2, 40, 30, 10, "#d94f3d"),
         circle(128, 132, 120, "#fbf7f0"), circle(128, 132, 104, "#e6ecf5", False)]
    for h in range(12):
        a = math.radians(h * 30)
        r0 = 106 if h % 3 else 98
        p.append(line(128 + r0 * math.sin(a), 132 - r0 * math.cos(a), 128 + 116 * math.sin(a), 132 - 116 * math.cos(a),
                      OL, 8 if h % 3 == 0 else 5))
    p += [circle(128, 132, 120, "none", True, 'stroke-width="12"'), hl_ellipse(76, 60, 22, 10, -35)]
    return svg("".join(p))


# The loading curtain: two drapes of red velvet (620 x 2200 like their nodes) with soft folds, a
# gold fringe along the hem and a tie-back, and the round emblem that pops up between them.
def drape(side):
    W, H = 620, 2200
    p = [f'<rect x="0" y="0" width="{W}" height="{H}" fill="#b8322e"/>']
    for i in range(7):
        x = 20 + i * 88
        p.append(f'<rect x="{x}" y="0" width="44" height="{H}" fill="#8e2220" fill-opacity="0.55"/>')
        p.append(f'<rect x="{x + 54}" y="0" width="14" height="{H}" fill="#e0574f" fill-opacity="0.55"/>')
    # The rod's pelmet at the top and the fringe at the hem.
    p.append(f'<rect x="0" y="0" width="{W}" height="90" fill="#7a1c1a"/>')
    p.append(f'<rect x="0" y="80" width="{W}" height="16" fill="#f2c230"/>')
    p.append(f'<rect x="0" y="{H - 70}" width="{W}" height="70" fill="#f2c230"/>')
    for x in range(0, W, 24):
        p.append(f'<rect x="{x + 4}" y="{H - 70}" width="10" height="70" fill="#c9961c"/>')
    # The tie-back, on the side toward the middle of the screen.
    tx = W - 90 if side == "left" else 90
    p.append(f'<rect x="0" y="1380" width="{W}" height="40" fill="#f2c230" stroke="{OL}" stroke-width="8"/>')
    p.append(f'<circle cx="{tx}" cy="1400" r="46" fill="#f2c230" stroke="{OL}" stroke-width="8"/>')
    p.append(f'<circle cx="{tx}" cy="1400" r="18" fill="#c9961c"/>')
    edge = W - 5 if side == "left" else 5
    p.append(f'<line x1="{edge}" y1="0" x2="{edge}" y2="{H}" stroke="{OL}" stroke-width="10"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}" width="{W}" height="{H}">'
            + "".join(p) + "</svg>\n")


def emblem():
    """A round gold plaque with a cream middle for the loading text, a cloche on top, sprigs at the sides."""
    p = [circle(128, 128, 116, "#f2c230"), circle(128, 128, 94, "#fbf3dc"),
         circle(128, 128, 94, "none", False, 'stroke="#c9961c" stroke-width="6"')]
    p += [path("M96 46 C96 18 160 18 160 46Z", "#d7dde4"), rect(86, 42, 84, 10, 4, "#b8c0c8"), circle(128, 20, 7, "#b8c0c8")]
    for sx in (-1, 1):
        for i in range(4):
            y = 110 + i * 22
            p.append(leaf(128 + sx * (104 - i * 6), y, 26, 12, sx * (30 + i * 12), LEAF))
    p.append(hl_ellipse(78, 74, 22, 10, -35))
    return svg("".join(p))

# ---------------------------------------------------------------------------------------------
def chain_picture(type_id, kind, level):
    fams = {2: coffee, 3: bakery, 6: garden}
    if type_id in fams and kind == 1:
        return fams[type_id](level)
    if type_id == 1:
        return coffee_gen(level)
    if type_id == 4:
        return bakery_gen(level)
    if type_id == 5:
        return garden_gen(level)
    if type_id == 202:
        return energy(level)
    if type_id == 204:
        return coins(level)
    if type_id == 206:
        return gems(level)
    if type_id == 209:
        return hourglass(level)
    if type_id == 210:
        return unlimited(level)
    if type_id == 211:
        return slot()
    if type_id in (201, 203):
        return mission_box(type_id == 201)
    toks = {2001: "star", 2002: "heart", 2003: "leaf", 2004: "bell", 5001: "trophy",
            3001: "star", 3002: "trophy", 3003: "heart", 3004: "bell"}
    if type_id in toks:
        return tokens(toks[type_id], level)
    if type_id == 36:
        return tip_jar(level)
    if type_id == 27:
        return scissors()
    if type_id in (23, 107):
        return chest(type_id == 107)
    if type_id == 37:
        return brick_oven()
    if type_id == 38:
        return kettle()
    if type_id == 40:
        return pot(0 if kind == 8 else level - 1)
    if type_id == 50:
        return coffee_cart()
    if type_id == 60:
        return flour_sack()
    if type_id == 61:
        return dusty_tin()
    if type_id == 205:
        return energy_jar()
    if type_id == 300:
        return lucky_gift()
    if type_id in (901, 902):
        return door(type_id == 901)
    return None


def main():
    with open(os.path.join(ROOT, "data", "config", "Item_Data")) as fh:
        items = json.load(fh)
    os.makedirs(OUT, exist_ok=True)
    wanted = {}
    missing = []
    for item in items:
        type_id, kind, level = (int(x) for x in item["ID"].split("_"))
        pic = chain_picture(type_id, kind, level)
        if pic is None:
            missing.append(item["ID"])
        else:
            wanted[item["ID"]] = pic
    # The top bar's and rewards' own pictures match the first level of their chains.
    wanted["gold"] = gold_icon()
    wanted["Gem"] = gem_icon()
    wanted["Energy"] = energy_icon()
    wanted["Exp"] = exp_icon()
    for name, text in wanted.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as fh:
            fh.write(text)
    os.makedirs(BOARD_OUT, exist_ok=True)
    board = {"bubble": bubble_overlay(), "cobweb": cobweb_overlay(),
             "carton_1": carton_overlay(1), "carton_2": carton_overlay(2), "carton_3": carton_overlay(3)}
    for name, text in board.items():
        with open(os.path.join(BOARD_OUT, name + ".svg"), "w") as fh:
            fh.write(text)
    os.makedirs(FURNITURE_OUT, exist_ok=True)
    with open(os.path.join(ROOT, "data", "config", "decoration_data")) as fh:
        pieces = json.load(fh)["decorationsCollection"]
    for piece in pieces:
        for skin in range(len(piece["skinPrices"])):
            with open(os.path.join(FURNITURE_OUT, f"{piece['id']}_{skin}.svg"), "w") as fh:
                restaurant = piece["id"] // 100
                count = sum(1 for q in pieces if q["id"] // 100 == restaurant)
                fh.write(furniture(furniture_kind(piece["id"], count), min(skin, 3), restaurant))
    os.makedirs(ROOMS_OUT, exist_ok=True)
    for r in ROOMS:
        with open(os.path.join(ROOMS_OUT, f"{r}.svg"), "w") as fh:
            fh.write(room(r))
    # Order customers: five of the orders, six of the daily orders, in three moods each.
    os.makedirs(PEOPLE_OUT, exist_ok=True)
    for kind, count, offset in (("new", 5, 0), ("daily", 6, 5)):
        for i in range(count):
            for mood in ("idle", "happy", "sad"):
                with open(os.path.join(PEOPLE_OUT, f"{kind}_{i}_{mood}.svg"), "w") as fh:
                    fh.write(customer(i + offset, mood))
    # The room's figure, clouds, star and covers; the loading curtain; the board's frame and clock.
    for folder, pictures in (("figures", {"host": walker()}),
                             ("curtain", {"left": drape("left"), "right": drape("right"), "emblem": emblem()}),
                             ("clouds", {"0": cloud(0), "1": cloud(1), "star": star_burst(),
                                         "cover_2": cover(2), "cover_3": cover(3)})):
        os.makedirs(os.path.join(ROOT, "data", "art", folder), exist_ok=True)
        for name, text in pictures.items():
            with open(os.path.join(ROOT, "data", "art", folder, name + ".svg"), "w") as fh:
                fh.write(text)
    for name, text in (("frame_selected", selection_frame()), ("clock_face", clock_face())):
        with open(os.path.join(BOARD_OUT, name + ".svg"), "w") as fh:
            fh.write(text)
    # Pictures of ids that are gone from the pack are removed, so the folder matches the pack.
    for name in os.listdir(OUT):
        if name.endswith(".svg") and name[:-4] not in wanted:
            os.remove(os.path.join(OUT, name))
    print(f"{len(wanted)} pictures in {os.path.relpath(OUT, ROOT)}")
    if missing:
        print("no drawing for: " + ", ".join(missing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
