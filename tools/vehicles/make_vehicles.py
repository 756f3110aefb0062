#!/usr/bin/env python3
"""Writes the look of the player's vehicles: the models of assets/templates/mission/{tractor,van,car,pickup}.json
and assets/templates/garage/{tractor,bike_trail,bike_sprint,bike_cruiser}.json, built from the engine's
mesh primitives.

Every model is drawn in the vehicle's own frame: x right, y up, z forward, metres. Its swaying parts hang
under a pivot with a VehicleSway (a car's body over its wheels; a whole bike, pivoting where its tyres
touch the road) and each wheel is a pivot at its hub with a VehicleWheel, the tyre and rim as its
children. A mission template keeps its root components (body, collider, driving, feedback) and its
sound and dust children as they are; only the model children are replaced. A garage template, whose
parts face +x, carries the model under a pivot turned to face that way.

  python3 tools/vehicles/make_vehicles.py           # rewrite the templates
  python3 tools/vehicles/make_vehicles.py --check   # exit 1 when a template differs from what it writes
"""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TEMPLATES = ROOT / "assets" / "templates"
# The mission children that are not the model: kept as they stand.
KEPT = {"DustLeft", "DustRight", "EngineSound", "CrashSound"}
GARAGE_TRACTOR_SCALE = 0.72


def r(v):
    return [round(x, 4) for x in v]


def part(name, mesh, material, pos, scale, rot=None):
    o = {"name": name, "position": r(pos), "scale": r(scale)}
    if rot:
        o["rotation"] = r(rot)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "material": material}]
    return o


def box(name, material, pos, scale, rot=None):
    return part(name, "box", material, pos, scale, rot)


def cyl_x(name, material, pos, diameter, length):
    """A cylinder lying along x (an axle, a tyre seen from the side)."""
    return part(name, "cylinder", material, pos, [diameter, length, diameter], [0, 0, 90])


def cyl_z(name, material, pos, diameter, length, tilt=0):
    """A cylinder lying along z, tilted `tilt` degrees nose up (an exhaust, a fork tube)."""
    return part(name, "cylinder", material, pos, [diameter, length, diameter], [90 - tilt, 0, 0])


def wheel(name, pos, radius, width, rim, steer=0.0, lugs=0, wid=None, spokes=2):
    """A wheel pivot at its hub: tyre, rim and spokes (which show it turning), and lugs on big tyres."""
    d = 2 * radius
    kids = [cyl_x("Tyre", "rubber", [0, 0, 0], d, width), cyl_x("Rim", rim, [0, 0, 0], d * 0.62, width + 0.02)]
    for i in range(spokes):
        angle = 180.0 * i / spokes
        kids.append(box("Spoke", "metal_dark", [0, 0, 0], [width + 0.05, d * 0.56, d * 0.07], [angle, 0, 0]))
    for i in range(lugs):
        a = 2 * math.pi * i / lugs
        kids.append(box("Lug", "rubber", [0, radius * math.cos(a), radius * math.sin(a)],
                        [width * 1.04, d * 0.07, d * 0.16], [-math.degrees(a), 0, 0]))
    w = {"name": name, "position": r(pos)}
    if wid:
        w["id"] = wid
    comp = {"type": "VehicleWheel", "radius": radius}
    if steer:
        comp["steerAngle"] = steer
    w["components"] = [comp]
    w["children"] = kids
    return w


def pivot(name, pos, children, components=None, rot=None):
    o = {"name": name, "position": r(pos)}
    if rot:
        o["rotation"] = r(rot)
    if components:
        o["components"] = components
    o["children"] = children
    return o


