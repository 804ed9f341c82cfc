#!/usr/bin/env python3
"""Tests of make_levels.py on small plans and wirings (standard library unittest)."""
import io
import json
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels  # noqa: E402

SMALL_PLAN = """cell 0.5
origin 0 2
room C Corridor floor.corridor wall.corridor Concrete 1 1 1 8
room G Gym floor.gym wall.gym Wood 1 1 1 8
door a GymDoor
prop bench.gym 1.75 -0.25 1 0.5 0.3 0 Bench
plan
########
#CCCCCC#
#CCCCCC#
###aa###
#GGGGGG#
########
"""


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


class Folder:
    def __init__(self, plan=SMALL_PLAN, wirings=None):
        self.dir = tempfile.mkdtemp(prefix="make_levels_test_")
        self.plan = os.path.join(self.dir, "school.txt")
        with open(self.plan, "w") as f:
            f.write(plan)
        self.out = os.path.join(self.dir, "scenes")
        os.mkdir(self.out)
        for name, wiring in (wirings or {}).items():
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(wiring if isinstance(wiring, str) else json.dumps(wiring))

    def run(self, *extra):
        err = io.StringIO()
        with redirect_stderr(err):
            code = make_levels.main(["--levels", self.dir, "--plan", self.plan, "--out", self.out] + list(extra))
        return code, err.getvalue()

    def scene(self, name):
        with open(os.path.join(self.out, name)) as f:
            return json.load(f)

    def close(self):
        shutil.rmtree(self.dir)


WIRING = {"number": 1, "title": "Test", "intro": "Do it.", "objectives": 1,
          "player": {"position": [1, 0.92, 1], "yaw": 90},
          "doors": [{"doorway": "GymDoor", "name": "TheGymDoor"}],
          "groups": [{"name": "Things", "comment": "what the player meets", "children": []}]}


class PlanReading(unittest.TestCase):
    def test_broken_plans_name_the_line_and_the_fault(self):
        cases = [
            (SMALL_PLAN.replace("#CCCCCC#\n#CCCCCC#", "#CCCCCC#\n#CCXCCC#"), "school.txt:10:4: unknown cell 'X'"),
            (SMALL_PLAN.replace("Concrete 1 1 1 8", "Marble 1 1 1 8"), "ground tag must be Wood, Dirt or Concrete"),
            (SMALL_PLAN.replace("floor.gym", "floor.nowhere"), "unknown surface kind 'floor.nowhere'"),
            (SMALL_PLAN.replace("prop bench.gym 1.75 -0.25", "prop bench.gym 0.25 0.25"), "prop Bench does not stand in a room"),
            (SMALL_PLAN.replace("door a GymDoor", "door a"), "malformed 'door' line"),
            (SMALL_PLAN.replace("plan\n", ""), "no 'plan' section"),
            (SMALL_PLAN.replace("plan\n", "colour red\nplan\n"), "school.txt:7: unknown line 'colour'"),
            (SMALL_PLAN.replace("plan\n", "furniture NoSuchDesk 1 1 1 1 1 0 D\nplan\n"),
             "school.txt:7: unknown prefab 'NoSuchDesk' (no assets/prefabs/NoSuchDesk.json)"),
            (SMALL_PLAN.replace("plan\n", "decor SchoolChair 0.25 0.25 0 C\nplan\n"), "decor C does not stand in a room"),
            (SMALL_PLAN.replace("plan\n", "decor SchoolChair 1 1\nplan\n"), "school.txt:7: malformed 'decor' line"),
        ]
        for plan, message in cases:
            folder = Folder(plan, {"Level1.json": WIRING})
            try:
                code, err = folder.run()
                self.assertEqual(code, 2, message)
                self.assertIn(message, err)
            finally:
                folder.close()

    def test_broken_wirings_name_the_file_and_the_fault(self):
        cases = [
            ("{", "Level1.json: not valid JSON"),
            (dict(WIRING, weather="rain"), "Level1.json: unknown key 'weather'"),
            ({k: v for k, v in WIRING.items() if k != "intro"}, "Level1.json: missing 'intro'"),
            (dict(WIRING, number=2), "Level1.json: \"number\" must be 1"),
            (dict(WIRING, doors=[{"doorway": "Nowhere"}]), "no doorway named 'Nowhere'"),
            (dict(WIRING, groups=[{"name": "G", "children": []}]), "a group has a name and a comment"),
        ]
        for wiring, message in cases:
            folder = Folder(wirings={"Level1.json": wiring})
            try:
                code, err = folder.run()
                self.assertEqual(code, 2, message)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(os.path.join(folder.out, "Level1.json")))
            finally:
                folder.close()

    def test_an_output_folder_that_is_not_there_is_named(self):
        folder = Folder(wirings={"Level1.json": WIRING})
        try:
            code, err = folder.run("--out", os.path.join(folder.dir, "missing"))
            self.assertEqual(code, 2)
            self.assertIn("cannot write", err)
            self.assertIn(os.path.join("missing", "Level1.json"), err)
        finally:
            folder.close()


