#!/usr/bin/env python3
"""Builds Hall Pass's level scenes from the school's floor plan and one wiring file per level.

    tools/levels/school.txt      the ground floor: walls, lockers, rooms, doorways, furniture
    tools/levels/LevelN.json     what makes level N that level (see docs/levels.md)
    assets/scenes/LevelN.json    what this tool writes

Python standard library only; the output depends on nothing but the inputs, so the committed scenes can
be checked against a fresh run. Usage:

    tools/levels/make_levels.py            write every level that has a wiring file
    tools/levels/make_levels.py --check    exit 1 if a committed scene differs from what would be written
    tools/levels/make_levels.py --describe print the rooms and doorways with their coordinates
    tools/levels/make_levels.py --wiring F.json --out DIR   build one wiring file of any name into DIR

Map of this file: SURFACES (the look of every surface, by kind) - plan reading - rectangle merging -
the school's objects (floors, walls, paint, lockers, lintels, lights, furniture, decor) - a level's standard
objects (manager, HUD, player, cameras) - wiring - JSON layout - main.
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PREFABS = os.path.join(ROOT, "assets", "prefabs")

# ---------------------------------------------------------------- surfaces
# Every surface of the school by kind: the renderer fields it gets. One table, so the look of the
# building can change in one place (colours now; materials later).
SURFACES = {
    "floor.corridor": {"materials": ["FloorTiles"]},
    "floor.classroom": {"materials": ["WoodFloor"]},
    "floor.office": {"materials": ["WoodFloorDark"]},
    "floor.detention": {"materials": ["Lino"]},
    "floor.cafeteria": {"materials": ["FloorTilesWarm"]},
    "floor.gym": {"materials": ["GymFloor"]},
    "floor.shower": {"materials": ["ShowerTiles"]},
    "floor.entrance": {"materials": ["LinoStone"]},
    "floor.yard": {"color": [0.45, 0.36, 0.25]},
    "ceiling": {"materials": ["CeilingTiles"]},
    "wall.corridor": {"materials": ["BlockWall"]},
    "wall.classroom": {"materials": ["BlockWallGreen"]},
    "wall.classroomB": {"materials": ["BlockWallLilac"]},
    "wall.office": {"materials": ["WoodPanel"]},
    "wall.detention": {"materials": ["BlockWallBlue"]},
    "wall.cafeteria": {"materials": ["BlockWallYellow"]},
    "wall.gym": {"materials": ["BlockWallBlue"]},
    "wall.shower": {"materials": ["ShowerTiles"]},
    "wall.entrance": {"materials": ["BlockWallSage"]},
    "wall.yard": {"materials": ["Brick"]},
    "wall.core": {"materials": ["BlockWallGrey"]},
    "locker.corridor": {"materials": ["LockerDoor"]},
    "desk.teacher": {"materials": ["DarkWood"]},
    "desk.student": {"materials": ["Wood"]},
    "desk.office": {"materials": ["DarkWood"]},
    "table.cafeteria": {"color": [0.9, 0.9, 0.88]},
    "bench.gym": {"materials": ["Wood"]},
    "mat.gym": {"color": [0.2, 0.36, 0.7]},
    "stall.shower": {"color": [0.6, 0.7, 0.74]},
    "blackboard": {"materials": ["Blackboard"]},
    "sign.exit": {"color": [0.2, 0.8, 0.35], "emission": [0.1, 0.6, 0.2]},
}

WALL_HEIGHT = 3.0
LINTEL_BOTTOM = 2.5
FLOOR_THICKNESS = 0.2
PAINT_THICKNESS = 0.02
CEILING_THICKNESS = 0.1
OPEN_SKY_FLOORS = {"floor.yard"}  # rooms under the sky get no ceiling
# The one shadow-casting light: the ceiling lamps' light taken together, from above and a little slanted,
# so desks, lockers and people stand on their shadows. Ceilings cast none (their material says so).
SHADOW_LIGHT = {"name": "SchoolLight",
                "comment": "the one shadow-casting light of the level (the lamps cast none)",
                "rotation": [70, 25, 0],
                "components": [{"type": "Light", "lightType": 0, "color": [1, 0.97, 0.9], "intensity": 0.4,
                                "shadows": True}]}
LOCKER_HEIGHT = 1.9
LAMP_HEIGHT = 2.8


class PlanError(Exception):
    pass


def shown(path):
    """A path as messages show it: relative to the source tree when inside it."""
    rel = os.path.relpath(path, ROOT)
    return path if rel.startswith("..") else rel


def renderer(kind):
    if kind not in SURFACES:
        raise PlanError("unknown surface kind '%s' (add it to SURFACES)" % kind)
    r = {"type": "MeshRenderer"}
    r.update(SURFACES[kind])
    return r


def num(v):
    """Rounds to a millimetre so the output does not carry float noise."""
    r = round(v, 3)
    return int(r) if r == int(r) else r


def vec(*vs):
    return [num(v) for v in vs]


# ---------------------------------------------------------------- plan reading

class Plan:
    def __init__(self):
        self.cell = 0.5
        self.origin = (0.0, 0.0)
        self.rooms = {}   # letter -> dict(name, floor, wall, ground, light, spacing)
        self.room_order = []
        self.doors = {}   # letter -> name
        self.props = []   # dicts: a surface "kind" (a plain box) or a "prefab" (furniture), both with a collider
        self.decor = []   # dicts: prefab instances without a collider of their own
        self.grid = []    # list of strings, padded

    # cell centre in world metres
    def x(self, c):
        return self.origin[0] + (c + 0.5) * self.cell

    def z(self, r):
        return self.origin[1] - (r + 0.5) * self.cell

    def cell_at(self, x, z):
        c = int((x - self.origin[0]) // self.cell)
        r = int((self.origin[1] - z) // self.cell)
        if 0 <= r < len(self.grid) and 0 <= c < len(self.grid[0]):
            return self.grid[r][c]
        return " "

    def door_name(self, name):
        for letter, n in self.doors.items():
            if n == name:
                return letter
        raise PlanError("no doorway named '%s' in the plan" % name)


def boxed_place(words, where):
    """Where a prop or furniture line puts its box: x z, size (3), yaw, name and an optional lift."""
    return {"x": float(words[2]), "z": float(words[3]), "size": [float(v) for v in words[4:7]],
            "yaw": float(words[7]), "name": words[8], "lift": float(words[9]) if len(words) > 9 else 0.0,
            "where": where}


def read_plan(path):
    plan = Plan()
    rows = []
    in_plan = False
    with open(path) as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (shown(path), number)
        if in_plan:
            if line.strip() == "" and number == len(lines):
                continue
            rows.append((where, line.rstrip()))
            continue
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        words = text.split()
        key = words[0]
        try:
            if key == "cell":
                plan.cell = float(words[1])
            elif key == "origin":
                plan.origin = (float(words[1]), float(words[2]))
            elif key == "room":
                letter = words[1]
                if len(letter) != 1 or not letter.isupper():
                    raise PlanError("a room's letter is one upper-case letter")
                plan.rooms[letter] = {"name": words[2], "floor": words[3], "wall": words[4],
                                      "ground": words[5], "light": [float(v) for v in words[6:9]],
                                      "spacing": float(words[9])}
                plan.room_order.append(letter)
                renderer(words[3]), renderer(words[4])
                if words[5] not in ("Wood", "Dirt", "Concrete"):
                    raise PlanError("ground tag must be Wood, Dirt or Concrete, not '%s'" % words[5])
            elif key == "door":
                letter = words[1]
                if len(letter) != 1 or not letter.islower():
                    raise PlanError("a doorway's letter is one lower-case letter")
                plan.doors[letter] = words[2]
            elif key == "prop":
                renderer(words[1])
                plan.props.append({"kind": words[1], **boxed_place(words, where)})
            elif key == "furniture":
                check_prefab(words[1])
                plan.props.append({"prefab": words[1], **boxed_place(words, where)})
            elif key == "decor":
                check_prefab(words[1])
                plan.decor.append({"prefab": words[1], "x": float(words[2]), "z": float(words[3]),
                                   "yaw": float(words[4]), "name": words[5],
                                   "lift": float(words[6]) if len(words) > 6 else 0.0, "where": where})
            elif key == "plan":
                in_plan = True
            else:
                raise PlanError("unknown line '%s'" % key)
        except (IndexError, ValueError):
            raise PlanError("%s: malformed '%s' line" % (where, key))
        except PlanError as e:
            raise PlanError("%s: %s" % (where, e))
    if not rows:
        raise PlanError("%s: no 'plan' section" % shown(path))
    width = max(len(r) for _, r in rows)
    for where, row in rows:
        for col, ch in enumerate(row):
            if ch in "#= ":
                continue
            if ch.isupper() and ch in plan.rooms:
                continue
            if ch.islower() and ch in plan.doors:
                continue
            raise PlanError("%s:%d: unknown cell '%s' (not a wall, room or doorway)" % (where, col + 1, ch))
        plan.grid.append(row.ljust(width))
    for p in plan.props + plan.decor:
        if not plan.cell_at(p["x"], p["z"]).isupper():
            raise PlanError("%s: %s %s does not stand in a room" % (p["where"], "decor" if p in plan.decor else "prop",
                                                                    p["name"]))
    return plan


def check_prefab(name):
    if not os.path.isfile(os.path.join(PREFABS, name + ".json")):
        raise PlanError("unknown prefab '%s' (no assets/prefabs/%s.json)" % (name, name))


# ---------------------------------------------------------------- rectangles

def merge_rects(keys):
    """Greedy merge of a grid of keys (None = skip) into rectangles: [(key, r0, c0, r1, c1)], inclusive."""
    rows = len(keys)
    cols = len(keys[0]) if rows else 0
    used = [[False] * cols for _ in range(rows)]
    out = []
    for r in range(rows):
        for c in range(cols):
            k = keys[r][c]
            if k is None or used[r][c]:
                continue
            c1 = c
            while c1 + 1 < cols and keys[r][c1 + 1] == k and not used[r][c1 + 1]:
                c1 += 1
            r1 = r
            while r1 + 1 < rows and all(keys[r1 + 1][cc] == k and not used[r1 + 1][cc] for cc in range(c, c1 + 1)):
                r1 += 1
            for rr in range(r, r1 + 1):
                for cc in range(c, c1 + 1):
                    used[rr][cc] = True
            out.append((k, r, c, r1, c1))
    return out


def rect_box(plan, r0, c0, r1, c1):
    """Centre x, centre z, size x, size z of an inclusive cell rectangle."""
    s = plan.cell
    x0 = plan.origin[0] + c0 * s
    x1 = plan.origin[0] + (c1 + 1) * s
    z1 = plan.origin[1] - r0 * s
    z0 = plan.origin[1] - (r1 + 1) * s
    return (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0


def doorway_rect(plan, letter):
    cells = [(r, c) for r, row in enumerate(plan.grid) for c, ch in enumerate(row) if ch == letter]
    if not cells:
        raise PlanError("doorway '%s' is not drawn in the plan" % plan.doors[letter])
    r0 = min(r for r, _ in cells)
    r1 = max(r for r, _ in cells)
    c0 = min(c for _, c in cells)
    c1 = max(c for _, c in cells)
    return r0, c0, r1, c1


def doorway_place(plan, name):
    """Centre, and the yaw that lays a door's panel (local x) across the opening."""
    r0, c0, r1, c1 = doorway_rect(plan, plan.door_name(name))
    x, z, sx, sz = rect_box(plan, r0, c0, r1, c1)
    return x, z, (0 if sx >= sz else 90), max(sx, sz)