# --- the tractor: big rear wheels under fenders, small steered front wheels, a glazed cab, a long
# bonnet with its grille and lamps, an exhaust stack. Ground at y = -0.7 (the collider's bottom).
def tractor():
    g = -0.7
    body = [
        box("Chassis", "metal_dark", [0, g + 0.5, 0.2], [0.7, 0.32, 3.3]),
        box("Bonnet", "tractor_body", [0, g + 0.95, 0.95], [0.92, 0.72, 1.75]),
        box("Grille", "metal", [0, g + 0.9, 1.83], [0.8, 0.55, 0.04]),
        part("LampLeft", "sphere", "headlight", [-0.3, g + 1.12, 1.84], [0.16, 0.16, 0.1]),
        part("LampRight", "sphere", "headlight", [0.3, g + 1.12, 1.84], [0.16, 0.16, 0.1]),
        part("Exhaust", "cylinder", "metal_dark", [0.32, g + 1.75, 1.25], [0.11, 0.95, 0.11]),
        box("CabFloor", "tractor_body", [0, g + 1.12, -0.9], [1.5, 0.12, 1.35]),
        box("CabGlass", "glass", [0, g + 1.82, -0.9], [1.34, 1.28, 1.2]),
        box("Roof", "tractor_body", [0, g + 2.5, -0.9], [1.62, 0.12, 1.5]),
        box("PostFrontLeft", "metal_dark", [-0.7, g + 1.82, -0.27], [0.07, 1.3, 0.07]),
        box("PostFrontRight", "metal_dark", [0.7, g + 1.82, -0.27], [0.07, 1.3, 0.07]),
        box("PostRearLeft", "metal_dark", [-0.7, g + 1.82, -1.53], [0.07, 1.3, 0.07]),
        box("PostRearRight", "metal_dark", [0.7, g + 1.82, -1.53], [0.07, 1.3, 0.07]),
        box("Seat", "paint_black", [0, g + 1.4, -1.05], [0.5, 0.42, 0.45]),
        part("SteeringWheel", "cylinder", "paint_black", [0, g + 1.7, -0.5], [0.34, 0.03, 0.34], [-50, 0, 0]),
        box("FenderLeft", "tractor_body", [-1.0, g + 1.5, -1.0], [0.62, 0.08, 1.5]),
        box("FenderRight", "tractor_body", [1.0, g + 1.5, -1.0], [0.62, 0.08, 1.5]),
        box("TailLeft", "taillight", [-1.0, g + 1.38, -1.76], [0.22, 0.12, 0.04]),
        box("TailRight", "taillight", [1.0, g + 1.38, -1.76], [0.22, 0.12, 0.04]),
        box("Hitch", "metal", [0, g + 0.42, -1.6], [0.32, 0.18, 0.4]),
    ]
    wheels = [
        wheel("WheelRearLeft", [-1.0, g + 0.7, -1.0], 0.7, 0.55, "paint_yellow", lugs=6, wid="WheelRearLeft"),
        wheel("WheelRearRight", [1.0, g + 0.7, -1.0], 0.7, 0.55, "paint_yellow", lugs=6, wid="WheelRearRight"),
        wheel("WheelFrontLeft", [-0.78, g + 0.38, 1.25], 0.38, 0.28, "paint_yellow", 32, wid="WheelFrontLeft"),
        wheel("WheelFrontRight", [0.78, g + 0.38, 1.25], 0.38, 0.28, "paint_yellow", 32, wid="WheelFrontRight"),
    ]
    sway = {"type": "VehicleSway", "leanPerSteer": -2.5, "maxLean": 4, "pitchPerAcceleration": 0.3,
            "maxPitch": 3, "bounceFrequency": 1.3, "maxTravel": 0.07, "roughness": 0.025, "rippleLength": 2.5}
    return body, wheels, sway


