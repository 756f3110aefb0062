#!/usr/bin/env python3
"""tools/arenas/make_arenas.py — writes the six combat arenas, assets/templates/combat/arenas/*.json: each
level's own place along its road (its landmark, the cover for its fight, the country round it), built
from the engine's mesh primitives. Standard library only.

    python3 tools/arenas/make_arenas.py           # from anywhere: rewrites the six templates
    python3 tools/arenas/make_arenas.py --check   # fails, saying how to regenerate, when one is stale

Each level object of assets/templates/play/combat_root.json places its arena as one template child. The
level keeps its road, ground, walls, encounter, movers, pickups and finish; the arena adds to them.

The rules every arena keeps (the combat scenarios and tests/game/content/CombatLevelsTest.cpp hold them):
- Nothing solid within 3 m of the road's middle line (x = 0): a rider holding the throttle rides
  straight from the start to the finish, and the riders that swerve round a bandit swerve by 2-3 m.
- Solid parts are boxes (a BoxCollider and a NavObstacle of the same size), at most 3.3 m tall: the
  wall test casts at 3.5 m from x = -25 and must meet the level's own walls, and nothing needs to be
  taller to stop a rider or a walker. What stands higher (a tower, a roof, sails) is look only.
- Solid parts keep 2 m from every enemy, mover and spawner point, so that each of them still stands
  on the navigation mesh and has a path to the rider (the content test walks every one).
- Most cover (hay, sacks, walls: 0.9 to 1.4 m) stands lower than the on-foot eye (1.65 m): it shapes
  how the enemies come and a level shot passes over it; crate stacks, carts and buildings hide a walker.
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "templates", "combat", "arenas")

# ---------------------------------------------------------------- building blocks


def rnd(v):
    """Short, stable numbers in the JSON: whole values as ints, others to 3 decimals."""
    if isinstance(v, (list, tuple)):
        return [rnd(x) for x in v]
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


def part(name, mesh, material, pos, scale, rot=None):
    """A look-only mesh: no collider."""
    o = {"name": name, "position": rnd(pos), "scale": rnd(scale)}
    if rot:
        o["rotation"] = rnd(rot)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "material": material}]
    return o


def group(name, pos, children, rot=None, components=None):
    o = {"name": name, "position": rnd(pos)}
    if rot:
        o["rotation"] = rnd(rot)
    if components:
        o["components"] = components
    o["children"] = children
    return o


def solid(name, pos, size, looks, rot=None):
    """A box that stops riders, walkers and shots and is cut out of the navigation mesh; `looks` are
    its meshes, placed relative to its origin (which stands on the ground: the box rises from y = 0)."""
    assert size[1] <= 3.3, name + ": solid parts stay under the walls' test height"
    centre = [0, size[1] / 2, 0]
    o = group(name, pos, [], rot=rot,
              components=[{"type": "BoxCollider", "center": rnd(centre), "size": rnd(size)}])
    # A NavObstacle's box is centred on its object: a child at the box's middle carries it.
    o["children"] = [{"name": "Cut", "position": rnd(centre),
                      "components": [{"type": "NavObstacle", "size": rnd(size)}]}] + looks
    return o


def box(name, material, pos, size, rot=None):
    return part(name, "box", material, pos, size, rot)


def crate(name, pos, size=1.2, yaw=0):
    return solid(name, pos, [size, size, size], [box("Look", "combat_wood", [0, size / 2, 0], [size] * 3)],
                 rot=[0, yaw, 0] if yaw else None)


def crate_stack(name, pos, yaw=0):
    looks = [box("Low", "combat_wood", [0, 0.6, 0], [2.4, 1.2, 1.2]),
             box("Top", "combat_wood", [0.3, 1.7, 0], [1.0, 1.0, 1.0], [0, 20, 0])]
    return solid(name, pos, [2.4, 2.2, 1.2], looks, rot=[0, yaw, 0] if yaw else None)


def hay_row(name, pos, count=2, yaw=0):
    """Round bales lying on their sides, side by side along x."""
    width = 1.5 * count
    looks = [part("Bale%d" % i, "cylinder", "combat_hay", [-width / 2 + 0.75 + 1.5 * i, 0.7, 0], [1.4, 1.4, 1.4],
                  [0, 0, 90]) for i in range(count)]
    return solid(name, pos, [width, 1.4, 1.4], looks, rot=[0, yaw, 0] if yaw else None)


def barrels(name, pos, count=3):
    looks = [part("Barrel%d" % i, "cylinder", "combat_barrel", [-(count - 1) * 0.45 + 0.9 * i, 0.6, 0.15 * (i % 2)],
                  [0.85, 1.2, 0.85]) for i in range(count)]
    return solid(name, pos, [0.9 * count, 1.2, 1.0], looks)


def low_wall(name, pos, length, yaw=0, height=1.1, material="combat_stone"):
    looks = [box("Stones", material, [0, height / 2, 0], [length, height, 0.7]),
             box("Coping", "combat_stone_dark", [0, height + 0.06, 0], [length + 0.1, 0.12, 0.8])]
    return solid(name, pos, [length, height + 0.12, 0.8], looks, rot=[0, yaw, 0] if yaw else None)


def sandbags(name, pos, length, yaw=0):
    looks = [box("Lower", "combat_sack", [0, 0.3, 0], [length, 0.6, 0.9]),
             box("Upper", "combat_sack", [0, 0.85, 0], [length - 0.4, 0.5, 0.8])]
    return solid(name, pos, [length, 1.1, 0.9], looks, rot=[0, yaw, 0] if yaw else None)


def fence(name, pos, length, yaw=0, posts=4):
    """A rail fence along local x, solid up to its top rail."""
    looks = [box("RailHigh", "combat_wood", [0, 0.95, 0], [length, 0.14, 0.08]),
             box("RailLow", "combat_wood", [0, 0.5, 0], [length, 0.14, 0.08])]
    for i in range(posts):
        x = -length / 2 + length * i / (posts - 1)
        looks.append(box("Post%d" % i, "combat_wood_dark", [x, 0.6, 0], [0.16, 1.2, 0.16]))
    return solid(name, pos, [length, 1.1, 0.25], looks, rot=[0, yaw, 0] if yaw else None)


def tree(name, pos, height=6.0, crown="combat_leaves", kind="round"):
    h = height
    looks = [part("Trunk", "cylinder", "combat_bark", [0, h * 0.25, 0], [0.5, h * 0.5, 0.5])]
    if kind == "round":
        looks.append(part("Crown", "sphere", crown, [0, h * 0.68, 0], [h * 0.6, h * 0.62, h * 0.6]))
    else:  # a pine: a tall cone
        looks.append(part("Crown", "cone", crown, [0, h * 0.62, 0], [h * 0.42, h * 0.8, h * 0.42]))
    return group(name, pos, looks)


def tree_line(name, side, z0, z1, step, x0, seed, kind="round", crown="combat_leaves"):
    """Trees beyond the walls (look only), in a loose line: the country goes on past the playable strip."""
    trees = []
    z = z0
    i = 0
    while z <= z1:
        wobble = ((seed * 7 + i * 13) % 9) / 9.0
        x = side * (x0 + 6 * wobble)
        h = 6 + 4 * (((seed + i * 5) % 7) / 7.0)
        trees.append(tree("Tree%d" % i, [x, 0, z + 3 * wobble], h, crown, kind))
        z += step
        i += 1
    return group(name, [0, 0, 0], trees)


def far_ground(z0=-300.0, z1=700.0, name="FarGround"):
    """The land beyond the walls, beside the level's own grass and past its end, never under it: a
    software rasteriser shades every covered pixel of every layer (look only)."""
    depth = z1 - z0
    mid = (z0 + z1) / 2
    parts = [part("Left", "plane", "combat_far_grass", [-190, -0.05, mid], [320, 1, depth]),
             part("Right", "plane", "combat_far_grass", [190, -0.05, mid], [320, 1, depth])]
    if z1 > 400:
        parts.append(part("Beyond", "plane", "combat_far_grass", [0, -0.05, (400 + z1) / 2], [60, 1, z1 - 400]))
    return group(name, [0, 0, 0], parts)


def house(name, pos, size, yaw=0, wall="combat_plaster", roof="combat_roof_red", door_side=-1):
    """A house whose front (door, windows) faces local -z; its roof's ridge runs along local x. The
    solid part is its walls up to 3.3 m."""
    w, h, d = size
    rise = d * 0.38
    slope = math.degrees(math.atan2(rise, d / 2))
    plank = math.hypot(d / 2, rise) + 0.35
    looks = [
        box("Walls", wall, [0, h / 2, 0], [w, h, d]),
        box("RoofFront", roof, [0, h + rise / 2, -d / 4 - 0.08], [w + 0.6, 0.25, plank], [-slope, 0, 0]),
        box("RoofBack", roof, [0, h + rise / 2, d / 4 + 0.08], [w + 0.6, 0.25, plank], [slope, 0, 0]),
        # the gable: a box turned 45 degrees about x, its lower half inside the walls
        box("Gable", wall, [0, h, 0], [w - 0.05, d / math.sqrt(2) * 0.98, d / math.sqrt(2) * 0.98], [45, 0, 0]),
        box("Door", "combat_door", [door_side * w * 0.2, 1.1, -d / 2 - 0.03], [1.1, 2.2, 0.08]),
        box("WindowA", "combat_window", [w * 0.2, h * 0.55, -d / 2 - 0.03], [1.1, 1.0, 0.06]),
        box("Chimney", "combat_brick", [w * 0.3, h + rise * 0.9, d * 0.15], [0.7, rise * 1.2, 0.7]),
    ]
    if h > 4:
        looks.append(box("WindowB", "combat_window", [-w * 0.2, h * 0.75, -d / 2 - 0.03], [1.1, 1.0, 0.06]))
    return solid(name, pos, [w, min(h, 3.3), d], looks, rot=[0, yaw, 0] if yaw else None)


def arena(name, template, children):
    return {"template": template, "root": {"name": name, "children": children}}


# ---------------------------------------------------------------- level 1: the old mill


def old_mill():
    # The mill stands left of the road, at the bandits' camp, its sails turned to the road ahead.
    mx, mz = -21.0, 150.0
    cap_yaw = math.degrees(math.atan2(0 - mx, 105 - mz))  # the sails face the road where it comes
    rotor = group("Sails", [0, 10.6, 3.9], [
        part("Hub", "cylinder", "combat_wood_dark", [0, 0, 0], [0.9, 0.8, 0.9], [90, 0, 0]),
        box("StockA", "combat_wood_dark", [0, 0, 0.15], [0.35, 15.5, 0.25]),
        box("StockB", "combat_wood_dark", [0, 0, 0.15], [15.5, 0.35, 0.25]),
        box("SailUp", "combat_sail", [1.05, 4.4, 0.3], [1.8, 5.8, 0.08]),
        box("SailRight", "combat_sail", [4.4, -1.05, 0.3], [5.8, 1.8, 0.08]),
        box("SailDown", "combat_sail", [-1.05, -4.4, 0.3], [1.8, 5.8, 0.08]),
        box("SailLeft", "combat_sail", [-4.4, 1.05, 0.3], [5.8, 1.8, 0.08]),
    ], components=[{"type": "Tween", "property": "localRotation", "from": [0, 0, 0], "to": [0, 0, -360],
                    "duration": 12, "loops": -1, "playOnAwake": True}])
    cap = group("Cap", [0, 0, 0], [
        part("Roof", "cone", "combat_roof_dark", [0, 12.6, 0], [7.4, 3.6, 7.4]),
        box("Beam", "combat_wood_dark", [0, 10.9, 1.8], [0.6, 0.6, 4.4]),
        rotor,
    ], rot=[0, cap_yaw, 0])
    # The door and windows face the road: local -z of the tower turned towards +x.
    face_yaw = cap_yaw
    facade = group("Facade", [0, 0, 0], [
        box("Door", "combat_door", [0, 1.2, 3.55], [1.4, 2.4, 0.2]),
        box("WindowLow", "combat_window", [0, 4.6, 3.5], [0.9, 1.1, 0.2]),
        box("WindowHigh", "combat_window", [0, 8.2, 3.0], [0.8, 1.0, 0.2]),
    ], rot=[0, face_yaw, 0])
    mill = solid("Mill", [mx, 0, mz], [5.8, 3.3, 5.8], [
        part("Tower", "cylinder", "combat_stone", [0, 3.2, 0], [7.2, 6.4, 7.2]),
        part("Gallery", "cylinder", "combat_wood_dark", [0, 6.5, 0], [7.8, 0.35, 7.8]),
        part("Upper", "cylinder", "combat_plaster", [0, 8.7, 0], [6.2, 4.4, 6.2]),
        cap,
        facade,
    ])
    millhouse = house("MillHouse", [-19.5, 0, 131], [6, 3.2, 5], yaw=-90, roof="combat_roof_red")
    return arena("OldMill", "combat/arenas/old_mill", [
        far_ground(),
        group("Landmark", [0, 0, 0], [mill, millhouse,
                                      solid("Sacks", [-16.3, 0, 146.5], [1.8, 0.9, 1.2], [
                                          part("SackA", "capsule", "combat_sack", [-0.45, 0.45, 0], [0.8, 0.45, 0.8]),
                                          part("SackB", "capsule", "combat_sack", [0.45, 0.45, 0.1], [0.8, 0.45, 0.8]),
                                      ])]),
        # The fight: hay and a wall on either hand of the camp, a cart and crates beyond it.
        group("Cover", [0, 0, 0], [
            hay_row("HayLeft", [-8.5, 0, 141.5], 2),
            low_wall("WallRight", [8.8, 0, 140.5], 4.5),
            hay_row("HayFar", [9.5, 0, 163], 2, yaw=15),
            crate_stack("CratesLeft", [-10, 0, 161], yaw=-10),
            solid("Wagon", [12.8, 0, 151], [2.2, 1.7, 3.4], [
                box("Bed", "combat_cart", [0, 1.0, 0], [2.0, 0.5, 3.2]),
                box("Load", "combat_hay", [0, 1.45, 0.2], [1.8, 0.5, 2.4]),
                part("WheelL", "cylinder", "combat_wood_dark", [-1.1, 0.55, -0.6], [1.1, 0.12, 1.1], [0, 0, 90]),
                part("WheelR", "cylinder", "combat_wood_dark", [1.1, 0.55, -0.6], [1.1, 0.12, 1.1], [0, 0, 90]),
            ]),
        ]),
        group("Country", [0, 0, 0], [
            part("Wheat", "plane", "combat_field", [21, 0.012, 105], [16, 1, 60]),
            part("Stubble", "plane", "combat_field", [-21, 0.012, 80], [16, 1, 70]),
            low_wall("FieldWall", [-13.6, 0, 100], 40, yaw=90, height=0.8),
            fence("FenceRight", [13.4, 0, 110], 30, yaw=90, posts=5),
            fence("FenceFar", [13.4, 0, 230], 40, yaw=90, posts=5),
            tree("Oak", [-16, 0, 205], 8),
            tree("Elm", [17, 0, 250], 7),
            tree_line("TreesLeft", -1, 40, 330, 60, 38, 1),
            tree_line("TreesRight", 1, 20, 330, 68, 40, 2),
        ]),
    ])


# ---------------------------------------------------------------- level 2: bandits on the road


def crossroads():
    # A crossroads with a wayside inn, where bandits have half-blocked the highway: ride past or fight.
    inn = house("Inn", [19.5, 0, 150], [7, 5.2, 8], yaw=90, wall="combat_plaster", roof="combat_roof_dark")
    sign = group("InnSign", [15.6, 0, 146], [
        box("Post", "combat_wood_dark", [0, 1.6, 0], [0.2, 3.2, 0.2]),
        box("Arm", "combat_wood_dark", [-0.6, 3.0, 0], [1.3, 0.15, 0.15]),
        box("Board", "combat_sign", [-0.9, 2.4, 0], [0.9, 0.9, 0.08]),
    ])
    signpost = solid("Signpost", [-13.6, 0, 180.5], [0.4, 3.2, 0.4], [
        part("Post", "cylinder", "combat_wood_dark", [0, 1.7, 0], [0.25, 3.4, 0.25]),
        box("ToMill", "combat_sign", [0.9, 3.0, 0], [1.8, 0.35, 0.06]),
        box("ToFarm", "combat_sign", [-0.7, 2.55, 0], [1.6, 0.35, 0.06], [0, 35, 0]),
        box("ToTown", "combat_sign", [0, 2.1, 0.8], [0.06, 0.35, 1.6]),
    ])
    # The toll gate the bandits hold across the highway: its boom raised, their flag on its post.
    boom = group("Boom", [0, 1.5, 0], [
        box("Pole", "combat_awning_red", [5.5, 0, 0], [11.5, 0.3, 0.3]),
        box("StripeA", "combat_white", [2.5, 0, 0], [1.4, 0.32, 0.32]),
        box("StripeB", "combat_white", [5.5, 0, 0], [1.4, 0.32, 0.32]),
        box("StripeC", "combat_white", [8.5, 0, 0], [1.4, 0.32, 0.32]),
    ], rot=[0, 0, 38])
    toll = group("TollGate", [0, 0, 174], [
        solid("PostLeft", [-12.3, 0, 0], [0.6, 3.0, 0.6], [
            box("Post", "combat_wood_dark", [0, 1.5, 0], [0.5, 3.0, 0.5]),
            box("FlagPole", "combat_wood_dark", [0, 4.2, 0], [0.12, 2.4, 0.12]),
            box("Flag", "combat_banner", [0.75, 4.8, 0], [1.4, 0.9, 0.04]),
            group("Pivot", [0.3, 0, 0], [boom]),
        ]),
        solid("PostRight", [12.3, 0, 0], [0.6, 1.3, 0.6], [
            box("Rest", "combat_wood_dark", [0, 0.65, 0], [0.5, 1.3, 0.5]),
        ]),
        solid("Booth", [-15.5, 0, -1.5], [2.6, 3.0, 2.6], [
            box("Walls", "combat_wood", [0, 1.3, 0], [2.6, 2.6, 2.6]),
            box("Window", "combat_window", [1.32, 1.6, 0], [0.06, 0.9, 1.4]),
            part("Roof", "cone", "combat_roof_dark", [0, 3.2, 0], [3.8, 1.3, 3.8]),
        ]),
    ])
    return arena("Crossroads", "combat/arenas/crossroads", [
        far_ground(),
        group("Landmark", [0, 0, 0], [
            part("SideRoad", "plane", "combat_lane", [0, 0.008, 184], [700, 1, 9]),
            inn, sign, signpost, toll,
            solid("Milestone", [13.2, 0, 118], [0.6, 0.9, 0.4], [
                box("Stone", "combat_stone", [0, 0.45, 0], [0.6, 0.9, 0.4]),
                part("Top", "cylinder", "combat_stone", [0, 0.9, 0], [0.6, 0.15, 0.4], [90, 0, 0]),
            ]),
        ]),
        # The bandits' barricade: an overturned cart and barrels on either verge, crates by the inn.
        group("Cover", [0, 0, 0], [
            solid("Overturned", [-8.5, 0, 167], [3.4, 1.6, 2.2], [
                box("Bed", "combat_cart", [0, 0.8, 0], [3.2, 1.5, 2.0], [0, 0, 12]),
                part("Wheel", "cylinder", "combat_wood_dark", [0.4, 1.2, -1.15], [1.2, 0.12, 1.2], [90, 0, 0]),
            ], rot=[0, 25, 0]),
            barrels("Barrels", [8.6, 0, 171], 3),
            crate_stack("Crates", [10.5, 0, 157], yaw=8),
            solid("LogPile", [-9.5, 0, 139], [3.6, 1.2, 1.6], [
                part("LogA", "cylinder", "combat_bark", [0, 0.32, -0.4], [0.65, 3.6, 0.65], [0, 0, 90]),
                part("LogB", "cylinder", "combat_bark", [0, 0.32, 0.4], [0.65, 3.6, 0.65], [0, 0, 90]),
                part("LogC", "cylinder", "combat_bark", [0, 0.88, 0], [0.65, 3.6, 0.65], [0, 0, 90]),
            ]),
            crate("Crate", [-11, 0, 186], yaw=30),
        ]),
        group("Country", [0, 0, 0], [
            box("HedgeLeftNear", "combat_hedge", [-15.5, 0.7, 90], [1.4, 1.4, 80]),
            box("HedgeRightNear", "combat_hedge", [15.5, 0.7, 95], [1.4, 1.4, 80]),
            box("HedgeLeftFar", "combat_hedge", [-15.5, 0.7, 270], [1.4, 1.4, 100]),
            box("HedgeRightFar", "combat_hedge", [15.5, 0.7, 270], [1.4, 1.4, 100]),
            tree("Chestnut", [-19, 0, 160], 8),
            tree("Ash", [-20, 0, 196], 7),
            tree_line("TreesLeft", -1, 30, 330, 57, 38, 3),
            tree_line("TreesRight", 1, 10, 330, 63, 40, 4),
        ]),
    ])


# ---------------------------------------------------------------- level 3: the farm


def barn(name, pos, yaw):
    """A red barn, its doors on local -z, its ridge along local z (a steep roof over x)."""
    w, h, d = 7.0, 4.6, 12.0
    rise = 3.0
    slope = math.degrees(math.atan2(rise, w / 2))
    plank = math.hypot(w / 2, rise) + 0.4
    looks = [
        box("Walls", "combat_barn_red", [0, h / 2, 0], [w, h, d]),
        box("RoofLeft", "combat_roof_dark", [-w / 4 - 0.1, h + rise / 2, 0], [plank, 0.25, d + 0.6], [0, 0, slope]),
        box("RoofRight", "combat_roof_dark", [w / 4 + 0.1, h + rise / 2, 0], [plank, 0.25, d + 0.6], [0, 0, -slope]),
        box("Gable", "combat_barn_red", [0, h, 0], [w / math.sqrt(2) * 0.98, w / math.sqrt(2) * 0.98, d - 0.05],
            [0, 0, 45]),
        box("Door", "combat_wood_dark", [-w / 2 - 0.04, 1.9, 0], [0.08, 3.8, 4.0]),
        box("CrossA", "combat_white", [-w / 2 - 0.1, 1.9, 0], [0.05, 0.25, 5.4], [45, 0, 0]),
        box("CrossB", "combat_white", [-w / 2 - 0.1, 1.9, 0], [0.05, 0.25, 5.4], [-45, 0, 0]),
        box("Loft", "combat_wood_dark", [-w / 2 - 0.04, h + 0.8, 0], [0.08, 1.2, 1.6]),
    ]
    return solid(name, pos, [w, 3.3, d], looks, rot=[0, yaw, 0] if yaw else None)


def farm():
    silo = solid("Silo", [25, 0, 203.5], [3.6, 3.3, 3.6], [
        part("Drum", "cylinder", "combat_metal", [0, 5, 0], [4.6, 10, 4.6]),
        part("Dome", "sphere", "combat_metal", [0, 10, 0], [4.6, 2.8, 4.6]),
        part("Band", "cylinder", "combat_barn_red", [0, 7.5, 0], [4.7, 0.4, 4.7]),
    ])
    farmhouse = house("Farmhouse", [-24.5, 0, 186], [7, 5.0, 9], yaw=-90, wall="combat_plaster",
                      roof="combat_roof_red")
    return arena("Farm", "combat/arenas/farm", [
        far_ground(),
        group("Landmark", [0, 0, 0], [
            barn("Barn", [25.5, 0, 186], 0),
            silo,
            farmhouse,
            part("Yard", "plane", "combat_lane", [0, 0.01, 183], [50, 1, 44]),
        ]),
        # The yard: bales, a trough, a stacked cart, and fences with gates onto the road.
        group("Cover", [0, 0, 0], [
            hay_row("BalesLeft", [-10, 0, 163], 2, yaw=-10),
            hay_row("BalesRight", [10.5, 0, 180], 2, yaw=20),
            solid("Trough", [8.5, 0, 158.5], [2.6, 0.8, 1.0], [
                box("Tub", "combat_wood_dark", [0, 0.4, 0], [2.6, 0.8, 1.0]),
                box("Water", "combat_water", [0, 0.76, 0], [2.4, 0.06, 0.8]),
            ]),
            crate_stack("Feed", [-11.5, 0, 184], yaw=90),
            hay_row("BalesBarn", [17.5, 0, 196], 1),
            fence("FenceLeftNear", [-13.4, 0, 150], 26, yaw=90, posts=5),
            fence("FenceRightNear", [13.4, 0, 150], 26, yaw=90, posts=5),
            fence("FenceLeftFar", [-13.4, 0, 214], 22, yaw=90, posts=4),
            fence("FenceRightFar", [13.4, 0, 214], 22, yaw=90, posts=4),
        ]),
        group("Country", [0, 0, 0], [
            part("CropsLeft", "plane", "combat_crop", [-21.5, 0.012, 100], [15, 1, 70]),
            part("CropsRight", "plane", "combat_crop", [21.5, 0.012, 110], [15, 1, 60]),
            part("Ploughed", "plane", "combat_field", [21.5, 0.012, 270], [15, 1, 80]),
            tree("Walnut", [-20, 0, 208], 8),
            tree_line("TreesLeft", -1, 40, 330, 63, 38, 5),
            tree_line("TreesRight", 1, 30, 330, 66, 40, 6),
        ]),
    ])


# ---------------------------------------------------------------- level 4: the bridge

# The river runs across the level between these z; the road crosses it on a stone bridge at ground
# height, and the level's own verges and ground stop at its banks (the level object says so).
RIVER_NEAR, RIVER_FAR = 174.0, 196.0
RIVERBED = -1.6
WATER = -0.4  # high water: seen from the road as it comes, not only from the parapet


def bridge():
    span = RIVER_FAR - RIVER_NEAR
    mid = (RIVER_NEAR + RIVER_FAR) / 2
    far_len = 400.0 - RIVER_FAR
    far_mid = (RIVER_FAR + 400.0) / 2
    parapets = []
    for side, label in ((-1, "Left"), (1, "Right")):
        parapets.append(solid("Parapet" + label, [side * 11.65, 0, mid], [0.7, 1.1, span + 1.0], [
            box("Stones", "combat_stone", [0, 0.55, 0], [0.7, 1.1, span + 1.0]),
            box("Coping", "combat_stone_dark", [0, 1.16, 0], [0.9, 0.14, span + 1.2]),
            # the bridge's side, down to the riverbed
            box("Face", "combat_stone", [side * 0.2, RIVERBED / 2 - 0.05, 0], [0.4, -RIVERBED + 0.1, span]),
        ]))
        for end, z in (("Near", RIVER_NEAR - 0.2), ("Far", RIVER_FAR + 0.2)):
            # a pier at each end of each parapet, with a lantern on it (the lantern is look only)
            parapets.append(solid("Pier" + label + end, [side * 11.65, 0, z], [1.1, 1.6, 1.1], [
                box("Block", "combat_stone_dark", [0, 0.8, 0], [1.1, 1.6, 1.1]),
                box("Cap", "combat_stone", [0, 1.68, 0], [1.3, 0.16, 1.3]),
                box("LampPost", "combat_cloth", [0, 2.5, 0], [0.14, 1.6, 0.14]),
                box("Lamp", "combat_lamp", [0, 3.45, 0], [0.45, 0.55, 0.45]),
                part("LampTop", "cone", "combat_cloth", [0, 3.9, 0], [0.6, 0.35, 0.6]),
            ]))
    banks = []
    for side, label in ((-1, "Left"), (1, "Right")):
        for end, z, face in (("Near", RIVER_NEAR, -1), ("Far", RIVER_FAR, 1)):
            # a low wall on each bank by the bridge: cover for the fight on it (the river is open
            # beyond, and a walker who falls in jumps out)
            banks.append(low_wall("BankWall" + label + end, [side * 15.6, 0, z + face * 0.4], 6, height=0.9))
    water_beyond = 700.0
    return arena("Bridge", "combat/arenas/bridge", [
        far_ground(-300.0, RIVER_NEAR, "FarGroundNear"),
        far_ground(RIVER_FAR, 700.0, "FarGroundFar"),
        # The far bank's strip between the walls: walkable, solid and grassed like the near one.
        group("GroundFar", [0, 0, far_mid], [
            part("Grass", "plane", "combat_grass", [0, -0.02, 0], [60, 1, far_len]),
        ], components=[{"type": "NavWalkable", "shape": 1, "size": [60, 0, far_len]}]),
        group("VergesFar", [0, 0, 0], [
            {"name": "VergeL", "position": [-21, -0.5, far_mid],
             "components": [{"type": "BoxCollider", "size": [18, 1, far_len]}]},
            {"name": "VergeR", "position": [21, -0.5, far_mid],
             "components": [{"type": "BoxCollider", "size": [18, 1, far_len]}]},
        ]),
        group("River", [0, 0, mid], [
            part("Water", "plane", "combat_water", [0, WATER, 0], [water_beyond, 1, span]),
            part("Bed", "plane", "combat_mud", [0, RIVERBED + 0.01, 0], [water_beyond, 1, span]),
            box("BankNear", "combat_mud", [0, RIVERBED / 2 - 0.1, -span / 2 + 0.1], [water_beyond, -RIVERBED, 0.2]),
            box("BankFar", "combat_mud", [0, RIVERBED / 2 - 0.1, span / 2 - 0.1], [water_beyond, -RIVERBED, 0.2]),
            {"name": "Riverbed", "position": [0, RIVERBED - 0.5, 0],
             "components": [{"type": "BoxCollider", "size": [62, 1, span]}]},
        ]),
        group("Landmark", [0, 0, 0], [
            # the deck is the road itself; this is where its navigation mesh crosses the water
            {"name": "Deck", "position": [0, 0, mid],
             "components": [{"type": "NavWalkable", "shape": 1, "size": [22, 0, span]}]},
            group("Parapets", [0, 0, 0], parapets),
            part("DeckStones", "plane", "combat_paving", [0, 0.012, mid], [23.2, 1, span + 2.4]),
            tree("Willow", [-17, 0, 168], 7),
            tree("WillowFar", [18, 0, 204], 7.5),
            part("ReedsA", "cone", "combat_reed", [-25, WATER + 0.5, RIVER_NEAR + 1.2], [2.2, 1.4, 1.4]),
            part("ReedsB", "cone", "combat_reed", [24, WATER + 0.5, RIVER_FAR - 1.5], [2.6, 1.4, 1.4]),
            part("ReedsC", "cone", "combat_reed", [-15.5, WATER + 0.5, RIVER_FAR - 1.2], [1.8, 1.2, 1.2]),
        ]),
        group("Cover", [0, 0, 0], banks + [
            sandbags("SandbagsLeft", [-8, 0, 166], 4.0, yaw=-8),
            crate_stack("Crates", [9.2, 0, 165], yaw=10),
            barrels("Barrels", [8.2, 0, 201.5], 2),
            crate("Crate", [-8.5, 0, 203], yaw=20),
        ]),
        group("Country", [0, 0, 0], [
            tree_line("TreesLeft", -1, 30, 160, 48, 38, 7),
            tree_line("TreesRight", 1, 20, 160, 52, 40, 8),
            tree_line("TreesLeftFar", -1, 210, 330, 57, 38, 9),
            tree_line("TreesRightFar", 1, 215, 330, 60, 40, 10),
        ]),
    ])


# ---------------------------------------------------------------- level 5: the camp


def tent(name, pos, yaw, length=4.0, width=3.0, material="combat_canvas"):
    """A ridge tent: a box turned 45 degrees about its length, its lower half under the ground."""
    side = width / math.sqrt(2)
    looks = [box("Canvas", material, [0, 0, 0], [side, side, length], [0, 0, 45]),
             box("Flap", "combat_wood_dark", [0, 0.55, -length / 2 - 0.02], [0.7, 1.1, 0.05])]
    return solid(name, pos, [width * 0.8, 1.8, length], looks, rot=[0, yaw, 0])


def palisade(name, pos, length, yaw=0):
    """Sharpened stakes in a row along local x: a plank wall and its pointed top."""
    looks = [box("Stakes", "combat_bark", [0, 1.5, 0], [length, 3.0, 0.5]),
             box("Points", "combat_bark", [0, 3.0, 0], [length, 0.5, 0.5], [45, 0, 0])]
    return solid(name, pos, [length, 3.2, 0.6], looks, rot=[0, yaw, 0] if yaw else None)


def torch(name, pos):
    return group(name, pos, [
        part("Pole", "cylinder", "combat_wood_dark", [0, 1.3, 0], [0.14, 2.6, 0.14]),
        part("Flame", "cone", "combat_fire", [0, 2.85, 0], [0.35, 0.6, 0.35]),
    ])


def camp():
    z0, z1 = 174.0, 222.0
    mid = (z0 + z1) / 2
    walls = [
        palisade("PalisadeLeft", [-24.6, 0, mid], z1 - z0, yaw=90),
        palisade("PalisadeRight", [24.6, 0, mid], z1 - z0, yaw=90),
        palisade("FrontLeft", [-19.2, 0, z0], 11),
        palisade("FrontRight", [19.2, 0, z0], 11),
        palisade("BackLeft", [-19.2, 0, z1], 11),
        palisade("BackRight", [19.2, 0, z1], 11),
    ]
    gate = group("Gate", [0, 0, z0], [
        solid("GatePostLeft", [-13.6, 0, 0], [0.8, 3.3, 0.8],
              [part("Post", "cylinder", "combat_bark", [0, 3.2, 0], [0.8, 6.4, 0.8])]),
        solid("GatePostRight", [13.6, 0, 0], [0.8, 3.3, 0.8],
              [part("Post", "cylinder", "combat_bark", [0, 3.2, 0], [0.8, 6.4, 0.8])]),
        box("Lintel", "combat_bark", [0, 6.1, 0], [28.6, 0.6, 0.6]),
        box("Banner", "combat_banner", [0, 5.0, -0.35], [6, 1.6, 0.05]),
        box("Skull", "combat_white", [0, 6.9, -0.2], [0.7, 0.6, 0.5]),
    ])
    tower = group("Watchtower", [-20, 0, 212], [
        solid("Base", [0, 0, 0], [3.2, 3.3, 3.2], [
            box("LegA", "combat_bark", [-1.4, 3.5, -1.4], [0.3, 7, 0.3]),
            box("LegB", "combat_bark", [1.4, 3.5, -1.4], [0.3, 7, 0.3]),
            box("LegC", "combat_bark", [-1.4, 3.5, 1.4], [0.3, 7, 0.3]),
            box("LegD", "combat_bark", [1.4, 3.5, 1.4], [0.3, 7, 0.3]),
        ]),
        box("Platform", "combat_wood", [0, 6.8, 0], [3.6, 0.3, 3.6]),
        box("Rail", "combat_wood_dark", [0, 7.5, -1.75], [3.6, 0.8, 0.1]),
        part("Roof", "cone", "combat_canvas_dark", [0, 8.9, 0], [4.6, 1.8, 4.6]),
    ])
    fire = solid("Campfire", [11.5, 0, 207], [1.8, 0.5, 1.8], [
        part("Stones", "cylinder", "combat_stone_dark", [0, 0.12, 0], [1.8, 0.24, 1.8]),
        box("LogA", "combat_bark", [0, 0.3, 0], [1.6, 0.22, 0.22], [0, 30, 0]),
        box("LogB", "combat_bark", [0, 0.3, 0], [1.6, 0.22, 0.22], [0, -30, 0]),
        part("Flames", "cone", "combat_fire", [0, 0.95, 0], [1.0, 1.4, 1.0]),
    ])
    return arena("Camp", "combat/arenas/camp", [
        far_ground(),
        group("Landmark", [0, 0, 0], [
            gate, tower, fire,
            tent("TentA", [-19, 0, 183], -90),
            tent("TentB", [-19.5, 0, 201], -80, material="combat_canvas_dark"),
            tent("TentC", [19.5, 0, 192], 90),
            tent("TentD", [19.5, 0, 212], 100, length=5, width=3.4, material="combat_canvas_dark"),
            torch("TorchGateLeft", [-12.6, 0, z0 - 1.0]),
            torch("TorchGateRight", [12.6, 0, z0 - 1.0]),
            torch("TorchFire", [14, 0, 210.5]),
        ] + walls),
        group("Cover", [0, 0, 0], [
            crate_stack("Loot", [-9.5, 0, 183], yaw=-15),
            barrels("Barrels", [9.5, 0, 184], 3),
            solid("Wagon", [-10.5, 0, 211], [2.2, 1.7, 3.4], [
                box("Bed", "combat_cart", [0, 1.0, 0], [2.0, 0.5, 3.2]),
                box("Cover", "combat_canvas", [0, 1.6, 0], [2.0, 1.0, 3.0]),
                part("WheelL", "cylinder", "combat_wood_dark", [-1.1, 0.55, -0.8], [1.1, 0.12, 1.1], [0, 0, 90]),
                part("WheelR", "cylinder", "combat_wood_dark", [1.1, 0.55, 0.8], [1.1, 0.12, 1.1], [0, 0, 90]),
            ], rot=[0, 12, 0]),
            crate("Crate", [7.5, 0, 216], yaw=40),
        ]),
        group("Country", [0, 0, 0], [
            part("Trampled", "plane", "combat_lane", [0, 0.01, mid], [48, 1, z1 - z0]),
            tree("PineA", [-17, 0, 150], 9, "combat_pine", "pine"),
            tree("PineB", [18, 0, 160], 10, "combat_pine", "pine"),
            tree("PineC", [17, 0, 240], 9, "combat_pine", "pine"),
            tree_line("PinesLeft", -1, 20, 330, 45, 37, 11, "pine", "combat_pine"),
            tree_line("PinesRight", 1, 10, 330, 48, 38, 12, "pine", "combat_pine"),
        ]),
    ])


# ---------------------------------------------------------------- level 6: the square


def stall(name, pos, yaw, awning):
    looks = [box("Counter", "combat_wood", [0, 0.5, 0], [3.0, 1.0, 1.2]),
             box("PostL", "combat_wood_dark", [-1.4, 1.3, 0.5], [0.12, 2.6, 0.12]),
             box("PostR", "combat_wood_dark", [1.4, 1.3, 0.5], [0.12, 2.6, 0.12]),
             box("Awning", awning, [0, 2.55, 0], [3.3, 0.1, 1.9], [-12, 0, 0]),
             box("Goods", "combat_hay", [0.5, 1.1, 0], [1.2, 0.25, 0.8])]
    return solid(name, pos, [3.0, 1.0, 1.2], looks, rot=[0, yaw, 0] if yaw else None)


def square():
    z0, z1 = 182.0, 232.0
    mid = (z0 + z1) / 2
    tower = solid("BellTower", [24.5, 0, 230], [5.6, 3.3, 5.6], [
        box("Shaft", "combat_stone", [0, 8, 0], [5.6, 16, 5.6]),
        box("Belfry", "combat_stone_dark", [0, 16.8, 0], [6.2, 1.6, 6.2]),
        part("Spire", "cone", "combat_roof_dark", [0, 21, 0], [6.4, 7, 6.4]),
        part("Clock", "cylinder", "combat_white", [-2.85, 12.5, 0], [2.4, 0.1, 2.4], [0, 0, 90]),
        box("HandHour", "combat_cloth", [-2.92, 12.8, 0.0], [0.05, 0.7, 0.14]),
        box("HandMinute", "combat_cloth", [-2.92, 12.5, 0.4], [0.05, 0.12, 0.95]),
        box("Door", "combat_door", [-2.83, 1.4, 0], [0.08, 2.8, 1.6]),
    ])
    well = solid("Well", [-15.5, 0, 206], [2.4, 0.9, 2.4], [
        part("Ring", "cylinder", "combat_stone", [0, 0.45, 0], [2.4, 0.9, 2.4]),
        part("Water", "cylinder", "combat_water", [0, 0.86, 0], [1.9, 0.05, 1.9]),
        box("PostL", "combat_wood_dark", [-1.0, 1.4, 0], [0.15, 2.8, 0.15]),
        box("PostR", "combat_wood_dark", [1.0, 1.4, 0], [0.15, 2.8, 0.15]),
        part("Roof", "cone", "combat_roof_red", [0, 3.2, 0], [2.8, 1.0, 2.8]),
    ])
    houses = [
        house("HouseLeftNear", [-26, 0, 192], [6.5, 5.5, 9], yaw=-90, roof="combat_roof_red"),
        house("HouseLeftFar", [-26, 0, 220], [6.5, 6.0, 10], yaw=-90, wall="combat_plaster_warm",
              roof="combat_roof_dark"),
        house("HouseRightNear", [26, 0, 190], [6.5, 5.0, 9], yaw=90, wall="combat_plaster_warm",
              roof="combat_roof_red"),
        house("HouseRightMid", [26, 0, 211], [6.5, 5.8, 8], yaw=90, roof="combat_roof_dark"),
    ]
    return arena("Square", "combat/arenas/square", [
        far_ground(),
        group("Landmark", [0, 0, 0], [
            part("Paving", "plane", "combat_paving", [0, 0.01, mid], [60, 1, z1 - z0]),
            tower, well,
        ] + houses),
        # The last stand: sandbags either side of the road where it enters the square, carts and stalls.
        group("Cover", [0, 0, 0], [
            sandbags("SandbagsLeft", [-7.5, 0, 184.5], 4.5, yaw=6),
            sandbags("SandbagsRight", [7.5, 0, 184.5], 4.5, yaw=-6),
            stall("StallLeft", [-13, 0, 222], -90, "combat_awning_red"),
            stall("StallRight", [13.5, 0, 222], 90, "combat_awning_blue"),
            barrels("Barrels", [-10.5, 0, 197], 2),
            crate_stack("Crates", [10.5, 0, 204], yaw=90),
            hay_row("Hay", [-9.5, 0, 215], 1),
        ]),
        group("Country", [0, 0, 0], [
            house("CottageLeft", [-20, 0, 140], [6, 3.2, 6], yaw=-90),
            house("CottageRight", [20, 0, 150], [6, 3.4, 6], yaw=90, wall="combat_plaster_warm"),
            house("CottageBeyond", [21, 0, 262], [6, 3.6, 7], yaw=90, roof="combat_roof_dark"),
            tree("Lime", [-18, 0, 245], 8),
            tree_line("TreesLeft", -1, 30, 330, 60, 38, 13),
            tree_line("TreesRight", 1, 20, 330, 66, 40, 14),
        ]),
    ])


ARENAS = [("old_mill", old_mill), ("crossroads", crossroads), ("farm", farm), ("bridge", bridge),
          ("camp", camp), ("square", square)]


def emit(o, depth):
    """One object a line, its children indented below it: compact, and still a readable diff."""
    pad = " " * depth
    head = {k: v for k, v in o.items() if k != "children"}
    text = json.dumps(head, separators=(", ", ": "))
    if "children" not in o:
        return pad + text
    inner = ",\n".join(emit(c, depth + 1) for c in o["children"])
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


def render(build):
    a = build()
    return '{"template": "%s", "root":\n%s\n}\n' % (a["template"], emit(a["root"], 1))


def main(argv):
    check = "--check" in argv
    stale = []
    os.makedirs(OUT, exist_ok=True)
    for name, build in ARENAS:
        path = os.path.join(OUT, name + ".json")
        text = render(build)
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(os.path.relpath(path, ROOT))
        else:
            with open(path, "w") as f:
                f.write(text)
    if stale:
        print("make_arenas: stale: " + ", ".join(stale) + "; run python3 tools/arenas/make_arenas.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