# ---------------------------------------------------------------- the school

def floor_room(plan, r, c):
    """The room whose floor a cell carries: its own, or for a doorway the first neighbouring room."""
    ch = plan.grid[r][c]
    if ch.isupper():
        return ch
    if ch.islower():
        near = []
        for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < len(plan.grid) and 0 <= cc < len(plan.grid[0]) and plan.grid[rr][cc].isupper():
                near.append(plan.grid[rr][cc])
        near.sort(key=plan.room_order.index)
        if near:
            return near[0]
        # a doorway cell deep inside a wide opening: take the next cell along the opening's axis
        for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            rr, cc = r + dr, c + dc
            while 0 <= rr < len(plan.grid) and 0 <= cc < len(plan.grid[0]) and plan.grid[rr][cc] == ch:
                rr, cc = rr + dr, cc + dc
            if 0 <= rr < len(plan.grid) and 0 <= cc < len(plan.grid[0]) and plan.grid[rr][cc].isupper():
                return plan.grid[rr][cc]
    return None


def is_wall(ch):
    return ch in "#="


def box(name, kind, x, y, z, sx, sy, sz, collider=True, tag=None, walkable=False):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = vec(x, y, z)
    o["scale"] = vec(sx, sy, sz)
    comps = []
    if collider:
        comps.append({"type": "BoxCollider", "walkable": True} if walkable else {"type": "BoxCollider"})
    comps.append(renderer(kind))
    o["components"] = comps
    return o


