#!/usr/bin/env python3
"""Writes assets/scenes/MainMenu.json and the level-button templates.

The menu has 80 level buttons and a dozen panels laid out by anchors; writing them by hand
invites slips, so the layout lives here. Run from the repository root after a change:
    python3 tools/scenes/mainmenu.py
"""
import copy
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GAMEPLAY = ROOT / "assets/scenes/GamePlay.json"

# The theme's colours (engine/ui/Theme.h).
PRIMARY = [1.0, 0.62, 0.11, 1]
ACCENT = [0.18, 0.8, 0.44, 1]
PANEL = [0.05, 0.08, 0.2, 0.92]
CARD = [0.07, 0.11, 0.27, 0.97]
DIM = [0.02, 0.03, 0.08, 0.72]
TRACK = [0.22, 0.26, 0.38, 1]
TEXT = [1, 1, 1, 1]
DARK = [0.08, 0.1, 0.18, 1]
MUTED = [0.62, 0.68, 0.82, 1]
GOLD = [1.0, 0.84, 0.2, 1]
LOCK = [0.04, 0.06, 0.15, 0.97]
BLUE = [0.16, 0.45, 0.9, 1]
RED = [0.86, 0.25, 0.25, 1]

LEVELS = 80
COLUMNS = 5
CELL = 100  # level grid pitch, reference pixels
LEVEL_SIZE = 88


def rect(amin=(0.5, 0.5), amax=None, size=(100, 100), offset=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "offset": list(offset), "size": list(size)}


def fill(margin=0):
    return rect((0, 0), (1, 1), (-2 * margin, -2 * margin))


