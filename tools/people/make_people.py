#!/usr/bin/env python3
"""Writes the jointed people of the game and their motions: the humanoid clips
(assets/anims/people/humanoid.json), the weapon sway (assets/anims/people/weapon.json), the garage
characters and riders (assets/templates/garage/character_*.json, rider_*.json) and the looks of the
enemies (the "Look" child of assets/templates/combat/set*/ *.json; the rest of those files is kept).

Run it as python3 tools/people/make_people.py. Both this script and what it writes are committed; the
game reads only the JSON. With --check it writes nothing and fails, naming the files, when what it
would write differs from what is committed (a ctest runs that).

The rig. A model's joints are objects under its animated root, found by name:

    Body (pivot at the feet: the whole figure leans and falls about it)
      Hips (pelvis) -> Spine (chest) -> ArmL -> ElbowL, ArmR -> ElbowR
                    -> LegL -> KneeL, LegR -> KneeR
    Head (a sibling of Body, so that "Look/Head" stays where scenarios find it)

The head is not a child of the chest, so its keys are worked out here from the chest's: at every key
time of Body, Hips and Spine, the head is put where the chest carries its neck (forward kinematics with
the same straight-line sampling the engine uses), and its own nod is added on top.

The figure faces +z (an enemy walks along its forward axis); the garage turns its figure to face the
camera. Angles are Euler degrees as transforms take them (z, then x, then y). A limb hanging down swings
forward with a negative x angle; a knee bends (the shin going back) with a positive one.
"""

import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


# ---------------------------------------------------------------------------------------------------
# Quaternions, as engine/math/Quat does them: (x, y, z, w); euler = qy * qx * qz.

def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_euler(e):
    return q_mul(q_mul(q_axis((0, 1, 0), e[1]), q_axis((1, 0, 0), e[0])), q_axis((0, 0, 1), e[2]))


def q_rotate(q, v):
    x, y, z, w = q
    p = q_mul(q_mul(q, (v[0], v[1], v[2], 0.0)), (-x, -y, -z, w))
    return (p[0], p[1], p[2])


def q_slerp(a, b, t):
    d = sum(i * j for i, j in zip(a, b))
    if d < 0:
        b = tuple(-i for i in b)
        d = -d
    if d > 0.9995:
        r = tuple(i + (j - i) * t for i, j in zip(a, b))
        n = math.sqrt(sum(i * i for i in r))
        return tuple(i / n for i in r)
    th = math.acos(d)
    s = math.sin(th)
    wa = math.sin((1 - t) * th) / s
    wb = math.sin(t * th) / s
    return tuple(i * wa + j * wb for i, j in zip(a, b))


def q_to_euler(q):
    """The Euler degrees (x, y, z) whose euler() is q, for R = Ry Rx Rz."""
    x, y, z, w = q
    r02 = 2 * (x * z + w * y)
    r12 = 2 * (y * z - w * x)
    r22 = 1 - 2 * (x * x + y * y)
    r10 = 2 * (x * y + w * z)
    r11 = 1 - 2 * (x * x + z * z)
    ex = math.degrees(math.asin(max(-1.0, min(1.0, -r12))))
    ey = math.degrees(math.atan2(r02, r22))
    ez = math.degrees(math.atan2(r10, r11))
    return (ex, ey, ez)


def add(a, b):
    return tuple(i + j for i, j in zip(a, b))


def sub(a, b):
    return tuple(i - j for i, j in zip(a, b))


def rnd(v, n=3):
    out = [round(float(i), n) for i in v]
    return [0.0 if i == 0 else i for i in out]


# ---------------------------------------------------------------------------------------------------
# The rig's pivots (figure space, metres, a figure 1.8 m tall) and which joint carries which.

PIVOTS = {
    "Body": (0.0, 0.0, 0.0),
    "Hips": (0.0, 0.88, 0.0),
    "Spine": (0.0, 0.92, 0.0),
    "Head": (0.0, 1.46, 0.0),
    "ArmL": (-0.31, 1.38, 0.0),
    "ElbowL": (-0.32, 1.12, 0.0),
    "ArmR": (0.31, 1.38, 0.0),
    "ElbowR": (0.32, 1.12, 0.0),
    "LegL": (-0.12, 0.86, 0.0),
    "KneeL": (-0.12, 0.47, 0.0),
    "LegR": (0.12, 0.86, 0.0),
    "KneeR": (0.12, 0.47, 0.0),
}
PARENT = {
    "Body": None, "Head": None, "Hips": "Body", "Spine": "Hips",
    "ArmL": "Spine", "ElbowL": "ArmL", "ArmR": "Spine", "ElbowR": "ArmR",
    "LegL": "Hips", "KneeL": "LegL", "LegR": "Hips", "KneeR": "LegR",
}
ORDER = ["Body", "Hips", "Spine", "ArmL", "ElbowL", "ArmR", "ElbowR", "LegL", "KneeL", "LegR", "KneeR", "Head"]


# ---------------------------------------------------------------------------------------------------
# The humanoid clips. Each track: [(time, rotation degrees, offset)], offsets in the parent's frame.

def mirror(track):
    """The other side's keys: the same swing about x, the sideways angles (y, z) reversed."""
    return [(t, (r[0], -r[1], -r[2]), (-o[0], o[1], o[2])) for t, r, o in track]


