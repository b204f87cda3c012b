#!/usr/bin/env python3
"""Writes the stadium templates assets/templates/Stadium1.json .. Stadium3.json.

Stadium0 (the city park) is authored by hand; the others take its pitch markings and corner
flags and build their own stands, sky and surroundings round the same pitch. Everything here is
drawn only: no stadium has a collider, so the ball meets the same world in every one. Run from
the repository root after a change:
    python3 tools/scenes/stadiums.py
"""
import copy
import json
import math
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TEMPLATES = ROOT / "assets/templates"


def mat(shader="Diffuse", color=None, texture=None, tiling=None, queue=None):
    m = {"shader": shader}
    if color:
        m["color"] = list(color) + ([1] if len(color) == 3 else [])
    if texture:
        m["texture"] = texture
    if tiling:
        m["colors"] = {"_MainTex_ST": list(tiling)}
    if queue:
        m["renderQueue"] = queue
    return m


def node(name, pos=(0, 0, 0), rot=None, children=None, renderer=None, active=True):
    o = {"name": name, "position": [round(v, 4) for v in pos]}
    if rot:
        o["rotation"] = [round(v, 4) for v in rot]
    if not active:
        o["active"] = False
    if renderer:
        o["components"] = [renderer]
    if children:
        o["children"] = children
    return o


def mesh(kind, material, **shape):
    r = {"type": "MeshRenderer", "mesh": kind, "materials": [material]}
    for k, v in shape.items():
        r[k] = [round(x, 4) for x in v] if isinstance(v, (list, tuple)) else v
    return r


def box(name, pos, size, material, rot=None):
    return node(name, pos, rot, renderer=mesh("box", material, size=size))


def cylinder(name, pos, radius, height, material):
    return node(name, pos, renderer=mesh("cylinder", material, radius=radius, height=height))


def sphere(name, pos, radius, material):
    return node(name, pos, renderer=mesh("sphere", material, radius=radius))


def quad(name, pos, size, material, rot=None):
    return node(name, pos, rot, renderer=mesh("quad", material, size=[size[0], size[1], 0]))


def sky(material, texture, tint=(1, 1, 1)):
    return {material: mat("Unlit/Texture", tint, texture, [3, 1, 0, 0])}, node(
        "Sky", (0, 0, -45), renderer=mesh("dome", material, radius=380))


def surround(material, tint):
    return {material: mat("Diffuse", tint, "Pitch/grass", [19, 20, 0, 0])}, node(
        "Surround", (0, -0.05, -50), renderer=mesh("plane", material, size=[400, 0, 420]))


def shared_pitch_pieces(base):
    """The markings and the corner flags, exactly where the city park has them."""
    parts = {c["name"]: c for c in base["children"]}
    mats = {k: base["materials"][k] for k in ("StadiumMarkings", "StadiumFlagPole", "StadiumFlag")}
    return mats, [copy.deepcopy(parts[n]) for n in ("MarkingsNear", "MarkingsFar", "CornerFlags")]


def ambience(name, sun_rotation, sun_color, sun_intensity, sky_ambient, ground_ambient, fog_color, fog_range,
             background, pitch):
    return {"type": "StadiumAmbience", "stadiumName": name, "sunRotation": sun_rotation,
            "sunColor": list(sun_color) + [1], "sunIntensity": sun_intensity, "skyAmbient": sky_ambient,
            "groundAmbient": ground_ambient, "fogColor": fog_color, "fogRange": fog_range,
            "backgroundColor": list(background) + [1], "pitchColor": list(pitch) + [1]}


# The four sides of the ground: (name, position, yaw, length along the side). A side's local -z
# faces the pitch, as the city park's stands do.
SIDES = [("North", (0, 0, 13), 0, 124), ("South", (0, 0, -118), 180, 124),
         ("East", (41, 0, -52.5), 90, 140), ("West", (-41, 0, -52.5), -90, 140)]