def obj(name, *components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = children
    return o


def label(text, size=24, color=TEXT, align="MiddleCenter", shadow=True):
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": color, "alignment": align}
    if not shadow:
        c["shadow"] = False
    return c


def call(method, arg=None, target=None, kind="menumanager"):
    c = {"call": f"{kind}.{method}"}
    if arg is not None:
        c["arg"] = arg
    if target:
        c["target"] = target
    return c


def button(text, calls, size=26, color=PRIMARY, text_color=TEXT):
    return {"type": "Button", "label": text, "fontSize": size, "color": color, "textColor": text_color,
            "onClick": calls if isinstance(calls, list) else [calls] if calls else None}


def panel(color=PANEL, radius=18, blocks=True):
    c = {"type": "Panel", "color": color, "cornerRadius": radius}
    if not blocks:
        c["blocksPointer"] = False
    return c


def image(color, radius=0, blocks=False):
    c = {"type": "Image", "color": color, "cornerRadius": radius}
    if blocks:
        c["blocksPointer"] = True
    return c


def keep_sides(o):
    """A left-handed layout mirrors the menu's sides; a row read left to right keeps its order."""
    o["components"][0]["mirrorable"] = False
    return o


def title(text, top=-14, size=34, color=PRIMARY):
    return obj("Title", rect((0, 1), (1, 1), (-40, 48), (0, top), (0.5, 1)), label(text, size, color))


def hide(path):
    """Closes an overlay: its panel hides its own object."""
    return {"call": "Panel.hide", "target": path}


def overlay(name, card_size, children, active=False, dim=DIM):
    """A dimmed full-screen cover with a card in its middle; it keeps presses from what lies under."""
    return obj(name, fill(), panel(dim, 0), active=active, children=[
        obj("Card", rect(size=card_size), panel(CARD, 26), children=children)])


def pointer(name, anchor, offset, text="TAP"):
    """A tutorial hand: an arrow-shaped tag that points down at what to press; presses pass it."""
    return obj(name, rect(anchor, anchor, (76, 40), offset), image(GOLD, 20), active=False, children=[
        obj("Text", fill(), label(text, 20, DARK, shadow=False)),
        obj("Tip", rect((0.5, 0), (0.5, 0), (16, 16), (0, -6)), image(GOLD, 3))])


# ---- the level buttons (templates) ----

def level_button(stars):
    lock = obj("Lock", fill(), image(LOCK, 14, blocks=True), children=[
        obj("Shackle", rect(size=(18, 18), offset=(0, 20)), image(MUTED, 9)),
        obj("Hole", rect(size=(10, 10), offset=(0, 20)), image(LOCK, 5)),
        obj("Body", rect(size=(26, 20), offset=(0, 7)), image(MUTED, 4)),
        obj("Number", rect((0, 0), (1, 0), (0, 30), (0, 6), (0.5, 0)), label("", 22, MUTED, shadow=False))])
    children = [obj("Shine", rect((0, 1), (1, 1), (-16, 6), (0, -6), (0.5, 1)), image([1, 1, 1, 0.35], 3)), lock]
    if stars:
        # Child k + 1 is shown for k stars (LevelsStars); all start hidden.
        holder = []
        for k in range(4):
            dots = []
            for d in range(3):
                on = d < k
                dots.append(obj(f"Star{d}", rect((0.5, 0.5), (0.5, 0.5), (14, 14), ((d - 1) * 18, 0)),
                                image(GOLD if on else [0.25, 0.28, 0.4, 1], 7)))
            holder.append(obj(f"Stars{k}", fill(), active=False, children=dots))
        children.append(obj("Stars", rect((0, 0), (1, 0), (0, 20), (0, 6), (0.5, 0)),
                            children=[obj("Back", fill(), image([0, 0, 0, 0.25], 8))] + holder))
    return {"name": "LevelButton",
            "components": [rect((0, 1), (0, 1), (LEVEL_SIZE, LEVEL_SIZE), (0, 0), (0, 1)),
                           {"type": "Button", "label": "", "fontSize": 34, "color": BLUE,
                            "onClick": None}],
            "children": children}


def level_instance(n):
    col, row = n % COLUMNS, n // COLUMNS
    offset = [col * CELL + (CELL - LEVEL_SIZE) // 2, -(row * CELL + (CELL - LEVEL_SIZE) // 2)]
    b = {"template": "LevelButtonStars" if n < 3 else "LevelButton", "name": f"Level{n}",
         "components": [{"type": "UiRect", "offset": offset},
                        {"type": "Button", "label": str(n + 1), "onClick": call("Level_Selection", n)}]}
    b["parts"] = {"Lock/Number": {"components": [{"type": "TextLabel", "text": str(n + 1)}]}}
    if n == 0:  # always open; the menu opens the others up to "level_unlock"
        b["parts"]["Lock"] = {"active": False}
    return b


# ---- the menu's canvas ----

MODES = [  # name on the button, mode name, lock index (-1: none), price
    ("KICKOFF", "kickoff", -1, 0), ("CHALLENGE", "challenge", 0, 500), ("NO MISS", "nomiss", 3, 1000),
    ("FREE KICK", "freekick", 1, 1500), ("ARCADE", "arcade", 4, 2500), ("TIME ATTACK", "timeattack", 2, 2000),
    ("PENALTY", "penalty", 5, 3000), ("CORNER", "corner", 6, 3500), ("PRACTICE", "practice", -1, 0),
    ("11 PLAYER", "11player", 7, 300000),
]
PRICES = [500, 1500, 2000, 1000, 2500, 3000, 3500, 300000]


def stadium_look(n):
    """A stadium's name and the looks of its sky, stands and grass, from its own template, so that
    the menu's card, the shop's plate and the match never name or paint it two ways."""
    t = read_template(f"Stadium{n}") or read_template("Stadium0")
    ambience = next(c for c in t["components"] if c["type"] == "StadiumAmbience")
    mats = t.get("materials", {})

    def look(name, tint=(1, 1, 1, 1)):
        m = mats[name]
        c = m.get("color", [1, 1, 1, 1])
        return m.get("texture"), [round(c[k] * tint[k], 4) for k in range(4)]

    def child_material(child):
        node = next(ch for ch in t["children"] if ch["name"] == child)
        return next(c for c in node["components"] if c["type"] == "MeshRenderer")["materials"][0]

    crowd = next(k for k, m in mats.items() if m.get("texture") == "Crowd/crowd")
    return {"name": ambience["stadiumName"], "sky": look(child_material("Sky")), "stands": look(crowd),
            "grass": look(child_material("Surround"), ambience.get("pitchColor", [1, 1, 1, 1]))}


def textured(look, radius=0):
    texture, color = look
    c = image(color, radius)
    if texture:
        c["texture"] = texture
    return c


def top_bar():
    def counter(name, x, color, text_field):
        return obj(name, rect((0, 0.5), (0, 0.5), (150, 44), (x, 0), (0, 0.5)), image([0, 0, 0, 0.35], 22),
                   children=[obj("Icon", rect((0, 0.5), (0, 0.5), (32, 32), (6, 0), (0, 0.5)), image(color, 16)),
                             obj(text_field, rect((0, 0), (1, 1), (-50, 0), (22, 0)),
                                 label("0", 24, TEXT, "MiddleLeft"))])
    return keep_sides(obj("TopBar", rect((0, 1), (1, 1), (-16, 60), (0, -6), (0.5, 1)), panel(PANEL, 18), children=[
        counter("Coins", 10, GOLD, "Cash"),
        counter("Gold", 168, [0.95, 0.75, 0.3, 1], "Amount"),
        obj("Rank", rect((1, 0.5), (1, 0.5), (170, 44), (-10, 0), (1, 0.5)), children=[
            obj("Label", rect((0, 1), (1, 1), (0, 18), (0, 0), (0.5, 1)), label("RANK", 16, MUTED)),
            obj("Bar", rect((0, 0), (1, 0), (0, 28), (0, 0), (0.5, 0)),
                {"type": "Slider", "minValue": 0, "maxValue": 100, "wholeNumbers": True, "interactable": False,
                 "fillColor": ACCENT, "trackColor": TRACK})])]))


def main_panel():
    stadiums = []
    for n in range(4):
        look = stadium_look(n)
        # The stadium as the match shows it from the spot: its sky over its stands over its grass.
        picture = obj("Picture", rect((0, 0), (1, 0.7), (-16, -8), (0, 4)), children=[
            obj("Sky", rect((0, 0.5), (1, 1), (0, 0)), textured(look["sky"])),
            obj("Stands", rect((0, 0.3), (1, 0.55), (0, 0)), textured(look["stands"])),
            obj("Grass", rect((0, 0), (1, 0.32), (0, 0)), textured(look["grass"]))])
        children = [picture,
                    obj("Name", rect((0, 1), (1, 1), (0, 40), (0, 0), (0.5, 1)), label(look["name"], 22))]
        if n > 0:
            children.append(obj("Lock", fill(), image(LOCK, 16), children=[
                obj("Text", fill(), label("LOCKED", 26, MUTED))]))
        stadiums.append(obj(f"Stadium{n}", fill(), image([0.1, 0.16, 0.35, 1], 16), active=False,
                            children=children))
    play = obj("Play", rect((0.5, 0), (0.5, 0), (240, 80), (0, 16), (0.5, 0)),
               button("PLAY", [call("LetsGo", kind="Tutorial"), call("OpenPanel", "mode")], 40))
    return obj("Main", rect((0, 0), (1, 1), (-24, -184), (0, 24)), children=[
        obj("Header", rect((0.5, 1), (0.5, 1), (400, 112), (0, 0), (0.5, 1)), panel([0.05, 0.08, 0.2, 0.7], 24),
            # The two rows meet without overlapping, so that larger type keeps them apart.
            children=[obj("Title", rect((0, 1), (1, 1), (0, 74), (0, -2), (0.5, 1)), label("TOP BIN", 64, PRIMARY)),
                      obj("Tagline", rect((0, 0), (1, 0), (0, 28), (0, 8), (0.5, 0)),
                          label("Swipe up. Bend it. Score.", 22, TEXT))]),
        obj("Stadiums", rect((0.5, 0.5), (0.5, 0.5), (260, 120), (0, 6)), children=stadiums),
        play,
        pointer("Pointer0", (0.5, 0), (0, 118)),
    ])


def bottom_bar():
    items = [("SHOP", [call("OpenPanel", "shop"), call("shopPanelOpen")]), ("WHEEL", call("Btn_ftn", "fortune")),
             ("SETTINGS", [call("OpenPanel", "setting"), hide("Menu/Settings/Accessibility")]), ("RATE US", call("Btn_ftn", "rateus")),
             ("QUIT", call("Btn_ftn", "quitpanel"))]
    n = len(items)
    children = []
    for k, (text, c) in enumerate(items):
        children.append(obj(text.title().replace(" ", ""),
                            rect((k / n, 0), ((k + 1) / n, 1), (-8, -12)),
                            button(text, c, 20, [0.12, 0.2, 0.45, 1])))
    children.append(pointer("Pointer1", (0.1, 1), (0, 26)))
    return keep_sides(obj("BottomBar", rect((0, 0), (1, 0), (-16, 76), (0, 8), (0.5, 0)), panel(PANEL, 18),
                          children=children))


def back_button(name="Back", anchor=(0, 0), pivot=(0, 0), offset=(14, 14), calls=None, text="BACK"):
    return obj(name, rect(anchor, anchor, (140, 56), offset, pivot),
               button(text, calls or call("OpenPanel", "back"), 24, [0.12, 0.2, 0.45, 1]))


def modes_panel():
    cells = []
    cols, rows = 4, 3
    for k, (text, mode, lock, price) in enumerate(MODES):
        col, row = k % cols, k // cols
        amin = (col / cols, 1 - (row + 1) / rows)
        amax = ((col + 1) / cols, 1 - row / rows)
        calls = call("modeSelection", mode) if mode != "11player" else None
        children = []
        if lock >= 0:
            # The name stays readable above the price while the mode is locked.
            children.append(obj("Lock", fill(), image(LOCK, 16, blocks=True), children=[
                obj("Name", rect((0, 1), (1, 1), (-8, 24), (0, -8), (0.5, 1)), label(text, 18, MUTED)),
                obj("Text", rect((0, 1), (1, 1), (0, 18), (0, -32), (0.5, 1)), label("LOCKED", 14, [0.45, 0.5, 0.62, 1])),
                obj("Buy", rect((0.5, 0), (0.5, 0), (104, 46), (0, 8), (0.5, 0)),
                    button(f"{price}$", call("ModesUnlock", mode), 20, ACCENT))]))
        cells.append(obj(text.title().replace(" ", ""), rect(amin, amax, (-10, -10)),
                         button(text, calls, 18, [0.16, 0.45, 0.9, 1]), children=children))
    return obj("Modes", rect((0, 0), (1, 1), (-24, -96), (0, -32)), panel(PANEL, 22), active=False, children=[
        title("GAME MODES"),
        keep_sides(obj("Grid", rect((0, 0), (1, 1), (-24, -150), (0, 12)), children=cells)),
        back_button(),
        back_button("Home", (1, 0), (1, 0), (-14, 14), call("PanelCustom", "home"), "HOME"),
        keep_sides(pointer("Pointer4", (0.1, 1), (0, -68))),  # at KICKOFF, in the grid that keeps its order
    ])


def levels_panel():
    rows = (LEVELS + COLUMNS - 1) // COLUMNS
    content = keep_sides(obj("Content", rect((0.5, 1), (0.5, 1), (COLUMNS * CELL, rows * CELL), (0, 0), (0.5, 1)),
                             children=[level_instance(n) for n in range(LEVELS)]))
    return obj("Levels", rect((0, 0), (1, 1), (-24, -96), (0, -32)), panel(PANEL, 22), active=False, children=[
        title("KICKOFF - PICK A LEVEL", size=30),
        obj("Hint", rect((0, 1), (1, 1), (-40, 22), (0, -62), (0.5, 1)),
            label("Level n: score n + 2 goals in n + 5 shots", 18, MUTED)),
        obj("Scroll", rect((0, 0), (1, 1), (-24, -170), (0, 4)),
            {"type": "ScrollView", "content": "Menu/Levels/Scroll/Content#UiRect",
             "color": [0, 0, 0, 0.18], "cornerRadius": 14},
            children=[content]),
        back_button(),
    ])


def high_score_panel():
    return overlay("HighScore", (420, 300), [
        title("BEST SCORE", -20, 32),
        obj("Score", rect(size=(300, 80), offset=(0, 20)), label("0", 64, GOLD)),
        obj("Ok", rect((1, 0), (1, 0), (170, 60), (-20, 20), (1, 0)), button("PLAY", call("HighScoreOkay", "ok"), 28, ACCENT)),
        obj("Back", rect((0, 0), (0, 0), (170, 60), (20, 20), (0, 0)),
            button("BACK", call("HighScoreOkay", "back"), 26, [0.12, 0.2, 0.45, 1])),
    ])


def toggle_row(name, text, y, arg, on_name):
    return obj(name, rect((0.5, 1), (0.5, 1), (360, 64), (0, y), (0.5, 1)),
               button(text, call("SettingControl", arg), 26, [0.12, 0.2, 0.45, 1]), children=[
                   obj("Off", rect((1, 0.5), (1, 0.5), (76, 40), (-12, 0), (1, 0.5)), image(TRACK, 20), children=[
                       obj("Text", fill(), label("OFF", 20, MUTED, shadow=False))]),
                   obj(on_name, rect((1, 0.5), (1, 0.5), (76, 40), (-12, 0), (1, 0.5)), image(ACCENT, 20), children=[
                       obj("Text", fill(), label("ON", 20, TEXT, shadow=False))])])


def settings_panel():
    link = lambda name, text, y, arg: obj(name, rect((0.5, 1), (0.5, 1), (360, 56), (0, y), (0.5, 1)),
                                          button(text, call("Btn_ftn", arg), 22, [0.1, 0.16, 0.35, 1]))
    return obj("Settings", rect((0, 0), (1, 1), (-24, -96), (0, -32)), panel(PANEL, 22), active=False, children=[
        title("SETTINGS"),
        # Low enough that the rows clear the title on a landscape screen.
        obj("Content", rect((0.5, 0.5), (0.5, 0.5), (380, 400), (0, -40)), children=[
            toggle_row("Music", "MUSIC", 0, "ismusic", "MusicOn"),
            toggle_row("Sound", "SOUND", -74, "issound", "SoundOn"),
            obj("GraphicsLabel", rect((0.5, 1), (0.5, 1), (360, 30), (0, -148), (0.5, 1)),
                label("GRAPHICS", 20, MUTED)),
            obj("Graphics", rect((0.5, 1), (0.5, 1), (360, 56), (0, -180), (0.5, 1)),
                {"type": "Dropdown", "options": ["Low", "Medium", "High"], "fontSize": 24,
                 "onValueChanged": call("quialitySetting")}),
            link("Privacy", "PRIVACY POLICY", -252, "privacy"),
            link("MoreGames", "MORE GAMES", -316, "moregames"),
        ]),
        back_button(),
        obj("Soccer", rect((1, 0), (1, 0), (200, 56), (-14, 14), (1, 0)),
            button("MORE SOCCER", call("Btn_ftn", "soccer"), 20, [0.1, 0.16, 0.35, 1])),
        # Above MORE SOCCER: the one place clear of the rows in landscape too.
        obj("OpenAccessibility", rect((1, 0), (1, 0), (200, 56), (-14, 80), (1, 0)),
            button("ACCESSIBILITY", {"call": "Panel.show", "target": ACCESS}, 20, BLUE)),
        accessibility_page(),
    ])


ACCESS = "Menu/Settings/Accessibility"
TEXT_SCALES = [100, 125, 150]


def switch_row(name, text, y, method):
    return obj(name, rect((0.5, 1), (0.5, 1), (360, 56), (0, y), (0.5, 1)), image([0.12, 0.2, 0.45, 1], 18),
               children=[obj("Switch", rect((0, 0), (1, 1), (-28, -12)),
                             {"type": "Toggle", "label": text, "fontSize": 22,
                              "onValueChanged": call(method, kind="AccessibilitySettings")})])


def accessibility_page():
    """The settings page's second page, over the first: a scroll of its own, so that it fits a
    landscape screen and larger text."""
    rows = [switch_row("LeftHanded", "LEFT-HANDED", 0, "LeftHanded"),
            switch_row("ColourSafe", "COLOUR-SAFE", -66, "ColourSafe"),
            switch_row("ReducedMotion", "REDUCED MOTION", -132, "ReducedMotion"),
            switch_row("SwipeReadout", "SWIPE READ-OUT (F2)", -198, "SwipeReadout"),
            keep_sides(obj("SensitivityLabel", rect((0.5, 1), (0.5, 1), (360, 30), (0, -268), (0.5, 1)), children=[
                obj("Text", rect((0, 0), (0.7, 1), (0, 0)), label("SWIPE SENSITIVITY", 20, MUTED, "MiddleLeft")),
                obj("Value", rect((0.7, 0), (1, 1), (0, 0)), label("100 %", 20, TEXT, "MiddleRight"))])),
            obj("Sensitivity", rect((0.5, 1), (0.5, 1), (340, 44), (0, -300), (0.5, 1)),
                {"type": "Slider", "minValue": 50, "maxValue": 200, "wholeNumbers": True,
                 "fillColor": ACCENT, "trackColor": TRACK,
                 "onValueChanged": call("Sensitivity", kind="AccessibilitySettings")}),
            obj("TextSizeLabel", rect((0.5, 1), (0.5, 1), (360, 30), (0, -356), (0.5, 1)),
                label("TEXT SIZE", 20, MUTED, "MiddleLeft"))]
    sizes = []
    for k, percent in enumerate(TEXT_SCALES):
        sizes.append(obj(f"Size{percent}", rect((k / 3, 0), ((k + 1) / 3, 1), (-10, -8)),
                         button(f"{percent} %", call("TextScale", percent, kind="AccessibilitySettings"), 22,
                                [0.12, 0.2, 0.45, 1]), children=[
                             # Under the chosen size.
                             obj("Chosen", rect((0.15, 0), (0.85, 0), (0, 6), (0, -7), (0.5, 0)),
                                 image(ACCENT, 3), active=False)]))
    rows.append(keep_sides(obj("TextSize", rect((0.5, 1), (0.5, 1), (360, 60), (0, -390), (0.5, 1)), children=sizes)))
    content = obj("Content", rect((0.5, 1), (0.5, 1), (380, 470), (0, 0), (0.5, 1)), children=rows)
    settings = {"type": "AccessibilitySettings",
                "_leftHanded": f"{ACCESS}/Scroll/Content/LeftHanded/Switch#Toggle",
                "_colourSafe": f"{ACCESS}/Scroll/Content/ColourSafe/Switch#Toggle",
                "_reducedMotion": f"{ACCESS}/Scroll/Content/ReducedMotion/Switch#Toggle",
                "_swipeReadout": f"{ACCESS}/Scroll/Content/SwipeReadout/Switch#Toggle",
                "_sensitivity": f"{ACCESS}/Scroll/Content/Sensitivity#Slider",
                "_sensitivityText": f"{ACCESS}/Scroll/Content/SensitivityLabel/Value#TextLabel",
                "_textScaleMarks": [f"{ACCESS}/Scroll/Content/TextSize/Size{p}/Chosen" for p in TEXT_SCALES]}
    # Opaque: the first page must not show through.
    return obj("Accessibility", fill(), panel([0.05, 0.08, 0.2, 1], 22), settings, active=False, children=[
        title("ACCESSIBILITY"),
        obj("Scroll", rect((0, 0), (1, 1), (-24, -150), (0, 8)),
            {"type": "ScrollView", "content": f"{ACCESS}/Scroll/Content#UiRect",
             "color": [0, 0, 0, 0.18], "cornerRadius": 14},
            children=[content]),
        back_button(calls=hide(ACCESS)),
    ])


# ---- the shop ----

# Name, position and three ratings (power, curve, accuracy) per kicker, read off their looks.
KICKERS = [
    ("DIEGO SANTOS", "WINGER", 66, 78, 76),            # yellow and blue, average build: the all-rounder
    ("LARS EKLUND", "PLAYMAKER", 62, 86, 84),          # tall, slim, blond: the passer
    ("KOFI ADJEI", "TARGET MAN", 88, 58, 70),          # stocky, afro: the drive
    ("NICO SERRA", "WINGER", 64, 82, 80),              # short, mohawk: the dribbler
    ("BABA TOURE", "POWER STRIKER", 94, 60, 74),       # broad, bald, bearded: the hardest shot
    ("CALLUM REID", "CENTRE FORWARD", 82, 70, 82),     # tall, ginger: the header and the finish
    ("KENJI MORI", "FREE-KICK EXPERT", 62, 92, 88),    # slim: the bender
    ("MARCUS COLE", "CAPTAIN", 86, 80, 86),            # tall and strong, ponytail: the leader
    ("PAOLO VITALE", "BOX TO BOX", 84, 72, 80),        # short and stocky, moustache
    ("TOMAS NOVAK", "ATTACKING MID", 70, 88, 90),      # short and slim: the eye for the corner
    ("DANI OKORO", "STRIKER", 90, 84, 86),             # tall, bleached mohawk: the showman
    ("RAFAEL SOUZA", "NUMBER TEN", 88, 95, 94),        # long hair, claret: the best of them
]
KEEPERS = ["BRUNO KELLER", "SAMUEL OKAFOR", "ERIK LINDQVIST", "RAFA MORENO"]
STADIUM_LINES = ["Daylight, home crowd", "Night under the lights", "Rain-grey and windy", "A small local ground"]
BALL_NAMES = ["CLASSIC", "STRIKER", "AURORA", "RETRO"]
# Coins per item: a career match pays 20 a goal (level n wants n + 3 goals), so the cheap first
# items come after two or three won levels, the last kicker after fifteen, everything after 44.
PLAYER_PRICES = [0, 150, 250, 400, 600, 800, 1000, 1300, 1600, 2000, 2500, 3000]
CHARACTER_PRICES = [0, 400, 900, 1600]
STADIUM_PRICES = [0, 500, 1200, 2000]
BALL_PRICES = [0, 100, 300, 600]
SECTION_NAMES = ["KICKERS", "KEEPERS", "STADIUMS", "BALLS"]
SECTION_HANDLERS = ["PlayerSelection", "CharaterSelection", "StadiumSelection", "BallSelectino"]
SECTION_BUY = ["PlayerPurchase", "CharacterPurchase", "StadiumPurchase", "BallPurchase"]
SECTION_SELECT = ["SelectPlayer", "SelectCharacter", "SelectStadium", "SelectBall"]
SECTION_REWARD = ["PlayerPurchaseRewarded", "CharacterPurchaseRewarded", None, None]
SECTION_PRICES = [PLAYER_PRICES, CHARACTER_PRICES, STADIUM_PRICES, BALL_PRICES]
SHOP_BLUE = [0.12, 0.2, 0.45, 1]
CARD_W, CARD_H = 224, 150


def stat_row(name, value, y):
    return keep_sides(obj(name.title(), rect((0, 1), (1, 1), (-20, 26), (0, y), (0.5, 1)), children=[
        obj("Name", rect((0, 0.5), (0, 0.5), (96, 24), (0, 0), (0, 0.5)), label(name, 15, MUTED, "MiddleLeft", False)),
        obj("Track", rect((0, 0.5), (1, 0.5), (-132, 10), (96, 0), (0, 0.5)), image(TRACK, 5), children=[
            obj("Fill", rect((0, 0), (value / 100, 1), (0, 0), (0, 0), (0, 0.5)),
                image(ACCENT if value < 85 else GOLD, 5))]),
        obj("Value", rect((1, 0.5), (1, 0.5), (32, 24), (0, 0), (1, 0.5)), label(str(value), 17, TEXT, "MiddleRight", False))]))


def info_card(name, heading, sub, children=(), active=False):
    """The card at the bottom left that says what the stand shows."""
    return obj(name, fill(), panel(CARD, 16, blocks=False), active=active, children=[
        obj("Accent", rect((0, 1), (1, 1), (-24, 4), (0, -8), (0.5, 1)), image(PRIMARY, 2)),
        obj("Name", rect((0, 1), (1, 1), (-20, 28), (0, -14), (0.5, 1)), label(heading, 21, TEXT, "MiddleLeft")),
        obj("Position", rect((0, 1), (1, 1), (-20, 20), (0, -42), (0.5, 1)), label(sub, 15, PRIMARY, "MiddleLeft", False)),
    ] + list(children))


def kicker_card(n):
    name, position, power, curve, accuracy = KICKERS[n]
    return info_card(f"Card{n}", name, position, [
        stat_row("POWER", power, -70), stat_row("CURVE", curve, -96), stat_row("ACCURACY", accuracy, -122)],
        active=(n == 0))


def shop_section(k):
    browse = SECTION_HANDLERS[k]
    children = [
        # Arrows that point the way they browse.
        keep_sides(obj("Left", rect((0, 0.5), (0, 0.5), (64, 96), (10, 40), (0, 0.5)), button("<", call(browse, "left"), 44, SHOP_BLUE))),
        keep_sides(obj("Right", rect((1, 0.5), (1, 0.5), (64, 96), (-10, 40), (1, 0.5)), button(">", call(browse, "right"), 44, SHOP_BLUE))),
    ]
    if k == 0:
        cards = [kicker_card(n) for n in range(12)]
    elif k == 1:
        cards = [info_card(f"Plate{n}", KEEPERS[n], "GOALKEEPER", active=(n == 0)) for n in range(4)]
    elif k == 2:
        cards = [info_card(f"Plate{n}", stadium_look(n)["name"], STADIUM_LINES[n].upper(), active=(n == 0))
                 for n in range(4)]
    else:
        cards = [info_card("Plate", "MATCH BALLS", "ONE FOR EVERY GAME", active=True)]
    height = CARD_H if k == 0 else 76
    children.append(obj("Cards", rect((0, 0), (0, 0), (CARD_W, height), (14, 88), (0, 0)), children=cards))
    # Item 0 is owned on every install, so the section starts on its select button.
    children.append(obj("Select", rect((0.5, 0), (0.5, 0), (200, 64), (0, 12), (0.5, 0)),
                        button("SELECT", call(SECTION_SELECT[k]), 28, ACCENT)))
    children.append(obj("Buy", rect((0.5, 0), (0.5, 0), (200, 64), (0, 12), (0.5, 0)),
                        button("BUY", call(SECTION_BUY[k]), 30, PRIMARY), active=False))
    children.append(obj("Price", rect((1, 0), (1, 0), (200, 46), (-14, 88), (1, 0)), panel([0, 0, 0, 0.55], 23, False),
                        label("", 26, GOLD), active=False, children=[
                            obj("Coin", rect((0, 0.5), (0, 0.5), (30, 30), (10, 0), (0, 0.5)), image(GOLD, 15), children=[
                                obj("Inner", rect(size=(16, 16)), image([0.85, 0.62, 0.1, 1], 8))])]))
    if SECTION_REWARD[k]:
        children.append(obj("Ad", rect((1, 0), (1, 0), (200, 56), (-14, 144), (1, 0)),
                            button("FREE (AD)", call(SECTION_REWARD[k]), 22, BLUE), active=False, children=[
                                obj("Play", rect((0, 0.5), (0, 0.5), (14, 14), (12, 0), (0, 0.5)), image(TEXT, 3))]))
    return obj(f"Section{k}", fill(), active=(k == 0), children=children)


def shop_panel():
    tabs = []
    for k, name in enumerate(SECTION_NAMES):
        # A tab opens its section and shows its item's buttons as they stand now.
        tabs.append(obj(name.title(), rect((k / 4, 0), ((k + 1) / 4, 1), (-6, -8)),
                        button(name, [call("ShopControls", k), call(SECTION_HANDLERS[k], "")], 19, SHOP_BLUE)))
    return obj("Shop", rect((0, 0), (1, 1), (0, -72), (0, -36)), active=False, children=[
        keep_sides(obj("Tabs", rect((0.5, 1), (0.5, 1), (520, 56), (0, -2), (0.5, 1)), panel(PANEL, 18), children=tabs)),
        obj("Sections", fill(), children=[shop_section(k) for k in range(4)]),
        # The shop's title picture: up while the shop opens, gone once a section shows.
        obj("MainImage", rect((0.5, 0.5), (0.5, 0.5), (360, 150), (0, 60)), panel(CARD, 26, False), active=False,
            children=[obj("Title", rect(size=(340, 70), offset=(0, 22)), label("SHOP", 60, PRIMARY)),
                      obj("Hint", rect(size=(340, 30), offset=(0, -36)), label("Kickers, keepers, stadiums, balls", 18, MUTED))]),
        back_button(offset=(14, 12), text="BACK"),
        obj("Next", rect((1, 0), (1, 0), (140, 56), (-14, 16), (1, 0)), button("NEXT", call("shopNext"), 26, PRIMARY)),
        shop_camera(),
        pointer("Pointer2", (0.5, 0), (0, 92)),
        pointer("Pointer3", (1, 0), (-84, 80)),
    ])


def not_enough_cash():
    return overlay("NotEnoughCash", (440, 330), [
        title("NOT ENOUGH COINS", -22, 30),
        obj("Text", rect((0, 1), (1, 1), (-40, 70), (0, -72), (0.5, 1)),
            label("Win matches for coins,\nor watch a short video.", 22)),
        obj("Ad", rect((0.5, 0), (0.5, 0), (300, 62), (0, 96), (0.5, 0)),
            button("+500 COINS (AD)", call("ReqestRewardedAd"), 26, ACCENT)),
        obj("Ok", rect((0.5, 0), (0.5, 0), (180, 56), (0, 24), (0.5, 0)),
            button("OK", call("notEngouhCashPanelOkay"), 26, SHOP_BLUE)),
    ])


def fortune_panel():
    # The wheel is its own template (assets/templates/FortuneWheel.json).
    return {"template": "FortuneWheel", "name": "FortuneWheel", "active": False}


def message_overlay(name, heading, text_name, ok_path):
    return overlay(name, (460, 300), [
        title(heading, -20, 30),
        obj(text_name, rect((0, 0), (1, 1), (-40, -150), (0, 10)), label("", 24)),
        obj("Ok", rect((0.5, 0), (0.5, 0), (180, 60), (0, 20), (0.5, 0)), button("OK", hide(ok_path), 28, ACCENT)),
    ])


def quit_panel():
    return overlay("Quit", (440, 260), [
        title("QUIT TOP BIN?", -24, 32),
        obj("Yes", rect((0, 0), (0, 0), (170, 60), (24, 24), (0, 0)), button("YES", call("Btn_ftn", "quit"), 28, RED)),
        obj("No", rect((1, 0), (1, 0), (170, 60), (-24, 24), (1, 0)), button("NO", call("Btn_ftn", "quitpanelNO"), 28, ACCENT)),
    ])


def try_your_luck():
    return overlay("TryYourLuck", (440, 300), [
        title("TRY YOUR LUCK!", -20, 34),
        obj("Text", rect((0, 0), (1, 1), (-40, -150), (0, 10)), label("A free spin of the\nfortune wheel is waiting.", 24)),
        obj("Spin", rect((1, 0), (1, 0), (170, 60), (-24, 20), (1, 0)),
            button("SPIN", [call("Btn_ftn", "fortune"), hide("Menu/TryYourLuck")], 28, ACCENT)),
        obj("Later", rect((0, 0), (0, 0), (170, 60), (24, 20), (0, 0)),
            button("LATER", hide("Menu/TryYourLuck"), 26, [0.12, 0.2, 0.45, 1])),
    ])


def loading_panel():
    return obj("Loading", fill(), panel([0.03, 0.05, 0.12, 0.94], 0), active=False, children=[
        obj("Text", rect(size=(400, 70), offset=(0, 30)), label("LOADING...", 44, PRIMARY)),
        obj("Hint", rect(size=(460, 40), offset=(0, -30)), label("Get ready to swipe", 22, MUTED))])


def canvas():
    return {"name": "Menu",
            "components": [{"type": "Canvas", "referenceResolution": [540, 960], "sortOrder": 0}],
            "children": [top_bar(), main_panel(), bottom_bar(), modes_panel(), levels_panel(), settings_panel(),
                         shop_panel(), high_score_panel(), fortune_panel(),
                         message_overlay("Congrats", "UNLOCKED!", "Text", "Menu/Congrats"),
                         message_overlay("Notice", "LOCKED", "Text", "Menu/Notice"),
                         not_enough_cash(), quit_panel(), try_your_luck(), loading_panel()]}


# ---- the 3D backdrop ----

def backdrop(gameplay):
    objects = {o["name"]: o for o in gameplay["objects"] if "name" in o}
    pitch = copy.deepcopy(objects["Pitch"])
    pitch["components"] = [c for c in pitch["components"] if c["type"] == "MeshRenderer"]

    def renderers_only(o):
        o = copy.deepcopy(o)
        # The frame and the net only: the judge's volumes and highlights belong to the match.
        o["components"] = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"
                           and set(c.get("materials", [])) <= {"GoalFrame", "Net"} and c.get("enabled", True)]
        if "tag" in o:
            del o["tag"]
        kids = [renderers_only(c) for c in o.get("children", []) if c.get("name") != "Areas"]
        kids = [k for k in kids if k.get("components") or k.get("children")]
        if kids:
            o["children"] = kids
        elif "children" in o:
            del o["children"]
        if not o["components"]:
            del o["components"]
        return o

    goal = renderers_only(objects["Goal"])
    sun = copy.deepcopy(objects["Sun"])
    ball = {"name": "Ball", "position": [0, 0.11, -18],
            "components": [{"type": "MeshRenderer", "mesh": "sphere", "materials": ["Ball"], "radius": 0.11}]}
    kicker = {"template": "Kicker0", "name": "Kicker", "position": [-1.2, 0, -19.6], "rotation": [0, 20, 0]}
    rig = {"name": "Backdrop", "position": [0, 0, -14],
           "components": [{"type": "Animator", "controller": "MenuBackdrop", "applyRootMotion": False},
                          {"type": "BackdropMotion"}],
           "children": [{"name": "Orbit", "children": [{"name": "Boom", "position": [0, 7, -26], "children": [
               {"name": "MenuCamera", "tag": "MainCamera", "rotation": [14, 0, 0],
                "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 500,
                                "backgroundColor": [0.62, 0.8, 0.96, 1]},
                               # A drag swings the view round the turning rig, never under the
                               # pitch; left alone a few seconds, it eases back onto the rig's path.
                               {"type": "OrbitCamera", "target": "Backdrop/Orbit", "tsf": "Backdrop/Orbit/Boom",
                                "distance": 26.93, "yMinLimit": 5, "yMaxLimit": 50,
                                "parkAfter": 4, "blendTime": 1.2}]}]}]}]}
    materials = {k: gameplay["materials"][k] for k in ("Pitch", "GoalFrame", "Net", "Ball")}
    materials.update(SHOP_MATERIALS)
    return materials, [pitch, goal, sun, ball, kicker, rig, {"template": "Stadium", "name": "Stadium"}] + shop_set()