def shift(track, by, duration):
    """The same loop started `by` seconds later (the other leg of a stride)."""
    keys = sorted((((t + by) % duration), r, o) for t, r, o in track)
    return keys


def k(t, rx=0.0, ry=0.0, rz=0.0, off=(0.0, 0.0, 0.0)):
    return (t, (rx, ry, rz), off)


def humanoid_clips():
    clips = {}

    # idle: breathing, the weight shifting a little, arms hanging a touch away from the body.
    d = 2.4
    armL = [k(0, -3, 0, -7), k(1.2, -5, 0, -10)]
    clips["idle"] = (d, True, {
        "Hips": [k(0), k(1.2, off=(0, -0.012, 0))],
        "Spine": [k(0, 1), k(1.2, 3)],
        "ArmL": armL, "ArmR": mirror(armL),
        "ElbowL": [k(0, -8), k(1.2, -12)], "ElbowR": [k(0, -8), k(1.2, -12)],
        "LegL": [k(0, 0, 0, -2)], "LegR": [k(0, 0, 0, 2)],
        "Head": [k(0, 0, 0), k(0.8, -2, 6), k(1.6, 2, -4)],
    })

    # walk: a stride a second; the body is highest as a leg passes under it.
    d = 1.0
    legL = [k(0, -26), k(0.5, 24)]
    kneeL = [k(0, 6), k(0.5, 8), k(0.65, 45), k(0.85, 20)]
    armL = [k(0, 22, 0, -6), k(0.5, -24, 0, -6)]
    clips["walk"] = (d, True, {
        "Hips": [k(0, 0, 4), k(0.25, 0, 0, off=(0, 0.035, 0)), k(0.5, 0, -4), k(0.75, 0, 0, off=(0, 0.035, 0))],
        "Spine": [k(0, 4, -5), k(0.5, 4, 5)],
        "LegL": legL, "LegR": shift(legL, 0.5, d),
        "KneeL": kneeL, "KneeR": shift(kneeL, 0.5, d),
        "ArmL": armL, "ArmR": mirror(shift(armL, 0.5, d)),
        "ElbowL": [k(0, -12), k(0.5, -30)], "ElbowR": [k(0, -30), k(0.5, -12)],
        "Head": [k(0, -2)],
    })

    # run: a longer, faster stride, leaning into it, elbows bent, knees high.
    d = 0.62
    legL = [k(0, -48), k(0.31, 38)]
    kneeL = [k(0, 20), k(0.31, 25), k(0.43, 95), k(0.56, 60)]
    armL = [k(0, 48, 0, -8), k(0.31, -52, 0, -8)]
    clips["run"] = (d, True, {
        "Hips": [k(0, 0, 6), k(0.155, 0, 0, off=(0, 0.06, 0)), k(0.31, 0, -6), k(0.465, 0, 0, off=(0, 0.06, 0))],
        "Spine": [k(0, 16, -8), k(0.31, 16, 8)],
        "LegL": legL, "LegR": shift(legL, 0.31, d),
        "KneeL": kneeL, "KneeR": shift(kneeL, 0.31, d),
        "ArmL": armL, "ArmR": mirror(shift(armL, 0.31, d)),
        "ElbowL": [k(0, -80)], "ElbowR": [k(0, -80)],
        "Head": [k(0, -12)],
    })

    # ride: seated astride, thighs forward along the tank, feet down on the pegs, leaning to the bars;
    # a slow sway with the road.
    d = 1.6
    legL = [k(0, -78, 0, -12)]
    armL = [k(0, -72, 0, -14), k(0.8, -70, 0, -12)]
    clips["ride"] = (d, True, {
        "Hips": [k(0), k(0.8, off=(0, 0.012, 0))],
        "Spine": [k(0, 24, 0, 2), k(0.8, 26, 0, -2)],
        "LegL": legL, "LegR": mirror(legL),
        "KneeL": [k(0, 92)], "KneeR": [k(0, 92)],
        "ArmL": armL, "ArmR": mirror(armL),
        "ElbowL": [k(0, -22)], "ElbowR": [k(0, -22)],
        "Head": [k(0, -18)],
    })

    # hit: struck in the chest, thrown back, arms flung out, and back to standing.
    d = 0.45
    clips["hit"] = (d, False, {
        "Spine": [k(0), k(0.08, -22), k(0.45)],
        "Hips": [k(0), k(0.08, off=(0, -0.03, -0.05)), k(0.45)],
        "ArmL": [k(0, -5, 0, -8), k(0.1, -40, 0, -45), k(0.45, -5, 0, -8)],
        "ArmR": [k(0, -5, 0, 8), k(0.1, -40, 0, 45), k(0.45, -5, 0, 8)],
        "ElbowL": [k(0, -10), k(0.1, -50), k(0.45, -10)],
        "ElbowR": [k(0, -10), k(0.1, -50), k(0.45, -10)],
        "Head": [k(0), k(0.08, -20), k(0.45)],
    })

    # fall: the knees give, the figure topples back about its feet and lies flat, arms out.
    d = 1.1
    clips["fall"] = (d, False, {
        "Body": [k(0), k(0.25, -18, off=(0, -0.05, 0)), k(0.55, -62, off=(0, -0.12, -0.25)),
                 k(0.75, -88, off=(0, 0.05, -0.45)), k(0.85, -84, off=(0, 0.08, -0.48)),
                 k(1.1, -90, off=(0, 0.1, -0.5))],
        "Hips": [k(0), k(0.25, -10), k(1.1, -4)],
        "Spine": [k(0), k(0.25, 12), k(0.75, -6), k(1.1, 0)],
        "LegL": [k(0), k(0.25, -20, 0, -6), k(1.1, -12, 0, -14)],
        "LegR": [k(0), k(0.25, -10, 0, 6), k(1.1, -4, 0, 10)],
        "KneeL": [k(0), k(0.25, 45), k(1.1, 30)],
        "KneeR": [k(0), k(0.25, 35), k(1.1, 8)],
        "ArmL": [k(0), k(0.3, -60, 0, -40), k(1.1, -20, 0, -80)],
        "ArmR": [k(0), k(0.3, -60, 0, 40), k(1.1, -10, 0, 75)],
        "ElbowL": [k(0), k(0.3, -40), k(1.1, -20)],
        "ElbowR": [k(0), k(0.3, -40), k(1.1, -10)],
        "Head": [k(0), k(0.55, 20), k(1.1, 10, 25)],
    })
    return clips