def school_objects(plan):
    """The school as one top-level group: walls, then one group per room."""
    rows, cols = len(plan.grid), len(plan.grid[0])
    g = plan.grid
    room_children = {letter: {"floors": [], "paint": [], "lockers": [], "lights": [], "props": [], "ceilings": []}
                     for letter in plan.room_order}

    # floors and lights
    floor_keys = [[floor_room(plan, r, c) for c in range(cols)] for r in range(rows)]
    for i, (letter, r0, c0, r1, c1) in enumerate(merge_rects(floor_keys)):
        room = plan.rooms[letter]
        x, z, sx, sz = rect_box(plan, r0, c0, r1, c1)
        n = len(room_children[letter]["floors"]) + 1
        room_children[letter]["floors"].append(
            box("%sFloor%d" % (room["name"], n), room["floor"], x, -FLOOR_THICKNESS / 2, z, sx, FLOOR_THICKNESS, sz,
                tag=room["ground"], walkable=True))
        if room["floor"] not in OPEN_SKY_FLOORS:
            room_children[letter]["ceilings"].append(
                box("%sCeiling%d" % (room["name"], n), "ceiling", x, WALL_HEIGHT + CEILING_THICKNESS / 2, z, sx,
                    CEILING_THICKNESS, sz, collider=False))
        if min(sx, sz) < 1.5:
            continue  # doorway strips and narrow bits borrow the light of the rooms around them
        count_x = max(1, int(round(sx / room["spacing"])))
        count_z = max(1, int(round(sz / room["spacing"])))
        for ix in range(count_x):
            for iz in range(count_z):
                lx = x - sx / 2 + sx * (ix + 0.5) / count_x
                lz = z - sz / 2 + sz * (iz + 0.5) / count_z
                lights = room_children[letter]["lights"]
                lights.append({"name": "%sLamp%d" % (room["name"], len(lights) + 1), "position": vec(lx, LAMP_HEIGHT, lz),
                               "components": [{"type": "Light", "color": [num(v) for v in room["light"]],
                                               "intensity": 1.0, "range": num(max(7.0, room["spacing"] * 1.2))}]})

    # walls: colliders merged over all wall cells
    wall_keys = [["wall" if is_wall(g[r][c]) else None for c in range(cols)] for r in range(rows)]
    walls = []
    for _, r0, c0, r1, c1 in merge_rects(wall_keys):
        x, z, sx, sz = rect_box(plan, r0, c0, r1, c1)
        walls.append(box("Wall%d" % (len(walls) + 1), "wall.core", x, WALL_HEIGHT / 2, z, sx, WALL_HEIGHT, sz))
    # lintels over doorways
    for letter in sorted(plan.doors, key=lambda k: plan.doors[k]):
        if not any(letter in row for row in g):
            continue
        r0, c0, r1, c1 = doorway_rect(plan, letter)
        x, z, sx, sz = rect_box(plan, r0, c0, r1, c1)
        h = WALL_HEIGHT - LINTEL_BOTTOM
        walls.append(box(plan.doors[letter] + "Lintel", "wall.core", x, LINTEL_BOTTOM + h / 2, z, sx, h, sz))

    # paint on every wall face that looks into a room, in runs along the face; lockers on the
    # corridor faces of '=' cells
    s = plan.cell
    directions = (("North", -1, 0), ("South", 1, 0), ("West", 0, -1), ("East", 0, 1))
    for dname, dr, dc in directions:
        along_cols = dr != 0
        lines = range(rows) if along_cols else range(cols)
        for line in lines:
            run = None
            span = range(cols) if along_cols else range(rows)
            for k in list(span) + [None]:
                room = None
                if k is not None:
                    r, c = (line, k) if along_cols else (k, line)
                    rr, cc = r + dr, c + dc
                    if is_wall(g[r][c]) and 0 <= rr < rows and 0 <= cc < cols and g[rr][cc].isupper():
                        room = g[rr][cc]
                        if g[r][c] == "=" and plan.rooms[room]["name"] == "Corridor":
                            add_locker(plan, room_children[room]["lockers"], r, c, dr, dc)
                if run and (room != run[0] or k is None):
                    add_paint(plan, room_children[run[0]]["paint"], run, line, along_cols, dr, dc, dname)
                    run = None
                if room and not run:
                    run = [room, k, k]
                elif room:
                    run[2] = k

    # furniture: plain boxes of a surface kind, or prefabs whose root box collider the size scales, so both
    # take up the same volume (the same collider and navmesh obstacle)
    for p in plan.props:
        letter = plan.cell_at(p["x"], p["z"])
        sx, sy, sz = p["size"]
        if "prefab" in p:
            o = {"prefab": p["prefab"], "name": p["name"], "position": vec(p["x"], p["lift"] + sy / 2, p["z"]),
                 "scale": vec(sx, sy, sz)}
        else:
            o = box(p["name"], p["kind"], p["x"], p["lift"] + sy / 2, p["z"], sx, sy, sz)
        if p["yaw"]:
            o["rotation"] = vec(0, p["yaw"], 0)
            o = {k: o[k] for k in ("prefab", "name", "position", "rotation", "scale", "components") if k in o}
        room_children[letter]["props"].append(o)
    # decor: prefabs at their own size with no collider (chairs tucked under desks, windows on the walls)
    for p in plan.decor:
        letter = plan.cell_at(p["x"], p["z"])
        o = {"prefab": p["prefab"], "name": p["name"], "position": vec(p["x"], p["lift"], p["z"])}
        if p["yaw"]:
            o["rotation"] = vec(0, p["yaw"], 0)
        room_children[letter]["props"].append(o)

    rooms = []
    for letter in plan.room_order:
        room = plan.rooms[letter]
        parts = room_children[letter]
        children = (parts["floors"] + parts["paint"] + parts["lockers"] + parts["props"] + parts["lights"] +
                    parts["ceilings"])
        rooms.append({"name": room["name"],
                      "comment": "%s floor (%s), %s walls, its own lamps." % (room["floor"], room["ground"], room["wall"]),
                      "children": children})
    return {"name": "School",
            "comment": "The school's ground floor, made by tools/levels/make_levels.py from tools/levels/school.txt: "
                       "its shadow-casting light, the walls (colliders), then each room with its floor (tagged with its "
                       "ground type), the paint on its walls, lockers, furniture, lamps and ceiling.",
            "children": [SHADOW_LIGHT, {"name": "Walls", "children": walls}] + rooms}