# ---- the shop's 3D set: a dressing room well away from the stadium, with the stands ----

SHOP_AT = [400, 0, 0]       # far enough that the shop camera's short reach sees nothing else
ORBIT_TARGET = [0, 1.0, 0]  # the orbit's centre above the stand spot, in the set
ORBIT_DISTANCE = 4.2
STAND_SPOT = [0, 0, 0]      # in the set; the dressing room's "StandSpot" where it has one
CAMERA_PITCH, CAMERA_YAW = 8, 0  # the kicker's viewpoint on the orbit
SHOP_FOV = 45
MINI = 0.011              # the stadium models' scale


def read_template(name):
    path = ROOT / f"assets/templates/{name}.json"
    if not path.exists():
        return None
    return json.loads(re.sub(r"^\s*//.*$", "", path.read_text(), flags=re.M))


def find_spot(node, name, at=(0.0, 0.0, 0.0)):
    """Where a named child sits in its template, adding up positions (the rooms are not turned)."""
    pos = node.get("position", [0, 0, 0])
    here = (at[0] + pos[0], at[1] + pos[1], at[2] + pos[2])
    if node.get("name") == name:
        return list(here)
    for c in node.get("children", []):
        found = find_spot(c, name, here)
        if found is not None:
            return found
    return None


def orbit_pose(pitch, yaw=0.0):
    """Where the orbit camera sits for a pitch and yaw: so a parked view and a dragged one agree."""
    import math
    p, y = math.radians(pitch), math.radians(yaw)
    # rotation (pitch, yaw) applied to (0, 0, -distance)
    x = -ORBIT_DISTANCE * math.cos(p) * math.sin(y)
    z = -ORBIT_DISTANCE * math.cos(p) * math.cos(y)
    h = ORBIT_DISTANCE * math.sin(p)
    return [round(ORBIT_TARGET[0] + x, 4), round(ORBIT_TARGET[1] + h, 4), round(ORBIT_TARGET[2] + z, 4)], [pitch, yaw, 0]