def stand(prefix, side, length, crowd, tier, concrete, roof, height=12, depth=20, upper=None, roof_height=None):
    """A covered stand on one side: a tier of seats with its crowd, a back wall, a roof and, when
    `upper` = (height, depth), a second tier behind and above the first."""
    name, pos, yaw, _ = side
    kids = [
        box("TierFront", (0, 5.49 * height / 12, depth / 2 - 1.8), [length, 0.9, 0.5], tier),
        node("Seats", (0, height / 2, depth / 2), renderer=mesh("stand", crowd, size=[length, height, depth])),
    ]
    top, back = height, depth
    if upper:
        uh, ud = upper
        kids.append(node("UpperSeats", (0, height + uh / 2 - 1, depth + ud / 2 - 2),
                         renderer=mesh("stand", crowd, size=[length, uh, ud])))
        kids.append(box("UpperFront", (0, height - 0.5, depth - 2.2), [length, 1.4, 0.5], tier))
        top, back = height + uh - 1, depth + ud - 2
    kids.append(box("BackWall", (0, top / 2 + 2.5, back + 0.3), [length, top + 5, 0.6], concrete))
    rh = roof_height or top + 5.2
    kids.append(box("Roof", (0, rh, back - 5.5), [length + 2, 0.9, 13], roof, rot=(-8, 0, 0)))
    return node(f"Stand{name}", pos, (0, yaw, 0), children=kids)


def boards(materials, z_north=11.2):
    """Advertising boards round the pitch, as in the city park, in the given colours (cycled)."""
    out, k = [], 0

    def pick():
        nonlocal k
        m = materials[k % len(materials)]
        k += 1
        return m
    for i in range(5):
        out.append(box(f"BoardNorth{i}", (-24 + 12 * i, 0.45, z_north), [12, 0.9, 0.15], pick()))
    for i, x in enumerate((-15, 15)):
        out.append(box(f"BoardSouth{i}", (x, 0.45, -110.5), [30, 0.9, 0.15], pick()))
    for side, x in (("East", 37), ("West", -37)):
        for i, z in enumerate((-85.5, -52.5, -19.5)):
            out.append(box(f"Board{side}{i}", (x, 0.45, z), [0.15, 0.9, 33], pick()))
    return node("Boards", children=out)


# ---- 1: FLOODLIGHT ARENA ----

def arena(base):
    mats, pieces = shared_pitch_pieces(base)
    m, sky_node = sky("ArenaSky", "Sky/night")
    mats.update(m)
    m, ground = surround("ArenaSurround", (0.36, 0.45, 0.36))
    mats.update(m)
    mats.update({
        "ArenaCrowd": mat("Diffuse", (0.24, 0.24, 0.32), "Crowd/crowd", [0.0714, 0.137, 0, 0]),
        "ArenaTier": mat("Diffuse", (0.5, 0.05, 0.09)),
        "ArenaConcrete": mat("Diffuse", (0.07, 0.075, 0.1)),
        "ArenaRoof": mat("Diffuse", (0.16, 0.17, 0.21)),
        "ArenaMast": mat("Diffuse", (0.42, 0.44, 0.5)),
        "ArenaLamps": mat("Unlit/Texture", (1, 1, 1), "Arena/lamps"),
        "ArenaGlow": mat("Unlit/Texture", (1, 0.98, 0.9, 0.85), "Arena/glow", queue=3000),
        # LED boards glow on their own at night.
        "ArenaBoardCyan": mat("Unlit/Texture", (0.1, 0.85, 1.0)),
        "ArenaBoardMagenta": mat("Unlit/Texture", (1.0, 0.2, 0.6)),
        "ArenaBoardLime": mat("Unlit/Texture", (0.6, 1.0, 0.2)),
        "ArenaBoardWhite": mat("Unlit/Texture", (0.95, 0.95, 1.0)),
    })
    # A bigger crowd: two tiers all round, the one behind the goal kept low enough for the night
    # sky and the roof's lamps to show over it from the penalty spot.
    stands = [stand("Arena", SIDES[0], SIDES[0][3], "ArenaCrowd", "ArenaTier", "ArenaConcrete", "ArenaRoof",
                    height=10, depth=16, upper=(6, 9))]
    stands += [stand("Arena", s, s[3], "ArenaCrowd", "ArenaTier", "ArenaConcrete", "ArenaRoof", upper=(8, 12))
               for s in SIDES[1:]]
    # Lamp banks under the upper tier's balcony behind the goal, in view from the penalty spot in
    # either orientation, and
    # a tower at each corner.
    lights = []
    for i, x in enumerate((-50, -30, -10, 10, 30, 50)):
        lights.append(node(f"BalconyLamps{i}", (x, 6.6, 22.6), (8, 0, 0), children=[
            node("Lamps", renderer=mesh("box", "ArenaLamps", size=[7, 2.0, 0.5])),
            quad("Glow", (0, 0, -0.6), (12, 5.5), "ArenaGlow")]))
    towers = []
    for i, (x, z) in enumerate(((-56, 40), (56, 40), (-56, -145), (56, -145))):
        yaw = math.degrees(math.atan2(0 - x, -52.5 - z))
        towers.append(node(f"Floodlight{i}", (x, 0, z), (0, yaw, 0), children=[
            cylinder("Mast", (0, 16, 0), 0.7, 32, "ArenaMast"),
            node("Lamps", (0, 33, 0.8), (25, 0, 0), renderer=mesh("box", "ArenaLamps", size=[10, 5, 0.6])),
            quad("Glow", (0, 33, 0.2), (24, 16), "ArenaGlow", rot=(25, 0, 0))]))
    b = boards(["ArenaBoardCyan", "ArenaBoardMagenta", "ArenaBoardLime", "ArenaBoardWhite"])
    root = {"materials": mats, "name": "Stadium1", "position": [0, 0, 0], "components": [ambience(
        "FLOODLIGHT ARENA", [62, -12, 0], (0.93, 0.96, 1.0), 1.35, [0.12, 0.14, 0.24], [0.12, 0.15, 0.12],
        [0.03, 0.045, 0.1], [70, 380], (0.02, 0.03, 0.07), (0.95, 1.0, 0.95))],
        "children": [sky_node, ground] + pieces[:2] + stands + [b, pieces[2],
                     node("RoofLights", children=lights), node("Floodlights", children=towers)]}
    return root