class Building(unittest.TestCase):
    def setUp(self):
        self.folder = Folder(wirings={"Level1.json": WIRING})
        self.assertEqual(self.folder.run()[0], 0)
        self.scene = self.folder.scene("Level1.json")
        self.objects = {o.get("name"): o for o in walk(self.scene["objects"])}

    def tearDown(self):
        self.folder.close()

    def test_floors_carry_their_rooms_ground_tag_and_are_walkable(self):
        floors = [o for o in self.objects.values() if "Floor" in (o.get("name") or "")]
        tags = {o["name"]: o["tag"] for o in floors}
        self.assertTrue(all(t == "Concrete" for n, t in tags.items() if n.startswith("Corridor")), tags)
        self.assertTrue(all(t == "Wood" for n, t in tags.items() if n.startswith("Gym")), tags)
        for o in floors:
            self.assertIn({"type": "BoxCollider", "walkable": True}, o["components"])

    def test_the_doorway_is_floored_walled_above_and_holds_the_door(self):
        # Floor area: 6 x 2 corridor cells, 2 doorway cells, 6 gym cells, at 0.25 m^2 each.
        area = sum(o["scale"][0] * o["scale"][2] for o in self.objects.values() if "Floor" in (o.get("name") or ""))
        self.assertAlmostEqual(area, (12 + 2 + 6) * 0.25)
        lintel = self.objects["GymDoorLintel"]
        self.assertEqual(lintel["position"], [2, 2.75, 0.25])  # 2.5 m up to the top of the wall
        door = self.objects["TheGymDoor"]
        self.assertEqual(door["prefab"], "Door")
        self.assertEqual(door["position"], [2, 0, 0.25])
        self.assertEqual(door["rotation"], [0, 0, 0])

    def test_a_throwing_level_sets_the_arm_and_adds_a_counter_beside_the_standard_wiring(self):
        wiring = dict(WIRING,
                      player={"position": [1, 0.92, 1], "yaw": 90,
                              "set": {"CamHolder/Camera/ThrowAnimation/Hand": {"active": True},
                                      "CamHolder/Camera/Interact": {"Grim_RaycastManager": {"distance": 3}}}},
                      uiComponents=[{"type": "CustomCameraCounter", "totalCams": 6}])
        folder = Folder(wirings={"Level1.json": wiring})
        try:
            self.assertEqual(folder.run()[0], 0)
            objects = {o.get("name"): o for o in walk(folder.scene("Level1.json")["objects"])}
        finally:
            folder.close()
        rig = objects["PlayerStart"]["children"][0]["set"]
        self.assertEqual(rig["CamHolder/Camera/ThrowAnimation/Hand"], {"active": True})
        raycast = rig["CamHolder/Camera/Interact"]["Grim_RaycastManager"]
        self.assertEqual(raycast["distance"], 3)
        self.assertEqual(raycast["ItemNameText"], "Canvas/ItemName")  # the standard references stay
        self.assertIn("FirstPersonController", rig[""])
        types = [c["type"] for c in objects["UIController"]["components"]]
        self.assertEqual(types, ["UIController", "AudioSource", "CustomCameraCounter"])

    def test_walls_cover_every_wall_cell_once(self):
        walls = [o for o in self.objects["Walls"]["children"] if not o["name"].endswith("Lintel")]
        area = sum(o["scale"][0] * o["scale"][2] for o in walls)
        self.assertAlmostEqual(area, (8 * 6 - 20) * 0.25)  # 48 cells less 12 + 6 room and 2 doorway cells

    def test_each_room_paints_its_own_walls_from_the_one_surface_table(self):
        gym = self.objects["Gym"]
        paint = [o for o in gym["children"] if "Paint" in o["name"]]
        self.assertTrue(paint)
        for o in paint:
            self.assertEqual(o["components"], [make_levels.renderer("wall.gym")])

    def test_check_finds_a_stale_scene_and_a_fresh_one(self):
        self.assertEqual(self.folder.run("--check")[0], 0)
        with open(os.path.join(self.folder.out, "Level1.json"), "a") as f:
            f.write(" ")
        code, err = self.folder.run("--check")
        self.assertEqual(code, 1)
        self.assertIn("Level1.json", err)