def box(name, size, position, material, rotation=None, active=True):
    o = {"name": name, "position": position,
         "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material], "size": size}]}
    if rotation:
        o["rotation"] = rotation
    if not active:
        o["active"] = False
    return o


def cylinder(name, radius, height, position, material, rotation=None):
    o = {"name": name, "position": position,
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": [material], "radius": radius,
                         "height": height}]}
    if rotation:
        o["rotation"] = rotation
    return o


SHOP_MATERIALS = {
    "RoomFloor": {"shader": "Diffuse", "color": [0.2, 0.22, 0.28, 1]},
    "RoomWall": {"shader": "Diffuse", "color": [0.09, 0.16, 0.38, 1]},
    "RoomCeiling": {"shader": "Diffuse", "color": [0.75, 0.77, 0.82, 1]},
    "RoomLight": {"shader": "Unlit/Texture", "color": [1.0, 0.98, 0.9, 1]},
    "LockerA": {"shader": "Diffuse", "color": [0.95, 0.62, 0.12, 1]},
    "LockerB": {"shader": "Diffuse", "color": [0.82, 0.84, 0.88, 1]},
    "Bench": {"shader": "Diffuse", "color": [0.55, 0.36, 0.2, 1]},
    "Turntable": {"shader": "Diffuse", "color": [0.12, 0.13, 0.17, 1]},
    "TurntableRim": {"shader": "Diffuse", "color": [1.0, 0.78, 0.2, 1]},
    "Studio": {"shader": "Diffuse", "color": [0.06, 0.09, 0.22, 1]},
    "StudioFloor": {"shader": "Diffuse", "color": [0.1, 0.12, 0.2, 1]},
    "Crest": {"shader": "Diffuse", "color": [1.0, 0.62, 0.11, 1]},
    "CrestInner": {"shader": "Diffuse", "color": [0.05, 0.08, 0.2, 1]},
    "ShopBall0": {"shader": "Diffuse", "color": [0.96, 0.96, 0.96, 1]},
    "ShopBall1": {"shader": "Diffuse", "color": [0.95, 0.3, 0.15, 1]},
    "ShopBall2": {"shader": "Diffuse", "color": [0.3, 0.85, 0.9, 1]},
    "ShopBall3": {"shader": "Diffuse", "color": [0.78, 0.55, 0.3, 1]},
    "ShopBallPatch": {"shader": "Diffuse", "color": [0.08, 0.08, 0.1, 1]},
}