def add_paint(plan, out, run, line, along_cols, dr, dc, dname):
    letter, k0, k1 = run
    room = plan.rooms[letter]
    s = plan.cell
    if along_cols:
        # the face between row `line` and row line+dr, spanning columns k0..k1
        x0 = plan.origin[0] + k0 * s
        x1 = plan.origin[0] + (k1 + 1) * s
        face_z = plan.origin[1] - (line + (1 if dr > 0 else 0)) * s
        z = face_z - dr * PAINT_THICKNESS / 2
        o = box("%sPaint%s%d" % (room["name"], dname, len(out) + 1), room["wall"], (x0 + x1) / 2, WALL_HEIGHT / 2, z,
                x1 - x0, WALL_HEIGHT, PAINT_THICKNESS, collider=False)
    else:
        z1 = plan.origin[1] - k0 * s
        z0 = plan.origin[1] - (k1 + 1) * s
        face_x = plan.origin[0] + (line + (1 if dc > 0 else 0)) * s
        x = face_x + dc * PAINT_THICKNESS / 2
        o = box("%sPaint%s%d" % (room["name"], dname, len(out) + 1), room["wall"], x, WALL_HEIGHT / 2, (z0 + z1) / 2,
                PAINT_THICKNESS, WALL_HEIGHT, z1 - z0, collider=False)
    out.append(o)