def sample(track, t, duration, loop):
    """The engine's sampling (AnimClip::sample): straight between keys, wrapping or holding."""
    keys = [(kt, q_euler(r), o) for kt, r, o in track]
    if len(keys) == 1:
        return keys[0][1], keys[0][2]
    first, last = keys[0], keys[-1]

    def mix(a, b, u):
        return q_slerp(a[1], b[1], u), tuple(x + (y - x) * u for x, y in zip(a[2], b[2]))

    if t <= first[0] or t >= last[0]:
        if not loop:
            return (first[1], first[2]) if t <= first[0] else (last[1], last[2])
        span = first[0] + duration - last[0]
        into = t - last[0] if t >= last[0] else t + duration - last[0]
        return mix(last, first, into / span)
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t < b[0]:
            return mix(a, b, (t - a[0]) / (b[0] - a[0]))
    return last[1], last[2]


def carried_head(tracks, duration, loop):
    """Head keys: the neck carried by Body -> Hips -> Spine, then the head's own nod."""
    chain = ["Body", "Hips", "Spine"]
    times = sorted({kt for j in chain + ["Head"] for kt, _, _ in tracks.get(j, [])} | {0.0})
    own = tracks.get("Head", [k(0)])
    out = []
    for t in times:
        point = PIVOTS["Head"]
        rot = (0.0, 0.0, 0.0, 1.0)
        for j in reversed(chain):  # the innermost joint first
            q, off = sample(tracks[j], t, duration, loop) if j in tracks else ((0, 0, 0, 1), (0, 0, 0))
            point = add(add(q_rotate(q, sub(point, PIVOTS[j])), PIVOTS[j]), off)
            rot = q_mul(q, rot)
        hq, hoff = sample(own, t, duration, loop)
        rot = q_mul(rot, hq)
        out.append((t, q_to_euler(rot), add(sub(point, PIVOTS["Head"]), hoff)))
    return out


def clip_json(duration, loop, tracks):
    tracks = dict(tracks)
    tracks["Head"] = carried_head(tracks, duration, loop)
    joints = {}
    for name in ORDER:
        if name not in tracks:
            continue
        keys = []
        for t, r, o in tracks[name]:
            key = {"time": round(t, 4)}
            if any(abs(i) > 1e-6 for i in r):
                key["rotation"] = rnd(r, 2)
            if any(abs(i) > 1e-6 for i in o):
                key["offset"] = rnd(o, 4)
            keys.append(key)
        joints[name] = keys
    out = {"duration": duration}
    if not loop:
        out["loop"] = False
    out["joints"] = joints
    return out


def weapon_clips():
    """The held weapon's sway as the player stands, walks and runs (the 'Sway' child of each gun)."""
    def c(d, keys):
        return {"duration": d, "joints": {"Sway": keys}}
    return {
        "idle": c(3.0, [{"time": 0}, {"time": 1.5, "rotation": [-1.0, 0.4, 0], "offset": [0, -0.006, 0]}]),
        "walk": c(0.5, [{"time": 0, "offset": [-0.012, 0, 0]},
                        {"time": 0.125, "rotation": [1.2, 0, 0.8], "offset": [0, -0.02, 0]},
                        {"time": 0.25, "offset": [0.012, 0, 0]},
                        {"time": 0.375, "rotation": [1.2, 0, -0.8], "offset": [0, -0.02, 0]}]),
        "run": c(0.31, [{"time": 0, "rotation": [4, -6, 6], "offset": [-0.03, -0.03, -0.02]},
                        {"time": 0.0775, "rotation": [7, -6, 8], "offset": [0, -0.065, -0.02]},
                        {"time": 0.155, "rotation": [4, -6, 10], "offset": [0.03, -0.03, -0.02]},
                        {"time": 0.2325, "rotation": [7, -6, 8], "offset": [0, -0.065, -0.02]}]),
    }


# ---------------------------------------------------------------------------------------------------
# Models: parts placed in figure space, each carried by a joint.

def part(name, joint, mesh, pos, scale, material, rot=None):
    return {"name": name, "joint": joint, "mesh": mesh, "pos": pos, "scale": scale, "material": material,
            "rot": rot}