def stand_in_room():
    """Stand-in room: built round its origin, floor at y = 0, open toward -z."""
    kids = [box("Floor", [8, 0.1, 9], [0, -0.05, 1.5], "RoomFloor"),
            box("BackWall", [8, 4, 0.2], [0, 2, 3.6], "RoomWall"),
            box("WallLeft", [0.2, 4, 9], [-3.9, 2, 1.5], "RoomWall"),
            box("WallRight", [0.2, 4, 9], [3.9, 2, 1.5], "RoomWall"),
            box("Ceiling", [8, 0.2, 9], [0, 4.0, 1.5], "RoomCeiling"),
            box("LightStrip0", [5, 0.05, 0.3], [0, 3.88, 0.5], "RoomLight"),
            box("LightStrip1", [5, 0.05, 0.3], [0, 3.88, 2.4], "RoomLight"),
            box("Bench", [6.4, 0.12, 0.5], [0, 0.48, 2.6], "Bench"),
            box("BenchLegs", [6.2, 0.44, 0.1], [0, 0.22, 2.6], "RoomFloor"),
            cylinder("Crest", 0.45, 0.06, [0, 3.0, 3.48], "Crest", [90, 0, 0]),
            cylinder("CrestInner", 0.33, 0.07, [0, 3.0, 3.46], "CrestInner", [90, 0, 0])]
    for k in range(7):
        x = -3.0 + k
        kids.append(box(f"Locker{k}", [0.9, 2.3, 0.5], [x, 1.15, 3.25], "LockerA" if k % 2 == 0 else "LockerB"))
        kids.append(box(f"Vent{k}", [0.6, 0.06, 0.02], [x, 2.05, 2.99], "RoomWall"))
    kids.append({"name": "StandSpot"})
    kids.append({"name": "CameraSpot", "position": orbit_pose(8)[0], "rotation": orbit_pose(8)[1]})
    return {"name": "DressingRoom", "position": SHOP_AT, "active": False, "children": kids}