def add_locker(plan, out, r, c, dr, dc):
    """A locker door on the face of wall cell (r, c) that looks toward (r+dr, c+dc)."""
    s = plan.cell
    depth = 0.05
    n = len(out) + 1
    if dr != 0:
        face_z = plan.origin[1] - (r + (1 if dr > 0 else 0)) * s
        z = face_z - dr * (PAINT_THICKNESS + depth / 2)
        x = plan.x(c)
        size = (s - 0.04, LOCKER_HEIGHT, depth)
        out.append(box("Locker%d" % n, "locker.corridor", x, LOCKER_HEIGHT / 2, z, *size, collider=False))
    else:
        face_x = plan.origin[0] + (c + (1 if dc > 0 else 0)) * s
        x = face_x + dc * (PAINT_THICKNESS + depth / 2)
        z = plan.z(r)
        size = (depth, LOCKER_HEIGHT, s - 0.04)
        out.append(box("Locker%d" % n, "locker.corridor", x, LOCKER_HEIGHT / 2, z, *size, collider=False))


# ---------------------------------------------------------------- a level

DEFAULT_SETTINGS = {"fog": {"enabled": True, "color": [0.55, 0.6, 0.68], "start": 18, "end": 60},
                    "ambientLight": [0.42, 0.42, 0.48]}