# --- the van: a tall yellow box with its green stripe, a sloped windscreen, windows down both sides
# and in the two rear doors. Ground at y = -0.8.
def van():
    g = -0.8
    body = [
        box("Body", "paint_yellow", [0, g + 0.82, 0], [2.1, 1.0, 4.5]),
        box("Upper", "paint_yellow", [0, g + 1.75, -0.4], [2.1, 0.86, 3.7]),
        box("Stripe", "paint_green", [0, g + 0.95, 0], [2.13, 0.22, 4.52]),
        box("Windscreen", "glass", [0, g + 1.72, 1.52], [1.9, 0.95, 0.06], [-22, 0, 0]),
        box("WindowsLeft", "glass", [-1.06, g + 1.82, -0.55], [0.04, 0.52, 2.9]),
        box("WindowsRight", "glass", [1.06, g + 1.82, -0.55], [0.04, 0.52, 2.9]),
        box("DoorWindowLeft", "glass", [-1.06, g + 1.82, 1.05], [0.04, 0.52, 0.62]),
        box("DoorWindowRight", "glass", [1.06, g + 1.82, 1.05], [0.04, 0.52, 0.62]),
        box("RearWindowLeft", "glass", [-0.5, g + 1.82, -2.26], [0.82, 0.5, 0.04]),
        box("RearWindowRight", "glass", [0.5, g + 1.82, -2.26], [0.82, 0.5, 0.04]),
        box("RearDoorSeam", "metal_dark", [0, g + 1.3, -2.26], [0.05, 1.6, 0.03]),
        box("BumperFront", "metal_dark", [0, g + 0.38, 2.28], [2.14, 0.22, 0.14]),
        box("BumperRear", "metal_dark", [0, g + 0.38, -2.28], [2.14, 0.22, 0.14]),
        box("Grille", "metal_dark", [0, g + 0.75, 2.26], [1.0, 0.3, 0.04]),
        box("LightLeft", "headlight", [-0.75, g + 0.78, 2.26], [0.34, 0.2, 0.04]),
        box("LightRight", "headlight", [0.75, g + 0.78, 2.26], [0.34, 0.2, 0.04]),
        box("TailLeft", "taillight", [-0.9, g + 0.9, -2.26], [0.18, 0.36, 0.04]),
        box("TailRight", "taillight", [0.9, g + 0.9, -2.26], [0.18, 0.36, 0.04]),
    ]
    wheels = [
        wheel("WheelRearLeft", [-0.95, g + 0.42, -1.5], 0.42, 0.32, "metal", wid="WheelRearLeft"),
        wheel("WheelFrontLeft", [-0.95, g + 0.42, 1.5], 0.42, 0.32, "metal", 30, wid="WheelFrontLeft"),
        wheel("WheelRearRight", [0.95, g + 0.42, -1.5], 0.42, 0.32, "metal", wid="WheelRearRight"),
        wheel("WheelFrontRight", [0.95, g + 0.42, 1.5], 0.42, 0.32, "metal", 30, wid="WheelFrontRight"),
    ]
    sway = {"type": "VehicleSway", "leanPerSteer": -4, "maxLean": 6, "pitchPerAcceleration": 0.35,
            "maxPitch": 3.5, "bounceFrequency": 1.4, "maxTravel": 0.07, "roughness": 0.012}
    return body, wheels, sway


# --- the car: a low red saloon, bonnet and boot either side of a glazed cabin with sloped screens, a
# roof and pillars, lamps and bumpers. Ground at y = -0.6.
def car():
    g = -0.6
    body = [
        box("Body", "paint_red", [0, g + 0.52, 0], [2.0, 0.5, 4.3]),
        box("Cabin", "glass", [0, g + 1.0, -0.35], [1.7, 0.46, 1.7]),
        box("Windscreen", "glass", [0, g + 0.98, 0.7], [1.7, 0.6, 0.04], [-48, 0, 0]),
        box("RearScreen", "glass", [0, g + 0.98, -1.38], [1.7, 0.56, 0.04], [45, 0, 0]),
        box("Roof", "paint_red", [0, g + 1.25, -0.35], [1.74, 0.07, 1.55]),
        box("Pillar", "paint_red", [0, g + 1.0, -0.3], [1.74, 0.48, 0.1]),
        box("BumperFront", "metal_dark", [0, g + 0.34, 2.18], [2.04, 0.18, 0.12]),
        box("BumperRear", "metal_dark", [0, g + 0.34, -2.18], [2.04, 0.18, 0.12]),
        box("Grille", "metal_dark", [0, g + 0.55, 2.16], [0.8, 0.18, 0.03]),
        box("LightLeft", "headlight", [-0.7, g + 0.6, 2.16], [0.38, 0.16, 0.03]),
        box("LightRight", "headlight", [0.7, g + 0.6, 2.16], [0.38, 0.16, 0.03]),
        box("TailLeft", "taillight", [-0.72, g + 0.62, -2.16], [0.4, 0.16, 0.03]),
        box("TailRight", "taillight", [0.72, g + 0.62, -2.16], [0.4, 0.16, 0.03]),
        box("Plate", "paint_white", [0, g + 0.45, -2.17], [0.5, 0.13, 0.02]),
    ]
    wheels = [
        wheel("WheelRearLeft", [-0.92, g + 0.37, -1.38], 0.37, 0.3, "metal", wid="WheelRearLeft"),
        wheel("WheelFrontLeft", [-0.92, g + 0.37, 1.38], 0.37, 0.3, "metal", 30, wid="WheelFrontLeft"),
        wheel("WheelRearRight", [0.92, g + 0.37, -1.38], 0.37, 0.3, "metal", wid="WheelRearRight"),
        wheel("WheelFrontRight", [0.92, g + 0.37, 1.38], 0.37, 0.3, "metal", 30, wid="WheelFrontRight"),
    ]
    sway = {"type": "VehicleSway", "leanPerSteer": -3.5, "maxLean": 5, "pitchPerAcceleration": 0.3,
            "maxPitch": 3, "bounceFrequency": 1.7, "maxTravel": 0.05, "roughness": 0.008}
    return body, wheels, sway