def dressing_room():
    """The dressing-room template where there is one: where its stands go and its camera looks from."""
    global ORBIT_TARGET, ORBIT_DISTANCE, STAND_SPOT, CAMERA_PITCH, CAMERA_YAW
    room = read_template("DressingRoom")
    if room is None:
        return stand_in_room()
    spot = find_spot(room, "StandSpot") or [0, 0, 0]
    cam = find_spot(room, "CameraSpot")
    STAND_SPOT = spot
    ORBIT_TARGET = [spot[0], spot[1] + 1.0, spot[2]]
    if cam is not None:
        # From the room's camera spot, but far enough back that a kicker fits between the shop's
        # tabs and its buttons.
        import math
        d = [ORBIT_TARGET[k] - cam[k] for k in range(3)]
        length = math.sqrt(sum(x * x for x in d))
        CAMERA_PITCH = round(math.degrees(math.asin(-d[1] / length)) + 4, 3)
        CAMERA_YAW = round(math.degrees(math.atan2(d[0], d[2])), 3)
    return {"template": "DressingRoom", "name": "DressingRoom", "position": SHOP_AT, "active": False}


def shop_set():
    room = dressing_room()
    at = lambda *xyz: [SHOP_AT[k] + STAND_SPOT[k] + xyz[k] for k in range(3)]
    # The room has its own platform at the stand spot; the stand-in room gets a turntable.
    turntable = [] if read_template("DressingRoom") else [
        cylinder("Turntable", 0.9, 0.1, [0, 0.05, 0], "Turntable"), cylinder("Rim", 0.94, 0.06, [0, 0.03, 0], "TurntableRim")]
    lift = 0.0 if turntable == [] else 0.1
    # The stand models face the camera (which looks along +z); they stand idle.
    players = [{"template": f"Kicker{n}", "name": f"Kicker{n}", "position": [0, lift, 0], "rotation": [0, 180, 0],
                **({} if n == 0 else {"active": False})} for n in range(12)]
    keepers = [{"template": f"KeeperKit{n}", "name": f"Keeper{n}", "position": [0, lift, 0], "rotation": [0, 180, 0],
                "parts": {"Body": {"components": [{"type": "Animator", "controller": "Keeper"}]}},
                **({} if n == 0 else {"active": False})} for n in range(4)]
    if read_template("BallStand") is not None:
        # Larger than life so a ball reads from the shop's camera; its foot sinks into the platform.
        ball_stand = [{"template": "BallStand", "name": "BallStand", "position": [0, -0.62, 0],
                       "scale": [1.7, 1.7, 1.7]}]
    else:
        ball_stand = copy.deepcopy(turntable) + [cylinder("Pedestal", 0.22, 0.85, [0, 0.5, 0], "TurntableRim"),
                                                 cylinder("PedestalTop", 0.32, 0.06, [0, 0.94, 0], "Turntable")]
    balls = []
    for n in range(4):
        # Shown three times their size, turning on the pedestal.
        ball = {"name": f"Ball{n}", "position": [0, 1.3, 0], "scale": [3, 3, 3],
                "components": [{"type": "rotation", "speed": 40}]}
        if read_template(f"Ball{n}") is not None:
            ball["children"] = [{"template": f"Ball{n}", "name": "Model"}]
        else:
            ball["components"].insert(0, {"type": "MeshRenderer", "mesh": "sphere", "materials": [f"ShopBall{n}"],
                                          "radius": 0.11})
            ball["children"] = [{"name": f"Patch{k}", "position": p, "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "materials": ["ShopBallPatch"], "radius": 0.035}]}
                for k, p in enumerate([[0, 0, -0.085], [0.085, 0, 0], [-0.085, 0, 0], [0, 0.085, 0], [0, -0.085, 0]])]
        if n:
            ball["active"] = False
        balls.append(ball)
    if read_template("BallStand") is None:
        ball_stand += balls
    # The stadiums as table-top models: the match's own templates shrunk onto a plinth, without
    # their sky and the fields round them; the pitch centre sits on the plinth's centre.
    stadiums = []
    for n in range(4):
        t = f"Stadium{n}" if (ROOT / f"assets/templates/Stadium{n}.json").exists() else "Stadium0"
        stadiums.append({"template": t, "name": f"Stadium{n}", "position": [0, 0.89, 52.5 * MINI],
                         "scale": [MINI, MINI, MINI], "parts": {"Sky": {"active": False}, "Surround": {"active": False}},
                         **({} if n == 0 else {"active": False})})
    stadiums.append(box("MiniPitch", [84 * MINI, 0.01, 122 * MINI], [0, 0.888, 0], "Pitch"))
    stands = [
        {"name": "PlayerParent", "position": at(0, 0, 0), "active": False, "children": turntable + players},
        {"name": "CharacterParent", "position": at(0, 0, 0), "active": False,
         "children": copy.deepcopy(turntable) + keepers},
        {"name": "StadiumParent", "position": at(0, 0, 0), "active": False,
         # The stadium has the view to itself: a dark studio round the plinth, not the dressing room.
         "children": [box("StudioFloor", [14, 0.1, 14], [0, -0.05, 2], "StudioFloor"),
                      box("StudioBack", [14, 8, 0.2], [0, 4, 6], "Studio"),
                      box("StudioLeft", [0.2, 8, 14], [-6, 4, 2], "Studio"),
                      box("StudioRight", [0.2, 8, 14], [6, 4, 2], "Studio"),
                      cylinder("Plinth", 0.78, 0.86, [0, 0.43, 0], "Turntable"),
                      cylinder("PlinthRim", 0.81, 0.03, [0, 0.83, 0], "TurntableRim")] + stadiums},
        {"name": "BallParent", "position": at(0, 0, 0), "active": False, "children": ball_stand},
    ]
    kicker_pose, kicker_rot = orbit_pose(CAMERA_PITCH, CAMERA_YAW)
    viewpoints = {"name": "ShopViewpoints", "position": SHOP_AT, "children": [
        {"name": "pos3", "position": kicker_pose, "rotation": kicker_rot},
        {"name": "pos2", "position": orbit_pose(30, CAMERA_YAW)[0], "rotation": orbit_pose(30, CAMERA_YAW)[1]},
        {"name": "OrbitTarget", "position": ORBIT_TARGET},
        {"name": "PlayersPos", "children": [{"name": f"Pos{k}", "position": kicker_pose, "rotation": kicker_rot}
                                            for k in range(12)]}]}
    return [room] + stands + [viewpoints]


def shop_camera():
    """The shop's camera lives with the shop's panel, so it draws exactly while the shop is open;
    it paints the whole screen, so the backdrop's camera under it is not drawn meanwhile."""
    pose, rot = orbit_pose(CAMERA_PITCH, CAMERA_YAW)
    return {"name": "ShopCamera", "position": [SHOP_AT[0] + pose[0], pose[1], pose[2]], "rotation": rot,
            "components": [{"type": "Camera", "fieldOfView": SHOP_FOV, "nearClipPlane": 0.1, "farClipPlane": 40,
                            "depth": 1, "clearScreen": True,
                            "backgroundColor": [0.04, 0.06, 0.16, 1]},
                           {"type": "OrbitCamera", "target": "ShopViewpoints/OrbitTarget", "distance": ORBIT_DISTANCE,
                            "yMinLimit": -5, "yMaxLimit": 45, "blendTime": 0.35}]}


def manager():
    ref = lambda p: p
    c = {"type": "menumanager",
         "mainPanel": "Menu/Main", "modesPanel": "Menu/Modes", "shopPanel": "Menu/Shop",
         "settingPanel": "Menu/Settings", "levelSelectionPanel": "Menu/Levels", "HighScorePanel": "Menu/HighScore",
         "LoadingPanel": "Menu/Loading", "QuitPanel": "Menu/Quit", "TryYourLuckPanel": "Menu/TryYourLuck",
         "ConnectionPanel": "ConnectionPanel", "bottomBar": "Menu/BottomBar",
         "CongratsPanel": "Menu/Congrats", "CongratsText": "Menu/Congrats/Card/Text#TextLabel",
         "NoticePanel": "Menu/Notice", "NoticeText": "Menu/Notice/Card/Text#TextLabel",
         "modesLock": [None] * 8, "modesPrice": PRICES,
         "levelSelectionParent": "Menu/Levels/Scroll/Content",
         "selectedStadiumImage": [f"Menu/Main/Stadiums/Stadium{n}" for n in range(4)],
         "selectedStadiumImageLock": [None] + [f"Menu/Main/Stadiums/Stadium{n}/Lock" for n in range(1, 4)],
         "HighScoreText": "Menu/HighScore/Card/Score#TextLabel",
         "targetGoals": 3, "totalShots": 6,
         "cashText": "Menu/TopBar/Coins/Cash#TextLabel", "goldText": "Menu/TopBar/Gold/Amount#TextLabel",
         "RankSlider": "Menu/TopBar/Rank/Bar#Slider",
         "musicON": "Menu/Settings/Content/Music/MusicOn", "soundON": "Menu/Settings/Content/Sound/SoundOn",
         "clip": "MenuMusic#AudioSource", "FortuneWheel": "Menu/FortuneWheel",
         "mainANimator": "Backdrop#Animator", "qualitySelector": "Menu/Settings/Content/Graphics#Dropdown",
         "shopSelectionPanel": [f"Menu/Shop/Sections/Section{k}" for k in range(4)],
         "DressingRoom": "DressingRoom", "PlayerParent": "PlayerParent", "CharacterParent": "CharacterParent",
         "StadiumParent": "StadiumParent", "ballParent": "BallParent", "mainCam": "Menu/Shop/ShopCamera",
         "PlayersPos": [f"ShopViewpoints/PlayersPos/Pos{k}" for k in range(12)],
         "pos2": "ShopViewpoints/pos2", "pos3": "ShopViewpoints/pos3", "ShopMainImage": "Menu/Shop/MainImage",
         "Players": [f"PlayerParent/Kicker{n}" for n in range(12)],
         "PlayersStats": [f"Menu/Shop/Sections/Section0/Cards/Card{n}" for n in range(12)],
         "Characters": [f"CharacterParent/Keeper{n}" for n in range(4)],
         "characterNames": [f"Menu/Shop/Sections/Section1/Cards/Plate{n}" for n in range(4)],
         "Stadiums": [f"StadiumParent/Stadium{n}" for n in range(4)],
         "StadiumsNames": [f"Menu/Shop/Sections/Section2/Cards/Plate{n}" for n in range(4)],
         "Balls": [f"BallParent/BallStand/Ball{n}" if read_template("BallStand") else f"BallParent/Ball{n}"
                   for n in range(4)],
         "player_Prices": PLAYER_PRICES, "character_Prices": CHARACTER_PRICES,
         "stadiums_Prices": STADIUM_PRICES, "ball_Prices": BALL_PRICES,
         "notEngouhCashPanel": "Menu/NotEnoughCash"}
    for k, kind in enumerate(["Player", "Character", "Stadium", "Ball"]):
        section = f"Menu/Shop/Sections/Section{k}"
        c[f"{kind}Buy_Btn"] = f"{section}/Buy"
        c[f"{kind}Select_Btn"] = f"{section}/Select"
        c[f"{kind}Price_Text"] = f"{section}/Price#TextLabel"
        if SECTION_REWARD[k]:
            c[f"{kind}Reward_Btn"] = f"{section}/Ad"
    for text, mode, lock, price in MODES:
        if lock >= 0:
            c["modesLock"][lock] = f"Menu/Modes/Grid/{text.title().replace(' ', '')}/Lock"
    return c


def flat(v):
    """Nothing nested but numbers, texts and short lists of them: fits on one line."""
    if isinstance(v, dict):
        return all(flat(x) and not isinstance(x, dict) or (isinstance(x, dict) and flat(x) and len(x) <= 3)
                   for x in v.values())
    if isinstance(v, list):
        return all(not isinstance(x, (dict, list)) for x in v) or all(isinstance(x, dict) and flat(x) and len(x) <= 3 for x in v)
    return True


def dump(v, ind=0):
    pad = " " * ind
    if flat(v):
        return json.dumps(v, ensure_ascii=False)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + " " + dump(x, ind + 1) for x in v) + "\n" + pad + "]"
    return "{\n" + ",\n".join(pad + " " + json.dumps(k) + ": " + dump(x, ind + 1) for k, x in v.items()) + "\n" + pad + "}"