def deep_merge(base, extra):
    out = dict(base)
    for k, v in extra.items():
        if isinstance(v, dict) and isinstance(out.get(k), dict):
            out[k] = deep_merge(out[k], v)
        else:
            out[k] = v
    return out


WIRING_KEYS = {"number", "title", "comment", "intro", "objectives", "time", "timed", "settings", "player",
               "gameManager", "events", "cutscenes", "hud", "minimap", "doors", "closedDoorways", "groups",
               "uiComponents"}


def level_scene(plan, wiring, where, schools=None):
    """A level's scene. `schools`, when given, keeps the school built for each floor plan (levels that wall
    up the same doorways share one), which nothing changes once built."""
    unknown = sorted(set(wiring) - WIRING_KEYS)
    if unknown:
        raise PlanError("%s: unknown key '%s'" % (where, unknown[0]))
    for key in ("number", "title", "intro", "objectives", "player"):
        if key not in wiring:
            raise PlanError("%s: missing '%s'" % (where, key))
    number = wiring["number"]

    # a level may wall up doorways it does not use
    closed = wiring.get("closedDoorways", [])
    if closed:
        letters = [plan.door_name(n) for n in closed]
        plan = copy_plan(plan)
        plan.grid = ["".join("#" if ch in letters else ch for ch in row) for row in plan.grid]

    gm_fields = {"type": "GameManager", "player": "PlayerStart/Player", "uicontroller": "UIController",
                 "minimapCam": wiring.get("minimap", {}).get("camera", "MinimapCamera"),
                 "noOfObjectivesInLevel": wiring["objectives"],
                 "totalLevelTime": wiring.get("time", 300), "isTimedLevel": wiring.get("timed", True)}
    gm_fields.update(wiring.get("gameManager", {}))
    gm_components = [gm_fields, dict({"type": "CustomEventsScript"}, **wiring.get("events", {}))]
    if "cutscenes" in wiring:
        gm_components.append(dict({"type": "CutSceneManager_New"}, **wiring["cutscenes"]))
    gm_components.append({"type": "AudioSource", "playOnAwake": False})

    hud_set = {"LevelTitle/Number": {"UiText": {"text": "LEVEL %d" % number}},
               "LevelTitle/Name": {"UiText": {"text": wiring["title"]}},
               "IntroPanel/Window/Task": {"UiText": {"text": wiring["intro"]}}}
    hud_set = deep_merge(hud_set, wiring.get("hud", {}))

    player = wiring["player"]
    objects = [
        {"name": "GameManager", "comment": wiring.get("comment", ""), "components": gm_components},
        {"name": "UIController",
         "comment": "The HUD controller: opening, pause, end panels, leaving the level; its source plays the clicks.",
         "components": [
             {"type": "UIController", "controls": "MyUI/Controls", "InteractButton": "MyUI/InteractButton",
              "LevelCompletePanel": "MyUI/LevelCompletePanel", "PausePanel": "MyUI/PausePanel",
              "LevelFailedPanel": "MyUI/LevelFailedPanel", "levelTitle": "MyUI/LevelTitle",
              "Tutorial_Intro_Panel": "MyUI/IntroPanel", "FadePanel": "MyUI/FadePanel", "timer_UI": "MyUI/Timer",
              "buttonPress": "Audio/ButtonClick", "loading": "MyUI/Loading"},
             {"type": "AudioSource", "playOnAwake": False, "ignoreTimeScale": True}]
             + wiring.get("uiComponents", [])},
        {"prefab": "HUD", "set": hud_set},
        {"prefab": "HUDIcons"},
        {"name": "PlayerStart",
         "comment": "holds the player rig; references to the player use the path PlayerStart/Player",
         "children": [{"prefab": "PlayerRig", "position": player["position"], "rotation": [0, player.get("yaw", 0), 0],
                       "set": deep_merge({"": {"FirstPersonController": {"tc": "MyUI/Controls/MovementPad"}},
                                          "CamHolder/Camera/Interact": {"Grim_RaycastManager": {
                                              "normal_Crosshair": "Canvas/NormalCrosshair",
                                              "interact_Crosshair": "Canvas/InteractCrosshair",
                                              "ItemNameText": "Canvas/ItemName"}}},
                                         player.get("set", {}))}]},
    ]
    if "minimap" not in wiring:
        objects.append({"name": "MinimapCamera", "comment": "top-down view of the school for the minimap; off in this level",
                        "position": [2, 30, 0], "rotation": [90, 0, 0],
                        "components": [{"type": "Camera", "enabled": False, "orthographic": True,
                                        "orthographicSize": 14, "depth": -1}]})
    objects.append({"name": "Main Camera", "comment": "the level's music source; the player's camera draws the view",
                    "components": [{"type": "AudioSource", "playOnAwake": False}]})
    if schools is None:
        objects.append(school_objects(plan))
    else:
        key = tuple(plan.grid)
        if key not in schools:
            schools[key] = school_objects(plan)
        objects.append(schools[key])
    doors = door_objects(plan, wiring.get("doors", []), where)
    if doors:
        objects.append(doors)
    for i, group in enumerate(wiring.get("groups", [])):
        if "name" not in group or "comment" not in group:
            raise PlanError("%s: /groups/%d: a group has a name and a comment saying what the player meets there"
                            % (where, i))
        objects.append(group)
    return {"settings": deep_merge(DEFAULT_SETTINGS, wiring.get("settings", {})), "objects": objects}