class Furniture(unittest.TestCase):
    """A furniture prefab takes the place of a plain prop box: the same centre, the same size; decor comes
    at its own size, with nothing but the prefab's own objects."""

    def test_a_desk_prefab_fills_the_box_a_prop_would_and_a_chair_stands_at_its_own_size(self):
        plan = SMALL_PLAN.replace("plan\n", "furniture StudentDesk 3 1 1.4 0.75 0.8 90 Desk\n"
                                             "decor SchoolChair 3.25 1.25 180 Chair\n"
                                             "decor Window 3 1.5 0 Pane 1.5\nplan\n")
        plain = SMALL_PLAN.replace("plan\n", "prop desk.student 3 1 1.4 0.75 0.8 90 Desk\nplan\n")
        built = {}
        for key, text in (("prefab", plan), ("box", plain)):
            folder = Folder(text, {"Level1.json": WIRING})
            try:
                self.assertEqual(folder.run()[0], 0)
                built[key] = {o.get("name"): o for o in walk(folder.scene("Level1.json")["objects"])}
            finally:
                folder.close()
        desk, box = built["prefab"]["Desk"], built["box"]["Desk"]
        self.assertEqual(desk["prefab"], "StudentDesk")
        for key in ("position", "rotation", "scale"):
            self.assertEqual(desk[key], box[key], key)
        self.assertNotIn("components", desk)  # the prefab's own root collider is the box's
        with open(os.path.join(make_levels.PREFABS, "StudentDesk.json")) as f:
            root = json.load(f)
        self.assertEqual(root["components"], [{"type": "BoxCollider"}])
        chair = built["prefab"]["Chair"]
        self.assertEqual(chair, {"prefab": "SchoolChair", "name": "Chair", "position": [3.25, 0, 1.25],
                                 "rotation": [0, 180, 0]})
        self.assertEqual(built["prefab"]["Pane"]["position"], [3, 1.5, 1.5])
        self.assertNotIn("rotation", built["prefab"]["Pane"])


class Layout(unittest.TestCase):
    """The scenes' JSON layout: a value whose one-line form fits in 110 columns, indent included, stays
    on one line; a longer one puts each item on a line of its own, two spaces further in."""

    def test_values_stay_on_one_line_until_they_pass_the_width(self):
        x106, x107 = "x" * 106, "x" * 107
        cases = [
            ("scalars and a small object on one line, non-ASCII escaped",
             {"a": [1, 2.5, True, None], "s": "\u00e9", "e": [], "o": {}},
             '{"a": [1, 2.5, true, null], "s": "\\u00e9", "e": [], "o": {}}'),
            ("110 columns at the margin stay on one line", [x106], '["%s"]' % x106),
            ("111 columns spread", [x107], '[\n  "%s"\n]' % x107),
            ("the same 110 columns two spaces in spread", {"k": [x106]}, '{\n  "k": [\n    "%s"\n  ]\n}' % x106),
            ("a long string on a line of its own is never cut", x107, '"%s"' % x107),
            ("short items of a spread object stay whole",
             {"name": "Wall1", "position": [1.5, 0, -2], "scale": [0.5, 3, 10.25], "note": "n" * 60},
             '{\n  "name": "Wall1",\n  "position": [1.5, 0, -2],\n  "scale": [0.5, 3, 10.25],\n  "note": "%s"\n}'
             % ("n" * 60)),
        ]
        for what, value, expected in cases:
            text = make_levels.dump(value)
            self.assertEqual(text, expected, what)
            self.assertEqual(json.loads(text), value, what)

    def test_a_deep_tree_comes_out_whole(self):
        # as deep as a scene's deepest prop, with something beside the way down at every depth
        value = {"leaf": 0}
        for depth in range(14):
            value = {"name": "Group%d" % depth, "position": [depth, 0.5, -depth], "children": [value, {"n": depth}]}
        text = make_levels.dump(value)
        self.assertEqual(json.loads(text), value)
        for line in text.split("\n"):  # a line that does not open a spread value fits
            self.assertTrue(len(line.rstrip(",")) <= 110 or line.endswith(("[", "{")), line)