def write(path, data, header):
    path.write_text(header + dump(data) + "\n")


def main():
    gameplay = json.loads(GAMEPLAY.read_text())
    materials, world = backdrop(gameplay)
    tutorial = {"type": "Tutorial",
                "buttonsMainPanel": ["Menu/Main/Play"] + [f"Menu/BottomBar/{n}" for n in
                                                          ("Shop", "Wheel", "Settings", "RateUs", "Quit")],
                "pointers": ["Menu/Main/Pointer0", "Menu/BottomBar/Pointer1", "Menu/Shop/Pointer2",
                             "Menu/Shop/Pointer3", "Menu/Modes/Pointer4"],
                "point": "Menu/Main/Pointer0"}
    scene = {"materials": materials, "objects": [
        {"name": "AdsController", "components": [{"type": "AdsController"}]},
        {"name": "VideoAdsController", "components": [{"type": "VideoAdsController"}]},
    ] + world + [
        {"template": "Accessibility", "name": "Accessibility"},
        # It draws nothing without a match; here it is F2, as the settings page's switch says.
        {"template": "SwipeReadout", "name": "SwipeReadout"},
        {"name": "MenuMusic", "components": [{"type": "AudioSource", "clip": "Sound/BG_Football_Menu", "loop": True,
                                              "volume": 0.6, "playOnAwake": True}]},
        canvas(),
        {"template": "ConnectionPanel", "name": "ConnectionPanel"},
        {"name": "MenuManager", "components": [manager()]},
        {"name": "Tutorial", "components": [tutorial]},
        {"name": "LevelsStars", "components": [{"type": "LevelsStars",
                                                "levelsNo": [f"Menu/Levels/Scroll/Content/Level{n}/Stars" for n in range(3)],
                                                "levelSelectionParent": "Menu/Levels/Scroll/Content"}]},
    ]}
    header = "// The main menu (written by tools/scenes/mainmenu.py; change it there).\n"
    write(ROOT / "assets/scenes/MainMenu.json", scene, header)
    for name, stars in (("LevelButton", False), ("LevelButtonStars", True)):
        t = level_button(stars)
        t["name"] = name
        write(ROOT / f"assets/templates/{name}.json", t,
              f"// A career level's button; child 1 is its lock overlay{' and child 2 its star holder' if stars else ''}.\n"
              "// Written by tools/scenes/mainmenu.py.\n")


if __name__ == "__main__":
    sys.exit(main())