def copy_plan(plan):
    p = Plan()
    p.__dict__.update(plan.__dict__)
    return p


def door_objects(plan, doors, where):
    """Door prefabs hung in named doorways: {"doorway": NAME, "prefab": "Door", "name": ..., "yaw": +deg, "set": ...}."""
    children = []
    for i, d in enumerate(doors):
        if "doorway" not in d:
            raise PlanError("%s: /doors/%d: a door names its \"doorway\"" % (where, i))
        x, z, yaw, _ = doorway_place(plan, d["doorway"])
        o = {"prefab": d.get("prefab", "Door"), "name": d.get("name", d["doorway"]),
             "position": vec(x, 0, z), "rotation": vec(0, yaw + d.get("yaw", 0), 0)}
        for k, v in d.items():
            if k not in ("doorway", "prefab", "name", "yaw"):
                o[k] = v
        children.append(o)
    return {"name": "Doors", "comment": "Doors hung in the school's doorways for this level.", "children": children}


# ---------------------------------------------------------------- JSON layout

LINE_WIDTH = 110  # a value whose one-line form fits in this many columns, indent included, stays on one line
_ONE_LINE = json.JSONEncoder(separators=(", ", ": ")).encode  # what json.dumps writes with these separators
_quoted = json.encoder.encode_basestring_ascii  # a string as json.dumps writes it, and a key


def _float_text(v):
    return float.__repr__(v) if math.isfinite(v) else _ONE_LINE(v)


# the one-line form of the scalars a scene holds, as json.dumps writes them (anything else goes to it)
_SCALAR_TEXT = {str: _quoted, int: int.__repr__, float: _float_text, bool: lambda v: "true" if v else "false",
                type(None): lambda v: "null"}


def dump(value):
    """JSON with short arrays and small objects kept on one line, so diffs of scenes stay readable.

    Linear in the size of the output: one pass up the tree measures every value's one-line form (and
    keeps it only where it can fit on a line), one pass down writes each value on one line or spread
    over several, into one list of pieces joined at the end."""
    out = []
    _write(value, _measure(value), 0, out)
    return "".join(out)


def _measure(value):
    """(length of the value's one-line form, that form if it can fit on a line or the value is a scalar,
    the measures of a container's items: (key text, measure) for an object, measures for an array)."""
    scalar = _SCALAR_TEXT.get(type(value))
    if scalar:
        text = scalar(value)
        return len(text), text, None
    if isinstance(value, dict):
        items = [(_quoted(k), _measure(v)) for k, v in value.items()]
        length = 2 + sum(len(k) + 2 + m[0] for k, m in items) + 2 * max(0, len(items) - 1)
        text = "{" + ", ".join(k + ": " + m[1] for k, m in items) + "}" if length <= LINE_WIDTH else None
        return length, text, items
    if isinstance(value, list):
        items = [_measure(v) for v in value]
        length = 2 + sum(m[0] for m in items) + 2 * max(0, len(items) - 1)
        text = "[" + ", ".join(m[1] for m in items) + "]" if length <= LINE_WIDTH else None
        return length, text, items
    text = _ONE_LINE(value)
    return len(text), text, None