# --- the pickup: a blue cab with its windows before an open bed of hay. Ground at y = -0.6.
def pickup():
    g = -0.6
    body = [
        box("Body", "paint_blue", [0, g + 0.55, 0], [2.06, 0.62, 4.4]),
        box("Cab", "paint_blue", [0, g + 1.22, 0.65], [2.0, 0.72, 1.5]),
        box("Windscreen", "glass", [0, g + 1.24, 1.42], [1.8, 0.58, 0.04], [-20, 0, 0]),
        box("CabWindowLeft", "glass", [-1.01, g + 1.3, 0.6], [0.03, 0.4, 1.1]),
        box("CabWindowRight", "glass", [1.01, g + 1.3, 0.6], [0.03, 0.4, 1.1]),
        box("RearWindow", "glass", [0, g + 1.3, -0.11], [1.6, 0.36, 0.03]),
        box("BedWallLeft", "paint_blue", [-0.98, g + 1.06, -1.2], [0.1, 0.5, 2.0]),
        box("BedWallRight", "paint_blue", [0.98, g + 1.06, -1.2], [0.1, 0.5, 2.0]),
        box("Tailgate", "paint_blue", [0, g + 1.06, -2.15], [2.0, 0.5, 0.1]),
        box("Hay", "hay", [0, g + 1.05, -1.2], [1.6, 0.44, 1.6]),
        box("BumperFront", "metal_dark", [0, g + 0.3, 2.2], [2.08, 0.18, 0.12]),
        box("BumperRear", "metal_dark", [0, g + 0.3, -2.2], [2.08, 0.18, 0.12]),
        box("LightLeft", "headlight", [-0.72, g + 0.68, 2.2], [0.36, 0.18, 0.03]),
        box("LightRight", "headlight", [0.72, g + 0.68, 2.2], [0.36, 0.18, 0.03]),
        box("TailLeft", "taillight", [-0.8, g + 1.0, -2.21], [0.2, 0.3, 0.03]),
        box("TailRight", "taillight", [0.8, g + 1.0, -2.21], [0.2, 0.3, 0.03]),
    ]
    wheels = [
        wheel("WheelRearLeft", [-0.95, g + 0.4, -1.45], 0.4, 0.32, "metal", wid="WheelRearLeft"),
        wheel("WheelFrontLeft", [-0.95, g + 0.4, 1.45], 0.4, 0.32, "metal", 30, wid="WheelFrontLeft"),
        wheel("WheelRearRight", [0.95, g + 0.4, -1.45], 0.4, 0.32, "metal", wid="WheelRearRight"),
        wheel("WheelFrontRight", [0.95, g + 0.4, 1.45], 0.4, 0.32, "metal", 30, wid="WheelFrontRight"),
    ]
    sway = {"type": "VehicleSway", "leanPerSteer": -3.5, "maxLean": 5, "pitchPerAcceleration": 0.3,
            "maxPitch": 3, "bounceFrequency": 1.5, "maxTravel": 0.06, "roughness": 0.012}
    return body, wheels, sway


# --- the bikes, in the lean pivot's frame: ground at y = 0, forward +z, right +x. Each has its rider
# seat: an empty "RiderSeat" where the rider's hips rest, facing forward, leaning with the bike.
def seat(pos):
    return {"name": "RiderSeat", "position": r(pos)}


