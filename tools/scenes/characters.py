#!/usr/bin/env python3
"""Writes the character rig (assets/templates/Humanoid.json) and the characters built on it: the
kickers Kicker0..11 (and the older "Kicker"), the goalkeepers KeeperKit0..3.

Each character overrides the rig's material and shape per part; twenty parts times sixteen
characters is a table, not something to keep in step by hand. Run from the repository root after
a change:
    python3 tools/scenes/characters.py
The face textures ("Faces/...") and patterned shirts ("Kits/...") come from tools/assetgen/Faces.cpp.
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TEMPLATES = ROOT / "assets/templates"

HEAD = "Hips/Spine/Chest/Neck/Head"
ARM = "Hips/Spine/Chest/UpperArm.{s}"
LEG = "Hips/UpperLeg.{s}"

# The parts: path under the rig, the material slot it wears, and its shape.
PARTS = [
    ("Hips/HipsMesh", "Shorts", {"mesh": "limb", "radius": 0.165, "height": 0.5, "taper": 1.0, "size": [1.05, 0.62, 0.66]}),
    ("Hips/Spine/SpineMesh", "Shirt", {"mesh": "limb", "radius": 0.152, "height": 0.5, "taper": 1.0, "size": [1.1, 0.7, 0.55]}),
    ("Hips/Spine/Chest/ChestMesh", "Shirt", {"mesh": "limb", "radius": 0.19, "height": 0.7, "taper": 0.8, "size": [1.16, 0.56, 0.62]}),
    ("Hips/Spine/Chest/Neck/NeckMesh", "Skin", {"mesh": "limb", "radius": 0.05, "height": 0.14, "taper": 1.12}),
    (HEAD + "/HeadMesh", "Face", {"mesh": "head", "radius": 0.122}),
    (HEAD + "/HairMesh", "Hair", {"mesh": "hairShort", "radius": 0.122}),
]
for s in ("L", "R"):
    arm, leg = ARM.format(s=s), LEG.format(s=s)
    PARTS += [
        (f"{arm}/UpperArm.{s}Mesh", "Sleeve", {"mesh": "limb", "radius": 0.06, "height": 0.32, "taper": 0.8}),
        (f"{arm}/LowerArm.{s}/LowerArm.{s}Mesh", "Forearm", {"mesh": "limb", "radius": 0.047, "height": 0.3, "taper": 0.72}),
        (f"{arm}/LowerArm.{s}/Hand.{s}/Hand.{s}Mesh", "Hands", {"mesh": "hand", "size": [0.05, 0.11, 0.085]}),
        (f"{leg}/UpperLeg.{s}Mesh", "Shorts", {"mesh": "limb", "radius": 0.1, "height": 0.3, "taper": 0.86}),
        (f"{leg}/Thigh.{s}Mesh", "Skin", {"mesh": "limb", "radius": 0.076, "height": 0.35, "taper": 0.74}),
        (f"{leg}/LowerLeg.{s}/LowerLeg.{s}Mesh", "Socks", {"mesh": "limb", "radius": 0.063, "height": 0.42, "taper": 0.62}),
        (f"{leg}/LowerLeg.{s}/Foot.{s}/Foot.{s}Mesh", "Boots", {"mesh": "boot", "size": [0.1, 0.075, 0.25]}),
    ]
# Where each part sits on its bone.
OFFSETS = {
    "HipsMesh": [0, -0.02, 0], "SpineMesh": [0, 0.13, 0], "ChestMesh": [0, 0.04, 0], "NeckMesh": [0, 0.03, 0],
    "HeadMesh": [0, 0.115, 0], "HairMesh": [0, 0.115, 0],
}
for s in ("L", "R"):
    OFFSETS.update({
        f"UpperArm.{s}Mesh": [0, -0.14, 0], f"LowerArm.{s}Mesh": [0, -0.13, 0], f"Hand.{s}Mesh": [0, -0.055, 0],
        f"UpperLeg.{s}Mesh": [0, -0.1, 0], f"Thigh.{s}Mesh": [0, -0.27, 0], f"LowerLeg.{s}Mesh": [0, -0.19, 0],
        f"Foot.{s}Mesh": [0, -0.03, 0.05],
    })


def rgb(h):
    return [round(((h >> 16) & 255) / 255, 3), round(((h >> 8) & 255) / 255, 3), round((h & 255) / 255, 3), 1]


def mat(color, texture=None):
    m = {"shader": "Diffuse", "color": rgb(color) if isinstance(color, int) else color}
    if texture:
        m["texture"] = texture
    return m


def compact(value, indent=0, lead=0):
    """JSON with each object or list on one line where it fits, as the hand-written files have it."""
    flat = json.dumps(value, separators=(", ", ": "))
    if indent + lead + len(flat) <= 120 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {compact(v, indent + 1, len(json.dumps(k)) + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + compact(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dump(path, comment, data):
    text = compact(data)
    path.write_text("".join(f"// {line}\n" for line in comment) + text + "\n")


# ---- the rig ----

def rig():
    bones = {
        "Hips": ([0, 0.95, 0], None), "Spine": ([0, 0.1, 0], "Hips"), "Chest": ([0, 0.22, 0], "Spine"),
        "Neck": ([0, 0.2, 0], "Chest"), "Head": ([0, 0.07, 0], "Neck"),
    }
    for s, x in (("L", -1), ("R", 1)):
        bones.update({
            f"UpperArm.{s}": ([x * 0.24, 0.14, 0], "Chest"), f"LowerArm.{s}": ([0, -0.28, 0], f"UpperArm.{s}"),
            f"Hand.{s}": ([0, -0.26, 0], f"LowerArm.{s}"), f"UpperLeg.{s}": ([x * 0.1, -0.05, 0], "Hips"),
            f"LowerLeg.{s}": ([0, -0.42, 0], f"UpperLeg.{s}"), f"Foot.{s}": ([0, -0.42, 0], f"LowerLeg.{s}"),
        })
    nodes = {name: {"name": name, "position": pos, "children": []} for name, (pos, _) in bones.items()}
    for path, slot, shape in PARTS:
        *bone_path, part = path.split("/")
        mesh = {"name": part, "position": OFFSETS[part],
                "components": [dict({"type": "MeshRenderer"}, **shape, materials=[slot])]}
        nodes[bone_path[-1]]["children"].append(mesh)
    # Meshes first, then the child bones, in the rig's order.
    for name, (_, parent) in bones.items():
        if parent:
            nodes[parent]["children"].append(nodes[name])
    materials = {
        "Shirt": mat(0xD91A1F), "Sleeve": mat(0xD91A1F), "Shorts": mat(0x1A1A26), "Socks": mat(0xE6E6E6),
        "Skin": mat(0xD9A680), "Forearm": mat(0xD9A680), "Hands": mat(0xD9A680),
        "Face": mat([1, 1, 1, 1], "Faces/kicker9"), "Boots": mat(0x141414), "Hair": mat(0x33200F),
    }
    data = {
        "materials": materials,
        "name": "Humanoid",
        "components": [{"type": "Animator", "leftHand": "Hips/Spine/Chest/UpperArm.L/LowerArm.L/Hand.L",
                        "rightHand": "Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R",
                        "leftElbowHint": [0, -0.3, -1], "rightElbowHint": [0, -0.3, -1]}],
        "children": [nodes["Hips"]],
    }
    dump(TEMPLATES / "Humanoid.json", [
        "The one character rig: kickers, goalkeepers, defenders and the shop's kicker. It faces +z;",
        'its left side (".L") is at -x. Every bone\'s rest rotation is identity, limbs hang along -y,',
        "so a clip's rotations are plain turns in the parent bone's frame. Body parts are children",
        'named "...Mesh" that ride on the bones: rounded limbs, a head with its face texture, hair,',
        "mitten hands with a thumb and boots. Written by tools/scenes/characters.py.",
    ], data)


# ---- the characters ----

# Builds: a scale per axis of the whole rig.
AVERAGE, TALL, SHORT, STOCKY, SLIM = [1, 1, 1], [0.98, 1.06, 0.98], [0.97, 0.93, 0.97], [1.08, 0.98, 1.08], [0.94, 1.0, 0.94]

SKIN = {  # as painted on the faces
    "kicker0": 0x8C5A3A, "kicker1": 0xF2CDB0, "kicker2": 0x4E3222, "kicker3": 0xD6A57E, "kicker4": 0x3E281B,
    "kicker5": 0xF6D2BE, "kicker6": 0xEDCCA4, "kicker7": 0xB07A55, "kicker8": 0xC8956A, "kicker9": 0xF5CCB0,
    "kicker10": 0x6B4430, "kicker11": 0xC49068, "keeper0": 0xEBC3A5, "keeper1": 0x4A2E1F, "keeper2": 0xF6D8C4,
    "keeper3": 0xC8956A,
}

KICKERS = [
    dict(look="yellow shirt, blue shorts, white socks, white boots; brown skin, short black hair; average build",
         face="kicker0", build=AVERAGE, hair=("hairShort", 0x151010), shirt=0xFFD60A, shorts=0x1A4FC8,
         socks=0xEDEDED, boots=0xF2F2F2),
    dict(look="sky-blue and white striped shirt, black shorts, white socks, gold boots; fair skin, long blond hair, blue eyes; tall and slim",
         face="kicker1", build=[0.95, 1.06, 0.95], hair=("hairLong", 0xE0B860), shirt=0xFFFFFF, shirt_tex="Kits/kicker1",
         sleeve=0x8CC8EE, shorts=0x141414, socks=0xEDEDED, boots=0xE8B820),
    dict(look="green shirt with darker green hoops, white shorts, green socks, orange boots; dark skin, black afro, stubble; stocky",
         face="kicker2", build=STOCKY, hair=("hairAfro", 0x141010), shirt=0xFFFFFF, shirt_tex="Kits/kicker2",
         sleeve=0x17964A, shorts=0xF2F2F2, socks=0x17964A, boots=0xFF7A1A),
    dict(look="red shirt, white shorts, red socks, black boots; olive skin, dark brown mohawk; short",
         face="kicker3", build=SHORT, hair=("hairMohawk", 0x3A2414), shirt=0xD7141E, shorts=0xF2F2F2,
         socks=0xD7141E, boots=0x141414),
    dict(look="orange shirt with black pinstripes, black shorts, orange socks, lime boots; very dark skin, bald, full black beard; broad",
         face="kicker4", build=[1.05, 1.0, 1.05], hair=None, shirt=0xFFFFFF, shirt_tex="Kits/kicker4", sleeve=0xFF7A12,
         shorts=0x141414, socks=0xFF7A12, boots=0x9BE22B),
    dict(look="white shirt with navy hoops, navy shorts, white socks, red boots; pale skin, short ginger hair and ginger beard, green eyes; tall",
         face="kicker5", build=TALL, hair=("hairShort", 0xB5501E), shirt=0xFFFFFF, shirt_tex="Kits/kicker5",
         sleeve=0xFFFFFF, shorts=0x1C2C6E, socks=0xF2F2F2, boots=0xD7141E),
    dict(look="navy shirt, white shorts, navy socks, cyan boots; light skin, short black hair; slim",
         face="kicker6", build=SLIM, hair=("hairShort", 0x101010), shirt=0x1C2C6E, shorts=0xF2F2F2,
         socks=0x1C2C6E, boots=0x22D3EE),
    dict(look="purple shirt, white shorts, purple socks, white boots; medium brown skin, dark brown ponytail, goatee; tall and strong",
         face="kicker7", build=[1.05, 1.05, 1.05], hair=("hairPonytail", 0x2C1A10), shirt=0x6A2C9A, shorts=0xF2F2F2,
         socks=0x6A2C9A, boots=0xF2F2F2),
    dict(look="black and white striped shirt, black shorts, white socks, pink boots; tan skin, short black hair, moustache; short and stocky",
         face="kicker8", build=[1.07, 0.94, 1.07], hair=("hairShort", 0x120E0C), shirt=0xFFFFFF, shirt_tex="Kits/kicker8",
         sleeve=0xF4F4F4, shorts=0x141414, socks=0xF2F2F2, boots=0xFF5FA8),
    dict(look="white shirt with red sleeves, white shorts, blue socks, yellow boots; pale skin, short black hair, blue eyes; short and slim",
         face="kicker9", build=[0.93, 0.93, 0.93], hair=("hairShort", 0x101010), shirt=0xEDEDED, sleeve=0xD9141F,
         shorts=0xEDEDED, socks=0x1F47B8, boots=0xF2F233),
    dict(look="teal shirt, navy shorts, teal socks, orange boots; dark brown skin, bleached blond mohawk, stubble; tall",
         face="kicker10", build=TALL, hair=("hairMohawk", 0xE8D07A), shirt=0x10A5A0, shorts=0x1C2C6E,
         socks=0x10A5A0, boots=0xFF7A1A),
    dict(look="claret shirt with sky-blue sleeves, white shorts, claret socks, silver boots; olive skin, long black hair, stubble; average build",
         face="kicker11", build=AVERAGE, hair=("hairLong", 0x1A1210), shirt=0x7A1630, sleeve=0x7CC4EA,
         shorts=0xF2F2F2, socks=0x7A1630, boots=0xC8CCD2),
]
# The kicker the scenes named before there were twelve: red and navy, brown hair.
OLD_KICKER = dict(look="red shirt, navy shorts, white socks, black boots; fair skin, short brown hair; average build",
                  face="keeper0", build=AVERAGE, hair=("hairShort", 0x5C3818), shirt=0xD91A1F, shorts=0x1A1A26,
                  socks=0xEDEDED, boots=0x141414)

KEEPERS = [
    dict(name="BRUNO KELLER", look="green kit, black shorts, green socks, white gloves, black boots; fair skin, short light-brown hair, stubble, blue eyes",
         face="keeper0", hair=("hairShort", 0x8A6038), shirt=0x26BF4D, shorts=0x121214, socks=0x26BF4D,
         boots=0x121214, gloves=0xF2F2F2, glove_size=[0.065, 0.125, 0.105]),
    dict(name="SAMUEL OKAFOR", look="yellow kit, navy shorts, yellow socks, black gloves, navy boots; dark skin, shaved head, goatee",
         face="keeper1", hair=None, shirt=0xFFDB1A, shorts=0x1A214D, socks=0xFFDB1A, boots=0x1A214D,
         gloves=0x1A1A1F, glove_size=[0.07, 0.13, 0.11]),
    dict(name="ERIK LINDQVIST", look="black kit, lime gloves, lime boots; very fair skin, long blond hair, blond beard, blue eyes",
         face="keeper2", hair=("hairLong", 0xE6C675), shirt=0x1A1A1C, shorts=0x1A1A1C, socks=0x1A1A1C,
         boots=0x99FF33, gloves=0x99FF33, glove_size=[0.065, 0.125, 0.105]),
    dict(name="RAFA MORENO", look="orange kit, black shorts, orange socks, blue gloves, white boots; tan skin, short black hair, full black beard",
         face="keeper3", hair=("hairShort", 0x15100C), shirt=0xFF800D, shorts=0x121214, socks=0xFF800D,
         boots=0xEDEDED, gloves=0x2666FF, glove_size=[0.07, 0.13, 0.11]),
]


def character(name, c, keeper):
    skin = SKIN[c["face"]]
    slots = {
        "Shirt": mat(c["shirt"], c.get("shirt_tex")),
        "Sleeve": mat(c.get("sleeve", c["shirt"]), None if "sleeve" in c else c.get("shirt_tex")),
        "Shorts": mat(c["shorts"]), "Socks": mat(c["socks"]), "Skin": mat(skin),
        "Face": mat([1, 1, 1, 1], "Faces/" + c["face"]), "Boots": mat(c["boots"]),
        "Hair": mat(c["hair"][1] if c["hair"] else 0x000000),
    }
    if keeper:  # long sleeves and gloves
        slots["Gloves"] = mat(c["gloves"])
    materials = {name + slot: m for slot, m in slots.items()}
    parts = {}
    for path, slot, shape in PARTS:
        part = path.split("/")[-1]
        if keeper:
            slot = {"Forearm": "Sleeve", "Hands": "Gloves"}.get(slot, slot)
        else:
            slot = {"Forearm": "Skin", "Hands": "Skin"}.get(slot, slot)
        mr = {"type": "MeshRenderer", "materials": [name + slot]}
        if part == "HairMesh":
            if not c["hair"]:
                parts[path] = {"active": False}
                continue
            mr["mesh"] = c["hair"][0]
        if keeper and slot == "Gloves":
            mr["size"] = c["glove_size"]
        parts[path] = {"components": [mr]}
    body = {"template": "Humanoid", "name": "Body"}
    if not keeper:
        body["tag"] = "Player"
        if c["build"] != AVERAGE:
            body["scale"] = c["build"]
        body["components"] = [{"type": "Animator", "controller": "Kicker"}]
    body["parts"] = parts
    data = {"materials": materials, "name": name}
    if not keeper:
        data["tag"] = "Player"
    data["children"] = [body]
    title = f'Goalkeeper {name[-1]}, "{c["name"]}"' if keeper else (f"Kicker {name[6:]}" if name != "Kicker" else "The original kicker")
    dump(TEMPLATES / f"{name}.json", [
        f"{title}: {c['look']}.",
        'A template cannot be an instance itself, so the rig is the child "Body". The materials carry',
        "this template's name; every character has the same slots, so a kit can be copied onto another",
        "(KeeperDress). Written by tools/scenes/characters.py.",
    ], data)


def main():
    rig()
    for i, c in enumerate(KICKERS):
        character(f"Kicker{i}", c, False)
    character("Kicker", OLD_KICKER, False)
    for i, c in enumerate(KEEPERS):
        character(f"KeeperKit{i}", c, True)


if __name__ == "__main__":
    main()