def _write(value, measure, indent, out):
    length, text, items = measure
    if items is None or (text is not None and length + indent <= LINE_WIDTH):
        out.append(text)
        return
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        out.append("{\n")
        for i, (v, (key, m)) in enumerate(zip(value.values(), items)):
            out.append(",\n%s%s: " % (pad, key) if i else "%s%s: " % (pad, key))
            _write(v, m, indent + 2, out)
        out.append("\n" + " " * indent + "}")
    else:
        out.append("[\n")
        for i, (v, m) in enumerate(zip(value, items)):
            out.append(",\n" + pad if i else pad)
            _write(v, m, indent + 2, out)
        out.append("\n" + " " * indent + "]")


# ---------------------------------------------------------------- main

def wiring_files(levels_dir):
    out = []
    for name in os.listdir(levels_dir):
        if name.startswith("Level") and name.endswith(".json") and name[5:-5].isdigit():
            out.append((int(name[5:-5]), name))
    return [name for _, name in sorted(out)]


def build_all(levels_dir, plan_path):
    plan = read_plan(plan_path)
    out = {}
    schools = {}
    for name in wiring_files(levels_dir):
        path = os.path.join(levels_dir, name)
        where = shown(path)
        try:
            with open(path) as f:
                wiring = json.load(f)
        except json.JSONDecodeError as e:
            raise PlanError("%s: not valid JSON: %s" % (where, e))
        if wiring.get("number") != int(name[5:-5]):
            raise PlanError("%s: \"number\" must be %s" % (where, name[5:-5]))
        out[name] = dump(level_scene(plan, wiring, where, schools)) + "\n"
    return plan, out


def build_one(path, plan_path):
    """One wiring file of any name (NAME.json builds the scene NAME.json): a level kept out of the game's
    build list, such as the example of docs/making-a-level.md."""
    plan = read_plan(plan_path)
    where = shown(path)
    try:
        with open(path) as f:
            wiring = json.load(f)
    except json.JSONDecodeError as e:
        raise PlanError("%s: not valid JSON: %s" % (where, e))
    if not isinstance(wiring.get("number"), int) or wiring["number"] < 1:
        raise PlanError("%s: \"number\" must be a whole number from 1 (the title card's number)" % where)
    return plan, {os.path.basename(path): dump(level_scene(plan, wiring, where)) + "\n"}


def describe(plan):
    lines = ["rooms (bounding boxes of their floors, x0..x1, z0..z1):"]
    for letter in plan.room_order:
        cells = [(r, c) for r, row in enumerate(plan.grid) for c, ch in enumerate(row) if ch == letter]
        if not cells:
            continue
        xs = [plan.x(c) for _, c in cells]
        zs = [plan.z(r) for r, _ in cells]
        h = plan.cell / 2
        lines.append("  %-16s %c  x %6.2f .. %6.2f   z %6.2f .. %6.2f   %s" % (
            plan.rooms[letter]["name"], letter, min(xs) - h, max(xs) + h, min(zs) - h, max(zs) + h,
            plan.rooms[letter]["ground"]))
    lines.append("doorways (centre, width, the yaw that lays a door across it):")
    for letter, name in sorted(plan.doors.items(), key=lambda kv: kv[1]):
        x, z, yaw, width = doorway_place(plan, name)
        lines.append("  %-20s %c  at (%6.2f, %6.2f)  %.1f m  yaw %d" % (name, letter, x, z, width, yaw))
    return "\n".join(lines)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed scenes, write nothing")
    ap.add_argument("--describe", action="store_true", help="print rooms and doorways with coordinates")
    ap.add_argument("--levels", default=HERE, help="folder of the wiring files (default: beside this tool)")
    ap.add_argument("--plan", default=os.path.join(HERE, "school.txt"))
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "scenes"))
    ap.add_argument("--wiring", help="build only this wiring file, of any name (a level outside the game's list)")
    args = ap.parse_args(argv)
    try:
        if args.wiring:
            plan, scenes = build_one(args.wiring, args.plan)
        else:
            plan, scenes = build_all(args.levels, args.plan)
    except (PlanError, OSError) as e:
        print("make_levels: %s" % e, file=sys.stderr)
        return 2
    if args.describe:
        print(describe(plan))
        return 0
    stale = []
    for name, text in scenes.items():
        path = os.path.join(args.out, name)
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = f.read()
        if old == text:
            continue
        if args.check:
            stale.append(name)
        else:
            try:
                with open(path, "w") as f:
                    f.write(text)
            except OSError as e:
                print("make_levels: cannot write %s: %s" % (shown(path), e.strerror), file=sys.stderr)
                return 2
            print("wrote %s" % shown(path))
    if stale:
        print("make_levels: out of date with tools/levels (run tools/levels/make_levels.py): %s" % ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