def bike_common(rear_r, front_r, wb, rim, rear_w=0.16, front_w=0.12, steer_head=None, bar_w=0.72,
                bar_up=0.0, bar_back=0.0, spokes=3, fork_mat="metal"):
    """The rolling chassis: both wheels, the steered front (fork, bars, grips, headlight) on a pivot."""
    rz, fz = -wb / 2, wb / 2
    head = steer_head or [0, front_r + 0.62, fz - 0.22]
    # The fork runs from the steering head down to the front hub; the front end turns about the axis
    # through the head, so the pivot sits there and the wheel hangs below it.
    dy, dz = front_r - head[1], fz - head[2]
    length = math.hypot(dy, dz)
    tilt = math.degrees(math.atan2(-dz, -dy))  # the fork's lean back from upright
    front_parts = [
        part("ForkLeft", "cylinder", fork_mat, [-0.09, dy / 2, dz / 2], [0.05, length, 0.05], [tilt, 0, 0]),
        part("ForkRight", "cylinder", fork_mat, [0.09, dy / 2, dz / 2], [0.05, length, 0.05], [tilt, 0, 0]),
        cyl_x("Bars", "metal_dark", [0, 0.12 + bar_up, -0.05 - bar_back], 0.045, bar_w),
        cyl_x("GripLeft", "paint_black", [-bar_w / 2 + 0.05, 0.12 + bar_up, -0.05 - bar_back], 0.06, 0.12),
        cyl_x("GripRight", "paint_black", [bar_w / 2 - 0.05, 0.12 + bar_up, -0.05 - bar_back], 0.06, 0.12),
        part("Headlight", "sphere", "headlight", [0, -0.02, 0.1], [0.17, 0.17, 0.1]),
        wheel("FrontWheel", [0, dy, dz], front_r, front_w, rim, spokes=spokes),
    ]
    # Bars raised or pulled back stand on a riser from the steering head.
    rise, back = 0.12 + bar_up, 0.05 + bar_back
    if rise > 0.14 or back > 0.1:
        front_parts.append(part("Riser", "cylinder", fork_mat, [0, rise / 2, -back / 2],
                                [0.045, math.hypot(rise, back), 0.045],
                                [-math.degrees(math.atan2(back, rise)), 0, 0]))
    front = pivot("Steering", head, front_parts, [{"type": "VehicleWheel", "radius": 0, "steerAngle": 12}])
    rear = wheel("RearWheel", [0, rear_r, rz], rear_r, rear_w, rim, spokes=spokes)
    return rear, front, rz, fz, head