class TheSchool(unittest.TestCase):
    def test_every_room_and_doorway_is_drawn(self):
        plan = make_levels.read_plan(os.path.join(make_levels.HERE, "school.txt"))
        drawn = {ch for row in plan.grid for ch in row}
        for letter, room in plan.rooms.items():
            self.assertIn(letter, drawn, room["name"])
        for letter, name in plan.doors.items():
            self.assertIn(letter, drawn, name)
        names = {room["name"] for room in plan.rooms.values()}
        for needed in ("Corridor", "ClassroomA", "PrincipalOffice", "Cafeteria", "Gym", "ShowerRoom",
                       "Detention", "Entrance"):
            self.assertIn(needed, names)

    def test_the_schools_furniture_collides_as_the_box_it_is_placed_in(self):
        # a furniture line's size is the collider the player and the navmesh meet: the prefab's root is one
        # plain box collider (scaled to that size) and none of its parts collides or is tagged
        def parts(objects):
            for o in objects:
                yield o
                yield from parts(o.get("children", []))

        plan = make_levels.read_plan(os.path.join(make_levels.HERE, "school.txt"))
        for prefab in sorted({p["prefab"] for p in plan.props if "prefab" in p}):
            with open(os.path.join(make_levels.PREFABS, prefab + ".json")) as f:
                root = json.load(f)
            self.assertEqual(root["components"], [{"type": "BoxCollider"}], prefab)
            for part in parts(root.get("children", [])):
                types = {c["type"] for c in part.get("components", [])}
                self.assertEqual(types - {"MeshRenderer"}, set(), "%s/%s" % (prefab, part["name"]))
                self.assertNotIn("tag", part, "%s/%s" % (prefab, part["name"]))

    def test_no_part_of_the_schools_furniture_takes_a_name_a_route_looks_for(self):
        # a route finds what it looks at or walks to by name ("Phone", "LockPick"), and the first object of
        # that name wins: a desk phone in the reception desk once took the place of Level 2's phone
        def names(objects):
            for o in objects:
                if "name" in o:
                    yield o["name"]
                yield from names(o.get("children", []))

        sought = set()
        for folder in (os.path.join(make_levels.ROOT, top, "routes") for top in ("assets", "examples")):
            for route in sorted(os.listdir(folder)):
                with open(os.path.join(folder, route)) as f:
                    actions = json.load(f)
                for action in actions["actions"] if isinstance(actions, dict) else actions:
                    for key in ("lookat", "walkto", "click", "teleport"):
                        if isinstance(action.get(key), str) and "/" not in action[key]:
                            sought.add(action[key])
        self.assertIn("Phone", sought)
        plan = make_levels.read_plan(os.path.join(make_levels.HERE, "school.txt"))
        for prefab in sorted({p["prefab"] for p in plan.props + plan.decor if "prefab" in p}):
            with open(os.path.join(make_levels.PREFABS, prefab + ".json")) as f:
                parts = set(names(json.load(f).get("children", [])))
            self.assertEqual(parts & sought, set(), prefab)


if __name__ == "__main__":
    unittest.main()