# ---- 2: HARBOUR ROAD ----

def harbour(base):
    mats, pieces = shared_pitch_pieces(base)
    m, sky_node = sky("HarbourSky", "Sky/overcast")
    mats.update(m)
    m, ground = surround("HarbourSurround", (0.5, 0.58, 0.5))
    mats.update(m)
    mats.update({
        "HarbourCrowd": mat("Diffuse", (0.55, 0.58, 0.66), "Crowd/crowd", [0.0714, 0.137, 0, 0]),
        "HarbourTier": mat("Diffuse", (0.1, 0.32, 0.36)),
        "HarbourConcrete": mat("Diffuse", (0.38, 0.4, 0.42)),
        "HarbourRoof": mat("Diffuse", (0.2, 0.36, 0.4)),
        "HarbourPost": mat("Diffuse", (0.25, 0.27, 0.3)),
        "HarbourCrane": mat("Diffuse", (0.88, 0.42, 0.12)),
        "HarbourCraneDark": mat("Diffuse", (0.3, 0.3, 0.32)),
        "HarbourShed": mat("Diffuse", (0.46, 0.52, 0.58)),
        "HarbourShedRoof": mat("Diffuse", (0.33, 0.36, 0.4)),
        "HarbourBoxRed": mat("Diffuse", (0.62, 0.16, 0.12)),
        "HarbourBoxBlue": mat("Diffuse", (0.14, 0.3, 0.56)),
        "HarbourBoxGreen": mat("Diffuse", (0.18, 0.45, 0.3)),
        "HarbourBoardA": mat("Diffuse", (0.85, 0.85, 0.82)),
        "HarbourBoardB": mat("Diffuse", (0.1, 0.32, 0.36)),
        "HarbourBoardC": mat("Diffuse", (0.95, 0.7, 0.1)),
        "HarbourRain": mat("Unlit/Texture", (1, 1, 1, 0.55), "Harbour/rain", [5.5, 0.9, 0, 0], queue=3000),
    })
    # Older, lower terraces; the one behind the goal is short and open at the ends.
    north = ("North", (0, 0, 13), 0, 96)
    stands = [stand("Harbour", north, 96, "HarbourCrowd", "HarbourTier", "HarbourConcrete", "HarbourRoof",
                    height=8, depth=14)]
    for s in SIDES[1:]:
        stands.append(stand("Harbour", s, s[3] - 20, "HarbourCrowd", "HarbourTier", "HarbourConcrete",
                            "HarbourRoof", height=7, depth=12))
    # The docks behind the north end: two cranes, sheds, stacks of containers.
    def crane(name, x, z, yaw):
        return node(name, (x, 0, z), (0, yaw, 0), children=[
            box("LegL", (-4, 8, 0), [1.2, 16, 1.2], "HarbourCrane"),
            box("LegR", (4, 8, 0), [1.2, 16, 1.2], "HarbourCrane"),
            box("Cab", (0, 17, 0), [10, 3, 4], "HarbourCrane"),
            box("Jib", (0, 19.5, -12), [1.6, 1.4, 40], "HarbourCrane"),
            box("Counter", (0, 20, 10), [3, 2.4, 5], "HarbourCraneDark"),
            box("Tower", (0, 22.5, 0), [1.2, 5, 1.2], "HarbourCraneDark")])
    docks = [crane("Crane0", -30, 62, 20), crane("Crane1", 26, 74, -15),
             box("Shed0", (-8, 6, 46), [40, 12, 16], "HarbourShed"),
             box("Shed0Roof", (-8, 12.5, 46), [41, 1, 17], "HarbourShedRoof"),
             box("Shed1", (44, 5, 50), [30, 10, 14], "HarbourShed")]
    colours = ["HarbourBoxRed", "HarbourBoxBlue", "HarbourBoxGreen"]
    for i in range(6):
        x = -58 + 7 * i if i < 3 else 14 + 7 * i
        docks.append(box(f"Containers{i}", (x, 2.6 * (1 + i % 2), 34), [6, 5.2 * (1 + i % 2), 12],
                         colours[i % 3]))
    # Rain drifting across the view of the north stand, one sheet only: a blended layer over the
    # view costs a software rasterizer a pass of its own, so it covers the stand and no more.
    rain = [quad("RainSheet", (0, 8, 24), (100, 14), "HarbourRain")]
    # Falling along the streaks' own slant.
    rainfall = node("Rain", children=rain)
    rainfall["components"] = [{"type": "RainFall", "material": "HarbourRain", "speed": [-0.3, 1.0]}]
    b = boards(["HarbourBoardA", "HarbourBoardB", "HarbourBoardC"])
    return {"materials": mats, "name": "Stadium2", "position": [0, 0, 0], "components": [ambience(
        "HARBOUR ROAD", [68, 150, 0], (0.72, 0.75, 0.8), 0.55, [0.5, 0.53, 0.58], [0.26, 0.28, 0.27],
        [0.6, 0.63, 0.66], [35, 260], (0.58, 0.61, 0.64), (0.5, 0.62, 0.52))],
        "children": [sky_node, ground] + pieces[:2] + stands + [b, pieces[2], node("Docks", children=docks),
                                                               rainfall]}