def bike(kind):
    if kind == "trail":  # tall and light: big thin wheels, high fenders, a long flat seat, number board
        rear, front, rz, fz, head = bike_common(0.36, 0.38, 1.38, "metal", 0.15, 0.11, bar_w=0.8,
                                                bar_up=0.08, steer_head=[0, 1.02, 0.5])
        parts = [
            box("Frame", "metal_dark", [0, 0.66, 0.05], [0.08, 0.08, 1.0], [8, 0, 0]),
            box("Engine", "metal", [0, 0.45, 0.02], [0.26, 0.3, 0.38]),
            box("Tank", "paint_orange", [0, 0.9, 0.3], [0.3, 0.2, 0.42], [-6, 0, 0]),
            box("Seat", "paint_black", [0, 0.93, -0.2], [0.24, 0.08, 0.7], [4, 0, 0]),
            box("SidePanel", "paint_white", [0, 0.78, -0.3], [0.28, 0.16, 0.4]),
            box("RearFender", "paint_orange", [0, 0.92, -0.72], [0.18, 0.04, 0.5], [-14, 0, 0]),
            box("FrontFender", "paint_orange", [0, 0.82, 0.74], [0.16, 0.04, 0.44], [10, 0, 0]),
            box("Number", "paint_white", [0, 1.02, 0.62], [0.26, 0.2, 0.04], [-20, 0, 0]),
            cyl_z("Exhaust", "metal", [0.15, 0.74, -0.45], 0.08, 0.6, 12),
            box("Taillight", "taillight", [0, 0.95, -0.96], [0.1, 0.05, 0.04]),
            cyl_x("Pegs", "metal", [0, 0.34, -0.05], 0.04, 0.5),
            seat([0, 0.97, -0.2]),
        ]
        sway = {"leanPerSteer": 24, "maxLean": 28, "pitchPerAcceleration": 0.5, "maxPitch": 5, "maxTravel": 0.06,
                "bounceFrequency": 1.8, "roughness": 0.012}
    elif kind == "sprint":  # low and fast: a red fairing and screen, fat rear tyre, tail up, clip-ons
        rear, front, rz, fz, head = bike_common(0.31, 0.31, 1.36, "paint_black", 0.22, 0.13, bar_w=0.56,
                                                bar_up=-0.04, steer_head=[0, 0.86, 0.46], spokes=3)
        parts = [
            box("Frame", "metal_dark", [0, 0.55, 0.0], [0.12, 0.1, 0.9], [6, 0, 0]),
            box("Engine", "metal_dark", [0, 0.38, 0.05], [0.28, 0.26, 0.4]),
            box("Belly", "paint_red", [0, 0.32, 0.12], [0.3, 0.12, 0.5]),
            box("Fairing", "paint_red", [0, 0.72, 0.5], [0.4, 0.38, 0.36], [-30, 0, 0]),
            box("FairingSides", "paint_red", [0, 0.56, 0.22], [0.38, 0.3, 0.5]),
            box("Screen", "glass", [0, 0.96, 0.56], [0.3, 0.24, 0.04], [-42, 0, 0]),
            part("Tank", "sphere", "paint_red", [0, 0.77, 0.1], [0.34, 0.24, 0.5]),
            box("Seat", "paint_black", [0, 0.8, -0.3], [0.26, 0.07, 0.42], [6, 0, 0]),
            box("Tail", "paint_red", [0, 0.86, -0.58], [0.22, 0.12, 0.36], [12, 0, 0]),
            box("Stripe", "paint_white", [0, 0.93, -0.58], [0.08, 0.02, 0.34], [12, 0, 0]),
            box("Taillight", "taillight", [0, 0.88, -0.77], [0.12, 0.05, 0.04]),
            cyl_z("Exhaust", "metal", [0.16, 0.52, -0.5], 0.1, 0.42, 18),
            cyl_x("Pegs", "metal", [0, 0.42, -0.2], 0.04, 0.46),
            seat([0, 0.84, -0.28]),
        ]
        sway = {"leanPerSteer": 30, "maxLean": 34, "pitchPerAcceleration": 0.45, "maxPitch": 4, "maxTravel": 0.04,
                "bounceFrequency": 2.0, "roughness": 0.006}
    else:  # cruiser: long and low, raked fork, fat front tyre, teardrop tank, chrome, seat with backrest
        rear, front, rz, fz, head = bike_common(0.35, 0.36, 1.62, "metal", 0.2, 0.16, bar_w=0.86,
                                                bar_up=0.16, bar_back=0.16, steer_head=[0, 0.96, 0.52],
                                                spokes=4, fork_mat="metal")
        parts = [
            box("Frame", "metal_dark", [0, 0.55, 0.0], [0.1, 0.08, 1.2], [4, 0, 0]),
            box("Engine", "metal", [0, 0.42, 0.05], [0.3, 0.34, 0.44]),
            part("Tank", "sphere", "paint_blue", [0, 0.8, 0.28], [0.36, 0.26, 0.6]),
            box("Seat", "cloth_brown", [0, 0.66, -0.28], [0.36, 0.1, 0.5]),
            box("Backrest", "cloth_brown", [0, 0.92, -0.62], [0.26, 0.34, 0.06], [-12, 0, 0]),
            box("RearFender", "paint_blue", [0, 0.66, -0.8], [0.26, 0.05, 0.62], [-10, 0, 0]),
            box("FrontFender", "paint_blue", [0, 0.68, 0.86], [0.22, 0.05, 0.4], [12, 0, 0]),
            cyl_z("ExhaustLeft", "metal", [-0.18, 0.3, -0.35], 0.1, 0.86, 3),
            cyl_z("ExhaustRight", "metal", [0.18, 0.3, -0.35], 0.1, 0.86, 3),
            box("Taillight", "taillight", [0, 0.72, -1.1], [0.12, 0.06, 0.04]),
            cyl_x("Boards", "metal", [0, 0.32, 0.32], 0.05, 0.6),
            seat([0, 0.71, -0.26]),
        ]
        sway = {"leanPerSteer": 18, "maxLean": 22, "pitchPerAcceleration": 0.35, "maxPitch": 3, "maxTravel": 0.05,
                "bounceFrequency": 1.4, "roughness": 0.01}
    sway = dict({"type": "VehicleSway", "response": 5}, **sway)
    lean = pivot("Lean", [0, 0, 0], [rear, front] + parts, [sway], rot=[0, 90, 0])
    # Its shadow on the ground at the default quality tier (the shadow-mapped tiers ignore it).
    shadow = {"type": "BlobShadow", "size": [2.1, 0.75] if kind == "cruiser" else [2.0, 0.7], "offset": [0, 0, 0],
              "darkness": 0.45}
    return {"template": f"garage/bike_{kind}", "root": {"name": "Bike", "components": [shadow], "children": [lean]}}