def figure_parts(look):
    """The standard body; `look` picks materials and sizes (keys below)."""
    g = look.get
    w = g("build", 1.0)  # girth of torso and limbs
    legs, boots, arms, hands, torso, skin = g("legs"), g("boots"), g("arms"), g("hands", g("skin")), g("torso"), g("skin")
    # A close-up model (the garage's) has every part; one seen across a field in numbers (an enemy)
    # leaves out what is too small to see there, as each part is a draw of its own: the pelvis (the
    # belt grows to cover it), the shoulder roll, the neck, the nose and eyes.
    full = not g("lean", False)
    ps = [
        part("Belt", "Hips", "box", (0, 0.88, 0), (0.47 * w, 0.07, 0.28 * w), g("belt", "cloth_brown"))
        if full else part("Belt", "Hips", "box", (0, 0.83, 0), (0.46 * w, 0.17, 0.27 * w), g("belt", "cloth_brown")),
        part("Torso", "Spine", "box", (0, 1.17, 0), (0.46 * w, 0.56, 0.27 * w), torso),
        part("Skull", "Head", "sphere", (0, 1.66, 0), (0.3, 0.34, 0.3), skin),
    ]
    if full:
        ps += [
            part("Pelvis", "Hips", "box", (0, 0.8, 0), (0.42 * w, 0.16, 0.25 * w), legs),
            part("Shoulders", "Spine", "capsule", (0, 1.38, 0), (0.16 * w, 0.3 * w, 0.2 * w), torso, (0, 0, 90)),
            part("Neck", "Head", "cylinder", (0, 1.5, 0), (0.12, 0.1, 0.12), skin),
        ]
    if full and g("face", True):
        ps += [
            part("Nose", "Head", "sphere", (0, 1.64, 0.15), (0.05, 0.06, 0.05), skin),
            part("EyeL", "Head", "sphere", (-0.06, 1.7, 0.145), (0.045, 0.05, 0.03), g("eyes", "paint_black")),
            part("EyeR", "Head", "sphere", (0.06, 1.7, 0.145), (0.045, 0.05, 0.03), g("eyes", "paint_black")),
        ]
    # Limbs: rounded up close; boxes on the lean models, whose round parts would cost a field of enemies
    # some ten times the vertices of a box each.
    def limb(name, joint, pos, width, length, material):
        if full:
            return part(name, joint, "capsule", pos, (width, length / 2, width), material)
        return part(name, joint, "box", pos, (width * 0.9, length * 0.95, width * 0.9), material)

    for side, x in (("L", -1), ("R", 1)):
        hand_scale = (0.12 * w, 0.12 * w, 0.12 * w) if full else (0.1 * w, 0.12, 0.11 * w)
        ps += [
            limb("UpperArm" + side, "Arm" + side, (0.315 * x, 1.25, 0), 0.13 * w, 0.3, g("sleeves", arms)),
            limb("Forearm" + side, "Elbow" + side, (0.32 * x, 1.0, 0), 0.115 * w, 0.28, g("forearms", arms)),
            part("Hand" + side, "Elbow" + side, "sphere" if full else "box", (0.325 * x, 0.84, 0.01), hand_scale,
                 hands),
            limb("Thigh" + side, "Leg" + side, (0.12 * x, 0.67, 0), 0.19 * w, 0.4, legs),
            limb("Shin" + side, "Knee" + side, (0.12 * x, 0.29, 0), 0.165 * w, 0.38, g("shins", legs)),
            part("Boot" + side, "Knee" + side, "box", (0.12 * x, 0.07, 0.04), (0.17 * w, 0.14, 0.28), boots),
        ]
    return ps


def local_objects(parts, extras):
    """The joint objects with their parts as children, positions relative to each joint's pivot."""
    by_joint = {j: [] for j in ORDER}
    for p in parts + extras:
        by_joint[p["joint"]].append(p)

    def joint_obj(name):
        parent_pivot = PIVOTS[PARENT[name]] if PARENT[name] else (0.0, 0.0, 0.0)
        obj = {"name": name, "position": rnd(sub(PIVOTS[name], parent_pivot))}
        children = []
        for p in by_joint[name]:
            c = {"name": p["name"], "position": rnd(sub(p["pos"], PIVOTS[name]))}
            if p["rot"]:
                c["rotation"] = rnd(p["rot"], 2)
            c["scale"] = rnd(p["scale"])
            c["components"] = [{"type": "MeshRenderer", "mesh": p["mesh"], "material": p["material"]}]
            children.append(c)
        for j in ORDER:
            if PARENT[j] == name:
                children.append(joint_obj(j))
        obj["children"] = children
        return obj

    return [joint_obj("Body"), joint_obj("Head")]


def animator(clip="idle"):
    return {"type": "Animator", "clips": "people/humanoid", "clip": clip, "crossFade": 0.2}


# Garage people. Extras as in their earlier flat models, now carried by the joint they belong to.
def hat_farmer():
    return [part("Beard", "Head", "sphere", (0, 1.56, 0.06), (0.24, 0.16, 0.2), "hair_brown"),
            part("HatBrim", "Head", "cylinder", (0, 1.81, 0), (0.56, 0.03, 0.56), "paint_yellow"),
            part("HatCrown", "Head", "cylinder", (0, 1.9, 0), (0.3, 0.16, 0.3), "paint_yellow")]