# ---- 3: VILLAGE GREEN ----

def village(base):
    mats, pieces = shared_pitch_pieces(base)
    m, sky_node = sky("VillageSky", "Sky/evening")
    mats.update(m)
    m, ground = surround("VillageSurround", (0.86, 0.92, 0.7))
    mats.update(m)
    mats.update({
        "VillageRail": mat("Diffuse", (0.95, 0.95, 0.92)),
        "VillageWood": mat("Diffuse", (1, 1, 1), "Village/wood", [2, 1, 0, 0]),
        "VillageCrowd": mat("Diffuse", (1, 0.95, 0.88), "Crowd/crowd", [0.0714, 0.137, 0, 0]),
        "VillageTiles": mat("Diffuse", (1, 1, 1), "Village/tiles", [4, 2, 0, 0]),
        "VillageHouse": mat("Diffuse", (1, 1, 1), "Village/house"),
        "VillageHouseRose": mat("Diffuse", (1, 0.86, 0.8), "Village/house"),
        "VillageHouseSand": mat("Diffuse", (0.95, 0.9, 0.72), "Village/house"),
        "VillageLeaves": mat("Diffuse", (1, 1, 1), "Village/leaves", [2, 2, 0, 0]),
        "VillageLeavesDark": mat("Diffuse", (0.75, 0.85, 0.7), "Village/leaves", [2, 2, 0, 0]),
        "VillageHedge": mat("Diffuse", (0.8, 0.9, 0.75), "Village/leaves", [20, 1, 0, 0]),
        "VillageTrunk": mat("Diffuse", (0.36, 0.26, 0.18)),
        "VillageSlate": mat("Diffuse", (0.32, 0.34, 0.4)),
    })
    # A waist-high white railing round the pitch, two rails on posts.
    rails = []
    for name, pos, size in (("North", (0, 0, 6), (80, 0, 0)), ("South", (0, 0, -111), (80, 0, 0)),
                            ("East", (39, 0, -52.5), (0, 0, 117)), ("West", (-39, 0, -52.5), (0, 0, 117))):
        sx, sz = max(size[0], 0.08), max(size[2], 0.08)
        rails.append(box(f"Rail{name}", (pos[0], 1.0, pos[2]), [sx, 0.08, sz], "VillageRail"))
        rails.append(box(f"Rail{name}Low", (pos[0], 0.55, pos[2]), [sx, 0.06, sz], "VillageRail"))
    for i in range(11):
        rails.append(box(f"Post{i}", (-40 + 8 * i, 0.55, 6), [0.1, 1.1, 0.1], "VillageRail"))
    # A small wooden stand with a tiled roof on the west side, a few dozen people in it.
    wooden = node("WoodenStand", (-46, 0, -46), (0, -90, 0), children=[
        node("Seats", (0, 1.6, 2.5), renderer=mesh("stand", "VillageCrowd", size=[26, 3.2, 5])),
        box("Back", (0, 2.6, 5.1), [26, 5.2, 0.25], "VillageWood"),
        box("PostL", (-12.8, 2.6, 0), [0.3, 5.2, 0.3], "VillageWood"),
        box("PostR", (12.8, 2.6, 0), [0.3, 5.2, 0.3], "VillageWood"),
        box("Roof", (0, 5.5, 2.2), [27, 0.3, 6.8], "VillageTiles", rot=(-12, 0, 0))])
    # The clubhouse behind the goal, off to one side.
    club = node("Clubhouse", (20, 0, 16), children=[
        box("Walls", (0, 2.2, 0), [14, 4.4, 7], "VillageWood"),
        box("Roof", (0, 4.4, 0), [14.6, 3.6, 3.6], "VillageSlate", rot=(45, 0, 0))])
    # Houses beyond the hedge, roofs tiled.
    houses = []
    for i, (x, z, w, h, m_) in enumerate(((-52, 58, 9, 6, "VillageHouse"), (-34, 64, 8, 7, "VillageHouseRose"),
                                           (-16, 70, 10, 6, "VillageHouseSand"), (4, 66, 8, 7, "VillageHouse"),
                                           (42, 62, 9, 6, "VillageHouseRose"), (60, 54, 8, 7, "VillageHouseSand"))):
        r = w * 0.38
        houses.append(node(f"House{i}", (x, 0, z), children=[
            box("Walls", (0, h / 2, 0), [w, h, 8], m_),
            box("Roof", (0, h, 0), [w + 0.6, r * 1.4, r * 1.4 * 1.0], "VillageTiles", rot=(45, 0, 0))]))
    # Trees round the ground: behind the goal, along the sides, and far off beyond the houses.
    trees = []
    spots = [(-38, 24, 3.2), (-22, 30, 3.8), (-8, 36, 3), (30, 34, 3.6), (48, 26, 3.4), (-60, 30, 4),
             (64, 36, 3.8), (-54, -10, 4), (-54, -80, 4.2), (52, -20, 3.8), (54, -70, 4.4), (50, -110, 4),
             (-24, 84, 5), (22, 88, 5.5)]
    for i, (x, z, r) in enumerate(spots):
        leaves = "VillageLeaves" if i % 2 == 0 else "VillageLeavesDark"
        trees.append(node(f"Tree{i}", (x, 0, z), children=[
            cylinder("Trunk", (0, r * 0.6, 0), 0.35 + r * 0.04, r * 1.2, "VillageTrunk"),
            dict(sphere("Crown", (0, r * 1.7, 0), r, leaves), scale=[1, 1.3, 1])]))
    hedges = [box("HedgeNorth", (0, 0.9, 10), [110, 1.8, 1.4], "VillageHedge")]
    return {"materials": mats, "name": "Stadium3", "position": [0, 0, 0], "components": [ambience(
        "VILLAGE GREEN", [24, -48, 0], (1.0, 0.86, 0.66), 1.1, [0.42, 0.46, 0.56], [0.34, 0.31, 0.22],
        [0.93, 0.84, 0.7], [80, 400], (0.95, 0.82, 0.62), (1.0, 1.0, 0.84))],
        "children": [sky_node, ground] + pieces[:2] + [node("Railing", children=rails), wooden, club, pieces[2],
                                                       node("Hedges", children=hedges),
                                                       node("Houses", children=houses),
                                                       node("Trees", children=trees)]}


def main():
    base = json.loads((TEMPLATES / "Stadium0.json").read_text())
    for n, build in ((1, arena), (2, harbour), (3, village)):
        (TEMPLATES / f"Stadium{n}.json").write_text(json.dumps(build(base), indent=1) + "\n")


if __name__ == "__main__":
    main()