def mission(name, model):
    path = TEMPLATES / "mission" / f"{name}.json"
    data = json.loads(path.read_text())
    root = data["root"]
    for c in root["components"]:
        if c["type"] == "VehicleController":  # the model's own wheels roll now, each by its radius
            c.pop("wheels", None)
            c.pop("wheelRadius", None)
    body, wheels, sway = model()
    kept = [c for c in root["children"] if c["name"] in KEPT]
    # The wheels stay under the root (the body rolls over them); the body sways on its pivot.
    root["children"] = kept + [pivot("Model", [0, 0, 0], body, [sway])] + wheels
    return path, data


def flatten_to_garage(o, scale, lift, at=(0.0, 0.0, 0.0)):
    """The parts of `o` (and of its children) as direct parts of a garage model facing +x: each one
    turned a quarter about up, scaled and lifted. Only yaw is added, so an Euler (x, y, z) (applied z,
    then x, then y) becomes (x, y + 90, z)."""
    px, py, pz = (at[i] + o.get("position", [0, 0, 0])[i] for i in range(3))
    out = []
    if "components" in o and o["components"][0]["type"] == "MeshRenderer":
        rx, ry, rz = o.get("rotation", [0, 0, 0])
        # A quarter turn about up takes the model's forward (+z) to +x and its right (+x) to -z.
        flat = {"name": o["name"], "position": r([pz * scale, py * scale + lift, -px * scale]),
                "scale": r([v * scale for v in o["scale"]]), "rotation": r([rx, ry + 90, rz]),
                "components": o["components"]}
        out.append(flat)
    for child in o.get("children", []):
        out += flatten_to_garage(child, scale, lift, (px, py, pz))
    return out


def garage_tractor():
    body, wheels, _ = tractor()
    # On show nothing drives it, so it is plain parts straight under the root, as the garage's
    # scenarios name them (its bonnet is "Hood"), facing +x with its wheels on the stage floor, at the
    # size the stage's camera frames.
    parts = []
    for o in body + wheels:
        parts += flatten_to_garage(o, GARAGE_TRACTOR_SCALE, 0.7 * GARAGE_TRACTOR_SCALE)
    for p in parts:
        if p["name"] == "Bonnet":
            p["name"] = "Hood"
    shadow = {"type": "BlobShadow", "size": [3.0, 1.9], "offset": [0, 0, 0], "darkness": 0.45}
    return TEMPLATES / "garage" / "tractor.json", {"template": "garage/tractor",
                                                    "root": {"name": "Tractor", "components": [shadow],
                                                             "children": parts}}


def dump(value, indent=0):
    """JSON with short lists of numbers and strings on one line, as the hand-written templates have them."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        one = "{" + ", ".join(f"{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()) + "}"
        if len(one) + len(pad) < 100 and all(not isinstance(v, (dict, list)) or not v or
                                              all(not isinstance(x, (dict, list)) for x in v)
                                              for v in value.values()):
            return one
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(x, (dict, list)) for x in value):
            return "[" + ", ".join(json.dumps(x) for x in value) + "]"
        return "[\n" + ",\n".join(f"{pad}  {dump(x, indent + 1)}" for x in value) + "\n" + pad + "]"
    return json.dumps(value)


def outputs():
    yield mission("tractor", tractor)
    yield mission("van", van)
    yield mission("car", car)
    yield mission("pickup", pickup)
    yield garage_tractor()
    for kind in ("trail", "sprint", "cruiser"):
        yield TEMPLATES / "garage" / f"bike_{kind}.json", bike(kind)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    # Read everything first: a mission template is rewritten from its own kept parts.
    for path, data in list(outputs()):
        text = dump(data) + "\n"
        if check:
            if path.read_text() != text:
                stale.append(path)
        else:
            path.write_text(text)
    for path in stale:
        print(f"vehicles: {path.relative_to(ROOT)} is not what tools/vehicles/make_vehicles.py writes; run it")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