def hair(material):
    return [part("Hair", "Head", "sphere", (0, 1.74, -0.02), (0.32, 0.24, 0.32), material)]


def jacket(material):
    return [part("JacketL", "Spine", "box", (-0.15, 1.17, 0.02), (0.17, 0.56, 0.28), material),
            part("JacketR", "Spine", "box", (0.15, 1.17, 0.02), (0.17, 0.56, 0.28), material)]


def helmet(material):
    return [part("Helmet", "Head", "sphere", (0, 1.72, -0.01), (0.37, 0.35, 0.38), material),
            part("Visor", "Head", "box", (0, 1.68, 0.15), (0.26, 0.11, 0.08), "glass")]


GARAGE = {
    "character_farmer": ("Character", dict(legs="cloth_denim", boots="cloth_brown", arms="cloth_green",
                                           skin="skin_tan", torso="cloth_green"), hat_farmer()),
    "character_girl": ("Character", dict(legs="cloth_red", boots="cloth_white", arms="cloth_yellow",
                                         skin="skin_light", torso="cloth_yellow", shins="skin_light"),
                       [part("Skirt", "Hips", "cone", (0, 0.74, 0), (0.56, 0.42, 0.4), "cloth_red")]
                       + hair("hair_blond")
                       + [part("Ponytail", "Head", "sphere", (0, 1.66, -0.17), (0.12, 0.22, 0.12), "hair_blond")]),
    "character_boy": ("Character", dict(legs="cloth_denim", boots="cloth_white", arms="cloth_blue",
                                        skin="skin_dark", torso="cloth_blue"), hair("hair_black")),
    "character_grandpa": ("Character", dict(legs="cloth_brown", boots="cloth_black", arms="cloth_brown",
                                            skin="skin_light", torso="cloth_white"),
                          jacket("cloth_brown") + hair("paint_white")
                          + [part("Beard", "Head", "sphere", (0, 1.56, 0.06), (0.24, 0.16, 0.2), "paint_white")]),
    "rider_scout": ("Rider", dict(legs="cloth_denim", boots="cloth_black", arms="cloth_black", skin="skin_light",
                                  torso="cloth_red"), jacket("cloth_black") + helmet("helmet")),
    "rider_courier": ("Rider", dict(legs="cloth_black", boots="cloth_brown", arms="cloth_blue", skin="skin_tan",
                                    torso="cloth_yellow"), jacket("cloth_blue") + helmet("paint_blue")),
    "rider_racer": ("Rider", dict(legs="cloth_black", boots="cloth_black", arms="cloth_red", skin="skin_dark",
                                  torso="cloth_white"), jacket("cloth_red") + helmet("paint_black")),
}


# The figure's shadow on the ground at the default quality tier (the tiers with a sun shadow map ignore it).
BLOB_SHADOW = {"type": "BlobShadow", "size": [0.8, 0.7], "offset": [0, 0, 0], "darkness": 0.45}


def garage_template(name, root_name, look, extras):
    # The garage camera looks along +z at the figure: the figure turns round to face it.
    figure = {"name": "Figure", "rotation": [0, 180, 0], "children": local_objects(figure_parts(look), extras)}
    return {"template": "garage/" + name,
            "root": {"name": root_name, "components": [BLOB_SHADOW, animator()], "children": [figure]}}


# Enemies: one theme a set, so that a set is known at a glance.
#   set 1, bandits of the road: dusters, bandanas over the face, wide hats; browns and dusty red.
#   set 2, thugs of the mill: big, bald or in flat caps, red vests over bare arms; red and grey.
#   set 3, night raiders: black hoods and orange goggles, grey shoulder plates.
#   set 4, the captain's guard: navy coats with gold, peaked caps; the captain in a tall hat.
def bandana_mask(material):
    return [part("Mask", "Head", "box", (0, 1.58, 0.09), (0.31, 0.14, 0.16), material)]


def cowboy_hat(material):
    return [part("HatBrim", "Head", "cylinder", (0, 1.8, 0), (0.66, 0.03, 0.62), material),
            part("HatCrown", "Head", "cylinder", (0, 1.9, 0), (0.3, 0.2, 0.3), material)]


def duster(material):
    return [part("CoatL", "Hips", "box", (-0.13, 0.62, 0.0), (0.22, 0.5, 0.3), material, (0, 0, -6)),
            part("CoatR", "Hips", "box", (0.13, 0.62, 0.0), (0.22, 0.5, 0.3), material, (0, 0, 6)),
            ]


def flat_cap(material):
    return [part("Cap", "Head", "sphere", (0, 1.78, -0.01), (0.33, 0.16, 0.34), material),
            part("CapPeak", "Head", "box", (0, 1.76, 0.16), (0.26, 0.03, 0.14), material, (-8, 0, 0))]


def vest(material):
    return [part("Vest", "Spine", "box", (0, 1.17, 0), (0.5, 0.5, 0.3), material),
            part("Strap", "Spine", "box", (0, 1.22, 0.0), (0.52, 0.06, 0.31), "people_iron", (0, 0, 35))]


