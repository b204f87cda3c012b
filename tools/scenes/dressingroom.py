#!/usr/bin/env python3
"""Writes the shop's dressing room: the template assets/templates/DressingRoom.json and the shop
kicker's clips (assets/animation/clips/ShopKicker*.json). Run it after changing the layout here.

The room is built round its own origin, floor at y = 0, the camera's open side towards -z. Its
shell (floor, walls, ceiling) is unlit with the lamps' light painted into its textures; the
furniture is lit by the scene's sun. "StandSpot" is the top of the podium, "CameraSpot" the
shop camera's viewpoint 3 m in front of it at a kicker's chest height."""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

W, D0, D1, H = 5.0, -5.0, 4.4, 3.3  # half width, front and back wall z, ceiling height
CUBICLES, CUBICLE_W, CUBICLE_H = 8, 0.8, 2.2
BENCH_Z, BENCH_TOP = D1 - 0.72, 0.42


def mat(shader, color, texture=None, st=None, tint=None):
    m = {"shader": shader, "color": color}
    if texture:
        m["texture"] = texture
    colors = {}
    if st:
        colors["_MainTex_ST"] = st
    if tint:
        colors["_TintColor"] = tint
    if colors:
        m["colors"] = colors
    return m


def r(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, comps=None, children=None, **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = r(pos)
    if rot is not None:
        o["rotation"] = r(rot)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    o.update(extra)
    return o


def box(name, pos, size, material, rot=None):
    return obj(name, pos, rot, [{"type": "MeshRenderer", "mesh": "box", "size": r(size), "materials": [material]}])


def quad(name, pos, size, material, rot=None):
    return obj(name, pos, rot, [{"type": "MeshRenderer", "mesh": "quad", "size": r([size[0], size[1], 0]),
                                 "materials": [material]}])


def card(name, pos, size, material, rot=None):
    """A flat picture that blends: a box of no depth, whose front (-z) face shows the texture mirrored
    (the materials' tiling flips it back). A blended quad would be cut into a grid of cells, which
    costs a software rasterizer far more than blending a small picture whole."""
    return obj(name, pos, rot, [{"type": "MeshRenderer", "mesh": "box", "size": r([size[0], size[1], 0]),
                                 "materials": [material]}])


def cylinder(name, pos, radius, height, material, rot=None):
    return obj(name, pos, rot, [{"type": "MeshRenderer", "mesh": "cylinder", "radius": radius, "height": height,
                                 "materials": [material]}])


def shirt_st(cell):
    # The sheet holds 3 x 2 shirts, stored bottom-up: row 0 is the upper half.
    col, row = cell % 3, cell // 3
    return [-round(1 / 3, 5), 0.5, round((col + 1) / 3, 5), 0.5 - 0.5 * row]


def materials():
    m = {
        "DressingRoomFloor": mat("Unlit/Texture", [0.93, 0.88, 0.82, 1], "DressingRoom/floor",
                                 [2 * W / 1.2, (D1 - D0) / 1.2, 0, 0]),
        "DressingRoomWallLong": mat("Unlit/Texture", [1, 1, 1, 1], "DressingRoom/wall", [2 * W / 1.6, 1, 0, 0]),
        "DressingRoomWallSide": mat("Unlit/Texture", [0.92, 0.9, 0.88, 1], "DressingRoom/wall",
                                    [(D1 - D0) / 1.6, 1, 0, 0]),
        "DressingRoomCeiling": mat("Unlit/Texture", [0.72, 0.68, 0.62, 1], "DressingRoom/ceiling",
                                   [2 * W / 1.2, (D1 - D0) / 1.2, 0, 0]),
        "DressingRoomCubicle": mat("Unlit/Texture", [1, 1, 1, 1], "DressingRoom/cubicle", [CUBICLES, 1, 0, 0]),
        "DressingRoomOak": mat("Diffuse", [1, 1, 1, 1], "DressingRoom/wood"),
        "DressingRoomOakDark": mat("Diffuse", [0.55, 0.42, 0.34, 1], "DressingRoom/wood"),
        "DressingRoomDoor": mat("Diffuse", [0.85, 0.55, 0.45, 1], "DressingRoom/wood"),
        "DressingRoomDoorway": mat("Unlit/Texture", [1, 1, 1, 1], "DressingRoom/doorway"),
        "DressingRoomBoard": mat("Unlit/Texture", [0.97, 0.96, 0.93, 1], "DressingRoom/board"),
        "DressingRoomMetal": mat("Diffuse", [0.62, 0.64, 0.68, 1]),
        "DressingRoomDark": mat("Diffuse", [0.14, 0.15, 0.17, 1]),
        "DressingRoomPodiumTop": mat("Unlit/Texture", [1, 0.97, 0.9, 1], "DressingRoom/podium"),
        "DressingRoomPodiumSide": mat("Diffuse", [0.2, 0.21, 0.24, 1]),
        "DressingRoomLed": mat("Unlit/Texture", [1, 0.84, 0.5, 1]),
        "DressingRoomLamp": mat("Unlit/Texture", [1, 0.97, 0.9, 1], "DressingRoom/lamp"),
        "DressingRoomSpotLens": mat("Unlit/Texture", [1, 0.95, 0.8, 1]),
        "DressingRoomPool": mat("Unlit/Tint", [1, 1, 1, 1], "DressingRoom/glow", tint=[1, 0.84, 0.55, 0.7]),
        "DressingRoomBeam": mat("Unlit/Tint", [1, 1, 1, 1], "DressingRoom/beam", [-1, 1, 1, 0],
                                tint=[1, 0.88, 0.62, 0.55]),
        "DressingRoomShade": mat("Unlit/Tint", [1, 1, 1, 1], "DressingRoom/glow", tint=[0.05, 0.03, 0.02, 0.35]),
        "DressingRoomCrest": mat("Transparent/Diffuse", [1, 1, 1, 1], "DressingRoom/crest", [-1, 1, 1, 0]),
        "DressingRoomClock": mat("Transparent/Diffuse", [1, 1, 1, 1], "DressingRoom/clock", [-1, 1, 1, 0]),
    }
    for i in range(6):
        m["DressingRoomShirt%d" % i] = mat("Transparent/Diffuse", [1, 1, 1, 1], "DressingRoom/shirts", shirt_st(i))
    return m


def shell():
    depth, mid = D1 - D0, (D1 + D0) / 2
    return obj("Shell", children=[
        obj("Floor", [0, 0, mid], comps=[{"type": "MeshRenderer", "mesh": "plane", "size": r([2 * W, 0, depth]),
                                           "materials": ["DressingRoomFloor"]}]),
        quad("Ceiling", [0, H, mid], [2 * W, depth], "DressingRoomCeiling", [-90, 0, 0]),
        quad("BackWall", [0, H / 2, D1], [2 * W, H], "DressingRoomWallLong"),
        quad("FrontWall", [0, H / 2, D0], [2 * W, H], "DressingRoomWallLong", [0, 180, 0]),
        quad("LeftWall", [-W, H / 2, mid], [depth, H], "DressingRoomWallSide", [0, -90, 0]),
        quad("RightWall", [W, H / 2, mid], [depth, H], "DressingRoomWallSide", [0, 90, 0]),
    ])


def cubicles():
    width = CUBICLES * CUBICLE_W
    left = -width / 2
    kids = [quad("Backs", [0, CUBICLE_H / 2, D1 - 0.01], [width, CUBICLE_H], "DressingRoomCubicle")]
    for i in range(CUBICLES + 1):
        kids.append(box("Divider%d" % i, [left + CUBICLE_W * i, CUBICLE_H / 2, D1 - 0.26],
                        [0.05, CUBICLE_H, 0.5], "DressingRoomOak"))
    kids.append(box("Shelf", [0, CUBICLE_H + 0.04, D1 - 0.26], [width + 0.1, 0.08, 0.54], "DressingRoomOak"))
    kids.append(box("Fascia", [0, CUBICLE_H + 0.2, D1 - 0.5], [width + 0.1, 0.3, 0.04], "DressingRoomOakDark"))
    # The shirts hang from their hooks, each a little askew.
    turns = [4, -3, 2, -5, 3, -2, 5, -4]
    for i in range(CUBICLES):
        x = left + CUBICLE_W * (i + 0.5)
        kids.append(card("Shirt%d" % i, [x, 1.36, D1 - 0.05], [0.62, 0.93], "DressingRoomShirt%d" % (i % 6),
                         [0, turns[i], turns[i] * 0.4]))
    # The long bench in front of them: an oak top on a dark plinth.
    kids.append(box("BenchTop", [0, BENCH_TOP - 0.03, BENCH_Z], [width, 0.06, 0.42], "DressingRoomOak"))
    kids.append(box("BenchBase", [0, (BENCH_TOP - 0.06) / 2, BENCH_Z + 0.04], [width - 0.1, BENCH_TOP - 0.06, 0.3],
                    "DressingRoomOakDark"))
    kids.append(card("Crest", [0, 2.88, D1 - 0.02], [0.6, 0.6], "DressingRoomCrest"))
    return obj("Cubicles", children=kids)


def doorway():
    x, w, h = -4.1, 1.0, 2.1
    hinge = [x - w / 2, D1 - 0.04]
    open_deg = 100
    a = math.radians(open_deg)
    leaf_dir = [math.cos(a), -math.sin(a)]  # local +x after a yaw of open_deg
    leaf = [hinge[0] + leaf_dir[0] * w / 2, hinge[1] + leaf_dir[1] * w / 2]
    return obj("Doorway", children=[
        quad("Tunnel", [x, h / 2, D1 - 0.005], [w, h], "DressingRoomDoorway"),
        box("JambLeft", [x - w / 2 - 0.04, h / 2, D1 - 0.05], [0.08, h + 0.06, 0.1], "DressingRoomOakDark"),
        box("JambRight", [x + w / 2 + 0.04, h / 2, D1 - 0.05], [0.08, h + 0.06, 0.1], "DressingRoomOakDark"),
        box("Head", [x, h + 0.07, D1 - 0.05], [w + 0.16, 0.08, 0.1], "DressingRoomOakDark"),
        box("Leaf", [leaf[0], h / 2 - 0.01, leaf[1]], [w - 0.04, h - 0.04, 0.045], "DressingRoomDoor", [0, open_deg, 0]),
    ])


def tactics():
    x, y = 4.15, 1.55
    return obj("Tactics", children=[
        box("Frame", [x, y, D1 - 0.015], [1.68, 1.18, 0.03], "DressingRoomMetal"),
        quad("Board", [x, y, D1 - 0.032], [1.6, 1.1], "DressingRoomBoard"),
        box("PenTray", [x, y - 0.6, D1 - 0.06], [1.2, 0.025, 0.07], "DressingRoomMetal"),
        box("Crate", [4.35, 0.17, D1 - 0.35], [0.62, 0.34, 0.42], "DressingRoomOakDark"),
        {"template": "Ball1", "name": "CrateBall1", "position": r([4.18, 0.42, D1 - 0.35])},
        {"template": "Ball2", "name": "CrateBall2", "position": r([4.46, 0.42, D1 - 0.3])},
        {"template": "Ball3", "name": "FloorBall", "position": r([3.55, 0.11, D1 - 0.9])},
    ])


def side_bench():
    x = W - 0.25
    kids = [
        box("BenchTop", [x, BENCH_TOP - 0.03, 0.4], [0.42, 0.06, 3.2], "DressingRoomOak"),
        box("BenchBase", [x + 0.04, (BENCH_TOP - 0.06) / 2, 0.4], [0.3, BENCH_TOP - 0.06, 3.1], "DressingRoomOakDark"),
        box("PegRail", [W - 0.02, 1.86, 0.4], [0.03, 0.1, 3.2], "DressingRoomOak"),
    ]
    for i, (z, cell) in enumerate([(-0.6, 4), (0.4, 3), (1.4, 5)]):
        kids.append(card("Shirt%d" % i, [W - 0.05, 1.38, z], [0.62, 0.93], "DressingRoomShirt%d" % cell, [0, 90, 0]))
    return obj("SideBench", children=kids)


def lights():
    kids = []
    for i, (x, z) in enumerate([(-2.6, -2.6), (2.6, -2.6), (-2.6, 2.2), (2.6, 2.2), (0, -2.6), (0, 2.6)]):
        kids.append(box("Lamp%d" % i, [x, H - 0.03, z], [0.6, 0.05, 1.2], "DressingRoomLamp"))
    kids += [
        cylinder("SpotCan", [0, H - 0.16, 0.0], 0.17, 0.3, "DressingRoomDark"),
        cylinder("SpotLens", [0, H - 0.315, 0.0], 0.14, 0.012, "DressingRoomSpotLens"),
        box("SpotMount", [0, H - 0.01, 0.0], [0.5, 0.02, 0.08], "DressingRoomDark"),
    ]
    return obj("Lights", children=kids)


def podium():
    return obj("Podium", children=[
        cylinder("Base", [0, 0.06, 0], 0.8, 0.12, "DressingRoomPodiumSide"),
        cylinder("Led", [0, 0.014, 0], 0.815, 0.028, "DressingRoomLed"),
        cylinder("Top", [0, 0.122, 0], 0.78, 0.004, "DressingRoomPodiumTop"),
        quad("Pool", [0, 0.004, 0], [4.2, 4.2], "DressingRoomPool", [90, 0, 0]),
        # The beam from the spotlight, just behind whoever stands there: a glow round them.
        card("Beam", [0, (H - 0.32) / 2, 0.35], [2.0, H - 0.32], "DressingRoomBeam"),
    ])


def decor():
    return obj("Decor", children=[
        card("Clock", [-W + 0.02, 2.45, 0.2], [0.46, 0.46], "DressingRoomClock", [0, -90, 0]),
        card("FrontCrest", [0, 2.0, D0 + 0.02], [1.1, 1.1], "DressingRoomCrest", [0, 180, 0]),
        quad("CornerShadeLeft", [-W + 0.6, 0.003, D1 - 0.6], [2.4, 2.4], "DressingRoomShade", [90, 0, 0]),
        quad("CornerShadeRight", [W - 0.6, 0.003, D1 - 0.6], [2.4, 2.4], "DressingRoomShade", [90, 0, 0]),
    ])


# The shop kicker: in at the door, a look round the room from beside the bench's end, then
# along to his place on the bench.
START = [-4.1, 0, D1 - 0.3]
WALK_POS = [-3.3, 0, BENCH_Z - 0.42]
STAND_FACE = [0.3, 0, -0.95]  # he stands looking into the room
SIT_POS = [-1.2, 0, BENCH_Z - 0.42]
SIT_FACE = [0.0, 0, -1.0]


def ahead(p, d, k):
    n = math.hypot(d[0], d[2])
    return [p[0] + d[0] / n * k, 0, p[2] + d[2] / n * k]


def shop_kicker():
    points = obj("ShopKickerPoints", children=[
        obj("WalkPos", WALK_POS),
        obj("StandPoint", ahead(WALK_POS, STAND_FACE, 0.06)),
        obj("SittingPos", SIT_POS),
        obj("SitPoint", ahead(SIT_POS, SIT_FACE, 0.08)),
    ])
    base = "DressingRoom/ShopKickerPoints/"
    kicker = {"template": "Kicker5", "name": "ShopKicker", "position": r(START), "rotation": [0, 135, 0],
              "parts": {"Body": {"components": [
                  {"type": "Animator", "controller": "ShopKicker"},
                  {"type": "PlayerAtShop", "walkPos": base + "WalkPos", "standPoint": base + "StandPoint",
                   "sittingPos": base + "SittingPos", "sitPoint": base + "SitPoint", "isWalkPlayer": True}]}}}
    return [points, kicker]


def template():
    return {
        "materials": materials(),
        "name": "DressingRoom",
        "children": [
            shell(), cubicles(), doorway(), tactics(), side_bench(), lights(), podium(), decor(),
            obj("StandSpot", [0, 0.124, 0]),
            obj("CameraSpot", [0, 1.45, -3.0], [math.degrees(math.atan2(0.15, 3.0)), 0, 0]),
        ] + shop_kicker(),
    }


# --- clips -----------------------------------------------------------------------------------

HIPS, SPINE, CHEST = "Hips", "Hips/Spine", "Hips/Spine/Chest"
NECK, HEAD = CHEST + "/Neck", CHEST + "/Neck/Head"
UAL, UAR = CHEST + "/UpperArm.L", CHEST + "/UpperArm.R"
LAL, LAR = UAL + "/LowerArm.L", UAR + "/LowerArm.R"
ULL, ULR = "Hips/UpperLeg.L", "Hips/UpperLeg.R"
LLL, LLR = ULL + "/LowerLeg.L", ULR + "/LowerLeg.R"
FL, FR = LLL + "/Foot.L", LLR + "/Foot.R"
BONES = [HIPS, SPINE, CHEST, NECK, HEAD, UAL, LAL, UAR, LAR, ULL, LLL, FL, ULR, LLR, FR]


def clip(length, poses, loop, events=None):
    """poses: [(time, {bone: euler or (euler, position)})]; every bone in every pose."""
    tracks = []
    for bone in BONES:
        keys = []
        for t, pose in poses:
            v = pose[bone]
            key = {"time": round(t, 4)}
            if isinstance(v, tuple):
                key["euler"], key["position"] = r(v[0]), r(v[1])
            else:
                key["euler"] = r(v)
            keys.append(key)
        tracks.append({"bone": bone, "keys": keys})
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = events
    return c


def standing(t=0.0, look=0.0, breathe=0.0, shift=0.0):
    return {
        HIPS: ([0, 0, 2 * shift], [0.012 * shift, 0.948 - 0.004 * breathe, 0]),
        SPINE: [2 + breathe, 0, -shift], CHEST: [1 - breathe, look * 0.3, 0], NECK: [2, look * 0.3, 0],
        HEAD: [3, look * 0.6, 0],
        UAL: [2, 0, -8 - breathe], LAL: [-12, 0, 0], UAR: [2, 0, 8 + breathe], LAR: [-12, 0, 0],
        ULL: [-1, 0, -1 - 2 * shift], LLL: [3, 0, 0], FL: [-2, 0, 1 + 2 * shift],
        ULR: [-1, 0, 1 - 2 * shift], LLR: [3, 0, 0], FR: [-2, 0, -1 + 2 * shift],
    }


def walk_clip():
    length, n = 1.1, 8
    poses = []
    for i in range(n + 1):
        p = 2 * math.pi * i / n
        tl, tr = -5 - 20 * math.cos(p), -5 + 20 * math.cos(p)
        kl, kr = 8 + 48 * max(0.0, -math.sin(p)), 8 + 48 * max(0.0, math.sin(p))
        pose = {
            HIPS: ([0, 5 * math.cos(p), 0], [0, 0.925 - 0.02 * math.cos(2 * p), 0]),
            SPINE: [5, -4 * math.cos(p), 0], CHEST: [1, -2 * math.cos(p), 0], NECK: [2, 0, 0], HEAD: [2, 0, 0],
            UAL: [16 * math.cos(p), 0, -7], LAL: [-22 - 6 * math.cos(p), 0, 0],
            UAR: [-16 * math.cos(p), 0, 7], LAR: [-22 + 6 * math.cos(p), 0, 0],
            ULL: [tl, 0, -1], LLL: [kl, 0, 0], FL: [-0.6 * (tl + kl), 0, 0],
            ULR: [tr, 0, 1], LLR: [kr, 0, 0], FR: [-0.6 * (tr + kr), 0, 0],
        }
        poses.append((length * i / n, pose))
    return clip(length, poses, True)


def idle_clip():
    # A look round the room; the clip's end sends him to the bench.
    length = 4.0
    keys = [(0, 0, 0, 0), (1.0, 28, 1, 0.5), (2.0, 0, 0, 1), (3.0, -24, 1, 0.5), (4.0, 0, 0, 0)]
    poses = [(t, standing(t, look, br, sh)) for t, look, br, sh in keys]
    return clip(length, poses, True, [{"time": 1.0, "method": "SitDown"}])


def seated(lean=0.0, look=0.0, breathe=0.0):
    return {
        HIPS: ([0, 0, 0], [0, 0.57, -0.40]),
        SPINE: [10 + lean + breathe, 0, 0], CHEST: [4 - breathe, look * 0.3, 0], NECK: [-2, look * 0.3, 0],
        HEAD: [-4 - lean * 0.5, look * 0.6, 0],
        UAL: [-20 - lean, 0, -12], LAL: [-48, 0, 0], UAR: [-20 - lean, 0, 12], LAR: [-48, 0, 0],
        ULL: [-86, 0, -4], LLL: [84, 0, 0], FL: [2, 0, 2],
        ULR: [-86, 0, 4], LLR: [84, 0, 0], FR: [2, 0, -2],
    }


def sit_down_clip():
    half = {
        HIPS: ([0, 0, 0], [0, 0.76, -0.22]),
        SPINE: [24, 0, 0], CHEST: [6, 0, 0], NECK: [0, 0, 0], HEAD: [-6, 0, 0],
        UAL: [-20, 0, -12], LAL: [-30, 0, 0], UAR: [-20, 0, 12], LAR: [-30, 0, 0],
        ULL: [-50, 0, -3], LLL: [62, 0, 0], FL: [-10, 0, 2],
        ULR: [-50, 0, 3], LLR: [62, 0, 0], FR: [-10, 0, -2],
    }
    return clip(1.0, [(0, standing()), (0.5, half), (1.0, seated())], False)


def sitting_clip():
    keys = [(0, 0, 0, 0), (1.5, 4, -20, 1), (3.0, 0, 0, 0), (4.5, 2, 22, 1), (6.0, 0, 0, 0)]
    return clip(6.0, [(t, seated(lean, look, br)) for t, lean, look, br in keys], True)


def controller():
    return {
        "parameters": {"isWalk": "bool", "isIdle": "bool", "isSit": "bool"},
        "layers": [{
            "name": "Base", "default": "idle",
            "states": [
                {"name": "idle", "clip": "ShopKickerIdle"},
                {"name": "walk", "clip": "ShopKickerWalk"},
                {"name": "sit down", "clip": "ShopKickerSitDown"},
                {"name": "sitting", "clip": "ShopKickerSitting"},
            ],
            "transitions": [
                {"from": "idle", "to": "walk", "conditions": [{"parameter": "isWalk", "mode": "if"}], "duration": 0.2},
                {"from": "walk", "to": "sit down", "duration": 0.25,
                 "conditions": [{"parameter": "isWalk", "mode": "ifNot"}, {"parameter": "isSit", "mode": "if"}]},
                {"from": "walk", "to": "idle", "duration": 0.3,
                 "conditions": [{"parameter": "isWalk", "mode": "ifNot"}, {"parameter": "isIdle", "mode": "if"},
                                {"parameter": "isSit", "mode": "ifNot"}]},
                {"from": "sit down", "to": "sitting", "exitTime": 1.0, "duration": 0.15},
            ],
        }],
    }


HEADER = {
    "templates/DressingRoom.json": "// The shop's dressing room, written by tools/scenes/dressingroom.py (edit that, not this).\n",
    "animation/controllers/ShopKicker.json":
        "// The shop kicker, written by tools/scenes/dressingroom.py: PlayerAtShop sets \"isWalk\", \"isIdle\"\n"
        "// and \"isSit\"; the idle clip's end (its SitDown event) sends him from his spot to the bench.\n",
}


def write(relative, data, compact=False):
    path = os.path.join(ROOT, "assets", relative)
    text = json.dumps(data, separators=(",", ":")) if compact else json.dumps(data, indent=1)
    with open(path, "w") as f:
        f.write(HEADER.get(relative, "") + text + "\n")


def main():
    write("templates/DressingRoom.json", template())
    write("animation/controllers/ShopKicker.json", controller())
    write("animation/clips/ShopKickerWalk.json", walk_clip(), True)
    write("animation/clips/ShopKickerIdle.json", idle_clip(), True)
    write("animation/clips/ShopKickerSitDown.json", sit_down_clip(), True)
    write("animation/clips/ShopKickerSitting.json", sitting_clip(), True)


if __name__ == "__main__":
    main()