def hood():
    return [part("Hood", "Head", "sphere", (0, 1.69, -0.02), (0.37, 0.4, 0.38), "people_hood"),
            part("HoodTip", "Head", "cone", (0, 1.86, -0.1), (0.2, 0.2, 0.2), "people_hood", (-30, 0, 0)),
            part("Goggles", "Head", "box", (0, 1.69, 0.15), (0.27, 0.08, 0.06), "people_goggle"),
            part("Scarf", "Head", "box", (0, 1.55, 0.08), (0.3, 0.12, 0.18), "people_grey")]


def shoulder_plates(material):
    return [part("PlateL", "ArmL", "sphere", (-0.33, 1.39, 0), (0.22, 0.14, 0.24), material),
            part("PlateR", "ArmR", "sphere", (0.33, 1.39, 0), (0.22, 0.14, 0.24), material)]


def peaked_cap(material):
    return [part("Cap", "Head", "cylinder", (0, 1.8, 0), (0.33, 0.1, 0.33), material),
            part("CapTop", "Head", "cylinder", (0, 1.86, 0.01), (0.37, 0.03, 0.37), material),
            part("CapPeak", "Head", "box", (0, 1.77, 0.16), (0.24, 0.025, 0.12), "paint_black")]


def guard_coat():
    return [part("Buttons", "Spine", "box", (0, 1.14, 0.14), (0.05, 0.4, 0.02), "people_gold"),
            part("Sash", "Spine", "box", (0, 1.17, 0.0), (0.48, 0.07, 0.29), "paint_white", (0, 0, -40)),
            part("CoatTails", "Hips", "box", (0, 0.66, -0.06), (0.44, 0.42, 0.2), "people_navy")]


def captain_extras():
    return [part("Hat", "Head", "cylinder", (0, 1.93, 0), (0.32, 0.3, 0.32), "paint_black"),
            part("HatBrim", "Head", "cylinder", (0, 1.8, 0), (0.44, 0.03, 0.44), "paint_black"),
            part("Plume", "Head", "sphere", (0.1, 2.1, 0), (0.1, 0.2, 0.1), "cloth_red"),
            part("EpauletteL", "ArmL", "cylinder", (-0.34, 1.43, 0), (0.22, 0.04, 0.22), "people_gold"),
            part("EpauletteR", "ArmR", "cylinder", (0.34, 1.43, 0), (0.22, 0.04, 0.22), "people_gold"),
            part("Sword", "Hips", "box", (-0.27, 0.6, 0.05), (0.04, 0.6, 0.07), "people_iron", (12, 0, 0))]


ENEMIES = {
    # file: (scale of the figure, build, look, extras)
    "set1/bandit": (1.15, 1.0, dict(legs="people_leather", boots="cloth_black", arms="people_tan_shirt",
                                     skin="combat_skin", torso="people_tan_shirt", hands="cloth_black"),
                    duster("people_duster") + bandana_mask("people_bandana") + cowboy_hat("people_hat")),
    "set1/bandit_quick": (1.12, 0.92, dict(legs="people_leather", boots="cloth_brown", arms="combat_skin",
                                            skin="combat_skin", torso="people_bandana"),
                          bandana_mask("people_duster")
                          + [part("Headband", "Head", "cylinder", (0, 1.76, 0), (0.32, 0.07, 0.32), "people_bandana"),
                             part("Hair", "Head", "sphere", (0, 1.76, -0.02), (0.3, 0.16, 0.3), "hair_black")]),
    "set2/brute": (1.38, 1.35, dict(legs="people_grey", boots="cloth_black", arms="combat_skin",
                                     skin="combat_skin", torso="combat_cloth_red", belt="people_iron"),
                   vest("combat_cloth_red")
                   + [part("Brow", "Head", "box", (0, 1.73, 0.13), (0.26, 0.04, 0.05), "hair_black"),
                      part("Stubble", "Head", "sphere", (0, 1.57, 0.05), (0.25, 0.14, 0.2), "people_grey")]),
    "set2/bandit": (1.15, 1.05, dict(legs="people_grey", boots="cloth_black", arms="combat_cloth_red",
                                      skin="combat_skin", torso="people_grey", forearms="combat_skin"),
                    vest("combat_cloth_red") + flat_cap("people_grey")),
    "set3/raider": (1.15, 1.0, dict(legs="people_hood", boots="cloth_black", arms="people_hood",
                                     skin="combat_skin", torso="people_hood", hands="people_grey",
                                     face=False, belt="people_goggle"),
                    hood() + shoulder_plates("people_grey")),
    "set4/raider": (1.15, 1.0, dict(legs="paint_white", boots="cloth_black", arms="people_navy",
                                     skin="combat_skin", torso="people_navy", belt="paint_white",
                                     shins="cloth_black"),
                    guard_coat() + peaked_cap("people_navy")),
    "set4/captain": (1.33, 1.12, dict(legs="people_navy", boots="cloth_black", arms="people_navy",
                                       skin="combat_skin", torso="people_navy", belt="people_gold",
                                       hands="paint_white"),
                     guard_coat() + captain_extras()),
}


def enemy_look(scale, build, look, extras):
    look = dict(look, build=build, lean=True)
    return {"id": "look", "name": "Look", "scale": [scale, scale, scale],
            "components": [animator()],
            "children": local_objects(figure_parts(look), extras)}


# ---------------------------------------------------------------------------------------------------
# The combat root: the player's guns and the riders on the combat bikes. That file is shared with
# others' work, so only the objects named here are rewritten, in place, in the file's own layout.

def box(name, pos, scale, material, rot=None, mesh="box"):
    o = {"name": name, "position": rnd(pos)}
    if rot:
        o["rotation"] = rnd(rot, 2)
    o["scale"] = rnd(scale)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "material": material}]
    return o


def tube(name, pos, diameter, length, material):
    """A cylinder along the gun's forward axis (z)."""
    return box(name, pos, (diameter, length, diameter), material, (90, 0, 0), "cylinder")


# Each gun in its own frame: forward +z, the grip down. Everything stays in front of the camera's near
# plane (the gun sits 0.4 m ahead of the eye, the near plane at 0.3 m), so nothing reaches behind
# z = -0.07 here.
GUN_PARTS = {
    # A pistol: slide over frame, short barrel, a raked grip with the magazine's base in its heel.
    "Gun0": ([box("Body", (0, 0.02, 0.12), (0.055, 0.06, 0.26), "gun_steel"),
              box("Frame", (0, -0.025, 0.11), (0.05, 0.04, 0.22), "gun_black"),
              tube("Barrel", (0, 0.025, 0.265), 0.025, 0.05, "gun_black"),
              box("Grip", (0, -0.1, 0.02), (0.048, 0.15, 0.07), "gun_walnut", (15, 0, 0)),
              box("Magazine", (0, -0.175, 0.0), (0.05, 0.025, 0.078), "gun_black", (15, 0, 0)),
              box("TriggerGuard", (0, -0.06, 0.09), (0.014, 0.03, 0.07), "gun_black"),
              box("RearSight", (0, 0.058, 0.02), (0.032, 0.016, 0.016), "gun_black"),
              box("FrontSight", (0, 0.058, 0.235), (0.01, 0.016, 0.012), "gun_black")], 0.32),
    # A submachine gun: a boxy body, a shrouded barrel, a long straight magazine ahead of the grip.
    "Gun1": ([box("Body", (0, 0, 0.1), (0.065, 0.09, 0.3), "gun_steel"),
              tube("Shroud", (0, 0.01, 0.33), 0.05, 0.16, "gun_black"),
              tube("Barrel", (0, 0.01, 0.45), 0.025, 0.08, "gun_steel"),
              box("Grip", (0, -0.095, 0.0), (0.05, 0.13, 0.06), "gun_black", (15, 0, 0)),
              box("Magazine", (0, -0.16, 0.17), (0.04, 0.22, 0.06), "gun_black"),
              box("TriggerGuard", (0, -0.06, 0.07), (0.014, 0.03, 0.07), "gun_black"),
              box("Sight", (0, 0.065, 0.05), (0.03, 0.04, 0.04), "gun_black"),
              box("Cocking", (0.04, 0.015, 0.16), (0.02, 0.02, 0.04), "gun_bright")], 0.52),
    # A carbine: steel body with a rail and sights, wooden grip and handguard, a curved magazine.
    "Gun2": ([box("Body", (0, 0, 0.12), (0.07, 0.1, 0.32), "gun_steel"),
              box("Rail", (0, 0.058, 0.12), (0.03, 0.02, 0.3), "gun_black"),
              box("Sight", (0, 0.085, 0.02), (0.04, 0.04, 0.05), "gun_black"),
              box("Handguard", (0, -0.005, 0.38), (0.065, 0.07, 0.2), "gun_walnut"),
              tube("Barrel", (0, 0.015, 0.58), 0.03, 0.2, "gun_steel"),
              box("FrontSight", (0, 0.055, 0.64), (0.012, 0.045, 0.012), "gun_black"),
              tube("Muzzle", (0, 0.015, 0.69), 0.045, 0.03, "gun_black"),
              box("Grip", (0, -0.1, 0.0), (0.05, 0.14, 0.065), "gun_walnut", (18, 0, 0)),
              box("TriggerGuard", (0, -0.068, 0.07), (0.015, 0.03, 0.08), "gun_black"),
              box("Magazine", (0, -0.14, 0.15), (0.045, 0.16, 0.08), "gun_black", (-12, 0, 0)),
              box("MagazineTip", (0, -0.215, 0.175), (0.045, 0.05, 0.075), "gun_black", (-25, 0, 0))], 0.74),
}


def object_span(lines, key_line, start=0):
    """The first and last line of the JSON object holding `key_line` (at or after `start`)."""
    i = next(n for n in range(start, len(lines)) if lines[n].strip() == key_line)
    indent = len(lines[i]) - len(lines[i].lstrip())
    first = next(n for n in range(i, -1, -1)
                 if lines[n].strip() == "{" and len(lines[n]) - len(lines[n].lstrip()) == indent - 1)
    last = next(n for n in range(i, len(lines))
                if lines[n].strip() in ("}", "},") and len(lines[n]) - len(lines[n].lstrip()) == indent - 1)
    return first, last


def replace_object(lines, first, last, obj):
    pad = " " * (len(lines[first]) - len(lines[first].lstrip()))
    text = json.dumps(obj, indent=1, ensure_ascii=False).split("\n")
    if lines[last].strip() == "},":
        text[-1] += ","
    lines[first:last + 1] = [pad + t if i else pad + t for i, t in enumerate(text)]


def parse_object(lines, first, last):
    text = "\n".join(lines[first:last + 1]).rstrip().rstrip(",")
    return json.loads(text)


def lean_of(bike):
    """A bike template's "Lean" object (the sway pivot that carries the whole model) and the position of
    its "RiderSeat" marker in that object's frame, where a seated rider's hips go."""
    with open(os.path.join(ROOT, "assets", "templates", "garage", bike + ".json")) as f:
        root = json.load(f)["root"]
    lean = next(c for c in root.get("children", []) if c.get("name") == "Lean")
    seat = next(c for c in lean.get("children", []) if c.get("name") == "RiderSeat")
    return lean, seat.get("position", [0, 0, 0])


RIDERS = {"bike_sprint": "rider_scout", "bike_trail": "rider_courier", "bike_cruiser": "rider_racer"}


def patch_combat_root():
    path = os.path.join(ROOT, "assets", "templates", "play", "combat_root.json")
    with open(path) as f:
        lines = f.read().split("\n")
    for gun, (parts, flash_z) in GUN_PARTS.items():
        first, last = object_span(lines, '"name": "%s",' % gun)
        obj = parse_object(lines, first, last)
        flash = None

        def find_flash(o):
            for c in o.get("children", []):
                if c.get("name") == "MuzzleFlash":
                    return c
                hit = find_flash(c)
                if hit:
                    return hit
            return None

        flash = find_flash(obj)
        flash["position"] = [0, 0.015, flash_z]
        obj["components"] = [c for c in obj["components"] if c["type"] != "Animator"]
        obj["components"].append({"type": "Animator", "clips": "people/weapon", "clip": "idle", "crossFade": 0.25})
        obj["children"] = [{"name": "Sway", "children": parts + [flash]}]
        replace_object(lines, first, last, obj)

    # The on-foot player's pace sways the gun in hand.
    first, last = object_span(lines, '"name": "FpsPlayer",')
    player = parse_object(lines, first, last)
    player["components"] = [c for c in player["components"] if c["type"] != "LocomotionAnimation"]
    player["components"].append({"type": "LocomotionAnimation",
                                 "animators": ["@gun0:Animator", "@gun1:Animator", "@gun2:Animator"],
                                 "walkSpeed": 0.4, "runSpeed": 4.5})
    replace_object(lines, first, last, player)

    # Each combat bike carries its rider, seated in the ride pose at the bike's RiderSeat. A template's
    # children cannot be given new children, so the rider sits on a pivot of its own beside the bike's
    # Lean: the same place, turn and sway settings, driven by the same vehicle, so it leans, pitches and
    # bounces exactly as the bike does (the generator copies the settings, so they never drift apart).
    for bike, rider in RIDERS.items():
        first, last = object_span(lines, '"template": "garage/%s",' % bike)
        look = parse_object(lines, first, last)
        lean, (x, y, z) = lean_of(bike)
        sway = [c for c in lean.get("components", []) if c["type"] == "VehicleSway"]
        look["children"] = [{"name": "RiderLean", "position": lean.get("position", [0, 0, 0]),
                             "rotation": lean.get("rotation", [0, 0, 0]), "components": sway,
                             "children": [{"template": "garage/" + rider, "name": "Rider",
                                           "position": rnd((x, y - PIVOTS["Hips"][1], z)),
                                           "rotation": [0, 180, 0],
                                           "override": {"Animator": {"clip": "ride"}}}]}]
        replace_object(lines, first, last, look)
    write_text(path, "\n".join(lines))


CHECK = "--check" in sys.argv[1:]
STALE = []


def write_text(path, text):
    if CHECK:
        try:
            with open(path) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.relpath(path, ROOT))
        return
    with open(path, "w") as f:
        f.write(text)


def write(path, data):
    write_text(path, json.dumps(data, indent=1) + "\n")


def main():
    anims = os.path.join(ROOT, "assets", "anims", "people")
    if not CHECK:
        os.makedirs(anims, exist_ok=True)
    write(os.path.join(anims, "humanoid.json"),
          {"clips": {name: clip_json(*c) for name, c in humanoid_clips().items()}})
    write(os.path.join(anims, "weapon.json"), {"clips": weapon_clips()})

    for name, (root_name, look, extras) in GARAGE.items():
        write(os.path.join(ROOT, "assets", "templates", "garage", name + ".json"),
              garage_template(name, root_name, look, extras))

    for name, spec in ENEMIES.items():
        path = os.path.join(ROOT, "assets", "templates", "combat", name + ".json")
        with open(path) as f:
            data = json.load(f)
        root = data["root"]
        root["children"] = [c for c in root.get("children", []) if c.get("name") != "Look"]
        root["children"].insert(0, enemy_look(*spec))
        # Feet, legs and arms move with what the enemy does: its pace picks idle, walk or run, its
        # feedback plays the hit and the fall.
        comps = [c for c in root["components"] if c["type"] != "LocomotionAnimation"]
        for c in comps:
            if c["type"] == "EnemyFeedback":
                c["animator"] = "@look:Animator"
        comps.append({"type": "LocomotionAnimation", "animators": ["@look:Animator"],
                      "walkSpeed": 0.25, "runSpeed": 3.4})
        root["components"] = comps
        write(path, data)

    patch_combat_root()
    if CHECK and STALE:
        print("make_people: stale (run python3 tools/people/make_people.py): " + ", ".join(STALE))
        sys.exit(1)


if __name__ == "__main__":
    main()
