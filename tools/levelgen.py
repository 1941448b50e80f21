#!/usr/bin/env python3
"""Writes the campaign levels 4 to 30 (assets/levels/LevelN.json) and their
briefing stories from the table in tools/levels.json.

Each level is a vantage tower with railings the player cannot step over, and
groups of characters and cover placed by bearing and range from the tower, so
the table reads as the player sees the level: "a squad 140 units out, 20
degrees to the left". Characters stand on the environment's ground: heights
come from the environment's heightmap, sampled the way the terrain does.

    python3 tools/levelgen.py            write the files
    python3 tools/levelgen.py --check    fail when a written file is out of date
"""
import json, math, os, random, struct, sys, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levellook  # noqa: E402  the look: scenery, life, the environments' props

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

SPRITES = {
    "SoldierA": "pictures/hud/soldier_a.png", "SoldierB": "pictures/hud/soldier_b.png",
    "Officer": "pictures/hud/officer.png", "Sniper": "pictures/hud/sniper.png",
    "Guard": "pictures/hud/soldier_a.png",
}
TEMPLATES = {
    "SoldierA": "templates/soldiers/SoldierA", "SoldierB": "templates/soldiers/SoldierB",
    "Officer": "templates/soldiers/Officer", "Sniper": "templates/soldiers/Sniper",
    "Guard": "templates/soldiers/Guard", "Villager": "templates/civilians/Villager",
}
HEIGHTMAPS = {
    "Desert": "desert.png", "DesertNight": "desert_night.png", "Tropical": "tropical.png",
    "Volcanic": "volcanic.png", "African": "african.png",
}
# Colours of cover and buildings per environment.
PALETTE = {
    "Desert": {"cover": [0.62, 0.55, 0.4], "wall": [0.7, 0.6, 0.45], "roof": [0.5, 0.36, 0.24], "wood": [0.42, 0.33, 0.24]},
    "DesertNight": {"cover": [0.5, 0.46, 0.36], "wall": [0.56, 0.5, 0.4], "roof": [0.36, 0.28, 0.2], "wood": [0.34, 0.27, 0.2]},
    "Tropical": {"cover": [0.45, 0.42, 0.3], "wall": [0.55, 0.44, 0.3], "roof": [0.4, 0.46, 0.22], "wood": [0.38, 0.28, 0.18]},
    "Volcanic": {"cover": [0.3, 0.27, 0.26], "wall": [0.36, 0.33, 0.31], "roof": [0.25, 0.2, 0.19], "wood": [0.3, 0.24, 0.2]},
    "African": {"cover": [0.6, 0.5, 0.34], "wall": [0.66, 0.52, 0.36], "roof": [0.55, 0.45, 0.25], "wood": [0.44, 0.32, 0.2]},
}
HIT = {"type": "Hit_Normal", "ParticleHit": "templates/fx/DustPuff", "ParticleSticky": False,
       "ParticleLifeTime": 1.5, "DecayFX": "templates/fx/BulletHoles", "HasAction": False,
       "Sounds": ["sounds/hits/dirt_0.json", "sounds/hits/dirt_1.json", "sounds/hits/dirt_2.json"]}


def png_red(path):
    """The red channel of an 8-bit RGB or RGBA PNG, rows top first, as 0..1."""
    data = open(path, "rb").read()
    pos, w, h, ctype, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), path + ": 8-bit RGB(A) only"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([line[x * bpp] / 255.0 for x in range(w)])
        prev = line
    return rows


class Ground:
    """Heights of an environment's terrain, as the terrain samples them."""
    def __init__(self, env):
        tpl = json.load(open(os.path.join(ASSETS, "templates/environments", env + ".json")))
        ground = next(c for c in tpl["children"] if c["name"] == "Ground")
        terr = next(c for c in ground["components"] if c["type"] == "Terrain")
        self.origin, self.size, self.res = ground["position"], terr["size"], terr.get("resolution", 65)
        img = png_red(os.path.join(ASSETS, terr["heightmap"]))
        ih, iw, r = len(img), len(img[0]), self.res
        self.h = [[0.0] * r for _ in range(r)]
        for z in range(r):
            for x in range(r):
                u, v = x / (r - 1), z / (r - 1)
                px, py = u * (iw - 1), (1 - v) * (ih - 1)
                x0, y0 = int(px), int(py)
                x1, y1 = min(x0 + 1, iw - 1), min(y0 + 1, ih - 1)
                tx, ty = px - x0, py - y0
                top = img[y0][x0] * (1 - tx) + img[y0][x1] * tx
                bot = img[y1][x0] * (1 - tx) + img[y1][x1] * tx
                self.h[z][x] = (top * (1 - ty) + bot * ty) * self.size[1]

    def at(self, wx, wz):
        r = self.res
        fx = min(max((wx - self.origin[0]) / self.size[0] * (r - 1), 0), r - 1)
        fz = min(max((wz - self.origin[2]) / self.size[2] * (r - 1), 0), r - 1)
        x, z = min(int(fx), r - 2), min(int(fz), r - 2)
        tx, tz = fx - x, fz - z
        a, b, c, d = self.h[z][x], self.h[z][x + 1], self.h[z + 1][x], self.h[z + 1][x + 1]
        local = a + (b - a) * tx + (c - a) * tz if tx + tz <= 1 else d + (c - d) * (1 - tx) + (b - d) * (1 - tz)
        return self.origin[1] + local


class Sight:
    """What stands in the way of a shot: the ground, the environment's props,
    the scene's own vantage at the origin and the cover already placed. Solid
    parts are taken as boxes round their scaled extent, a little larger."""
    def __init__(self, env, ground):
        self.ground, self.boxes = ground, []
        tpl = json.load(open(os.path.join(ASSETS, "templates/environments", env + ".json")))
        for top in tpl["children"]:
            if top["name"] == "Props":
                for prop in top.get("children", []):
                    self.add(prop, [0, 0, 0])
        self.boxes.append(([0, 5.5, 0], [3.3, 0.8, 3.3]))  # the gameplay scene's own vantage deck (bullets pass its railings)

    def add(self, obj, base):
        pos = [b + p for b, p in zip(base, obj.get("position", [0, 0, 0]))]
        comps = [c["type"] for c in obj.get("components", [])]
        if any(t.endswith("Collider") for t in comps) or "MeshRenderer" in comps:
            sc = obj.get("scale", [1, 1, 1])
            r = max(sc[0], sc[2]) * 0.75 + 0.3  # turned props reach out along their diagonal
            self.boxes.append((pos, [r, sc[1] + 0.3, r]))
        for ch in obj.get("children", []):
            self.add(ch, pos)

    def clear(self, a, b):
        d = [bb - aa for aa, bb in zip(a, b)]
        length = math.sqrt(sum(x * x for x in d))
        steps = max(2, int(length / 2))
        for i in range(1, steps - 1):
            t = i / steps
            p = [aa + dd * t for aa, dd in zip(a, d)]
            if p[1] < self.ground.at(p[0], p[2]) + 0.4:
                return False
        return all(self.clear_of(a, b, box) for box in self.boxes)

    @staticmethod
    def clear_of(a, b, box):
        """Whether the shot from a to b misses the box (centre, half extents)."""
        c, h = box
        d = [bb - aa for aa, bb in zip(a, b)]
        length = math.sqrt(sum(x * x for x in d))
        t0, t1 = 0.0, 1 - 1.0 / length  # the last unit is the target's own body
        for k in range(3):
            if abs(d[k]) < 1e-9:
                if abs(a[k] - c[k]) > h[k]:
                    return True
                continue
            u, v = (c[k] - h[k] - a[k]) / d[k], (c[k] + h[k] - a[k]) / d[k]
            t0, t1 = max(t0, min(u, v)), min(t1, max(u, v))
            if t0 > t1:
                return True
        return False


def r2(v):
    return round(v, 2)


def box(name, pos, scale, color, rot=None, solid=True):
    comps = [{"type": "MeshRenderer", "mesh": "Box", "material": {"color": color}}]
    if solid:
        comps += [{"type": "BoxCollider"}, HIT]
    o = {"name": name, "position": [r2(p) for p in pos], "scale": scale, "components": comps}
    if rot: o["rotation"] = rot
    return o


def vantage(env, x, z, height, yaw, ground):
    """A tower: a deck on four posts, railings round the deck's edge."""
    pal, gy = PALETTE[env], ground.at(x, z)
    top = gy + height
    deck = 6.0
    kids = [box("Deck", [0, height - 0.5, 0], [deck, 1, deck], pal["wood"])]
    for i, (px, pz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(box("Post%d" % i, [px * 2.6, (height - 1) / 2, pz * 2.6], [0.5, height - 1, 0.5], pal["wood"], solid=False))
    # Railings a little above the hip: the character cannot step over them. What stops
    # it is an undrawn box on the layer bullets pass through; what is drawn is a thin
    # top bar on corner posts, so no dark band fills the bottom of the view.
    rail_h = 1.1
    for name, pos, scale in [("RailFront", [0, height + rail_h / 2, deck / 2 - 0.1], [deck, rail_h, 0.2]),
                             ("RailBack", [0, height + rail_h / 2, -deck / 2 + 0.1], [deck, rail_h, 0.2]),
                             ("RailLeft", [-deck / 2 + 0.1, height + rail_h / 2, 0], [0.2, rail_h, deck]),
                             ("RailRight", [deck / 2 - 0.1, height + rail_h / 2, 0], [0.2, rail_h, deck])]:
        kids.append({"name": name, "layer": 2, "position": pos, "scale": scale,
                     "components": [{"type": "BoxCollider"}]})
        bar = [scale[0] if scale[0] > 1 else 0.08, 0.08, scale[2] if scale[2] > 1 else 0.08]
        kids.append(box(name + "Bar", [pos[0], height + rail_h - 0.04, pos[2]], bar, pal["wood"], solid=False))
    for i, (px, pz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(box("RailPost%d" % i, [px * (deck / 2 - 0.1), height + rail_h / 2, pz * (deck / 2 - 0.1)],
                        [0.1, rail_h, 0.1], pal["wood"], solid=False))
    return ({"name": "Lookout", "position": [r2(x), r2(gy), r2(z)], "rotation": [0, yaw, 0], "children": kids},
            {"name": "PlayerStart", "position": [r2(x), r2(top), r2(z)], "rotation": [0, yaw, 0]})


def prop(kind, name, pal):
    """Cover and buildings, local to their group."""
    if kind == "sandbags":
        return [box(name, [0, 0.55, 0], [4, 1.1, 0.9], pal["cover"])]
    if kind in ("tent", "hut", "truck", "jeep"):
        return [levellook.building(kind, name, pal)]
    if kind == "crates":
        return [{"name": name, "children": [
            box("Crate0", [0, 0.5, 0], [1, 1, 1], pal["wood"]),
            box("Crate1", [1.1, 0.5, 0.2], [1, 1, 1], pal["wood"], [0, 20, 0]),
            box("Crate2", [0.5, 1.5, 0.1], [1, 1, 1], pal["wood"], [0, 45, 0])]}]
    if kind == "wall":
        return [box(name, [0, 0.9, 0], [8, 1.8, 0.6], pal["wall"])]
    if kind == "watchtower":
        return [{"name": name, "children": [
            box("Legs", [0, 2, 0], [2.4, 4, 2.4], pal["wood"], solid=False),
            box("Floor", [0, 4.1, 0], [3, 0.2, 3], pal["wood"]),
            box("Roof", [0, 6.6, 0], [3.4, 0.3, 3.4], pal["roof"])]}]
    raise SystemExit("unknown prop " + kind)


def place(g, v, ground, bearing, pal):
    """A group's object, its characters' head points and its solid parts, in the world."""
    # Bearing is clockwise from the tower's heading, range along the ground.
    b = math.radians(v["yaw"] + bearing)
    gx, gz = v["x"] + math.sin(b) * g["range"], v["z"] + math.cos(b) * g["range"]
    face = 180  # toward the tower, in the group's own turn
    gy = ground.at(gx, gz)

    def world(dx, dz):
        return gx + dx * math.cos(b) + dz * math.sin(b), gz - dx * math.sin(b) + dz * math.cos(b)

    kids, heads, solids = [], [], []
    for m in g.get("people", []):
        kind, dx, dz = m[0], m[1], m[2]
        turn = m[3] if len(m) > 3 else 0
        # Each character on the ground under its own feet, not the group's.
        wx, wz = world(dx, dz)
        wy = ground.at(wx, wz)
        kids.append({"template": TEMPLATES[kind], "name": kind,
                     "position": [dx, r2(wy - gy), dz], "rotation": [0, face + turn, 0]})
        heads.append([wx, wy + 1.68, wz])
    for i, p in enumerate(g.get("props", [])):
        kind, dx, dz = p[0], p[1], p[2]
        wx, wz = world(dx, dz)
        wy = ground.at(wx, wz)
        for o in prop(kind, kind.capitalize() + ("" if i == 0 else str(i)), pal):
            pos = o.get("position", [0, 0, 0])
            o["position"] = [dx, r2(pos[1] + wy - gy), dz]
            if len(p) > 3: o["rotation"] = [0, p[3], 0]
            kids.append(o)
            parts = o.get("children", [o])
            for part in parts:
                sc = part.get("scale", [1, 1, 1])
                off = part["position"] if part is not o else [0, 0, 0]
                r = max(sc[0], sc[2]) * 0.75 + math.hypot(off[0], off[2]) + 0.3
                py = wy + part["position"][1] + (pos[1] if part is not o else 0)
                solids.append(([wx, py, wz], [r, sc[1] * 0.5 + 0.2, r]))
    obj = {"name": g["name"], "position": [r2(gx), r2(gy), r2(gz)],
           "rotation": [0, r2(v["yaw"] + bearing), 0], "children": kids}
    return obj, heads, solids


def level(n, entry, env):
    ground = Ground(env)
    pal = PALETTE[env]
    v = entry["vantage"]
    tower, start = vantage(env, v["x"], v["z"], v["height"], v["yaw"], ground)
    children = [start, tower]
    counts = {}
    sight = Sight(env, ground)
    eye = [start["position"][0], start["position"][1] + 1.6, start["position"][2]]
    names = [g["name"] for g in entry["groups"]]
    if len(set(names)) != len(names) or {"Lookout", "PlayerStart"} & set(names):
        # Paths inside the level (a soldier's parts) start at the group's name.
        raise SystemExit("level %d: group names must differ from each other and from Lookout, PlayerStart" % n)
    for g in entry["groups"]:
        # The smallest turn off the table's bearing that shows every character's head.
        for nudge in [0] + [s * k for k in range(1, 16) for s in (1, -1)]:
            placed = place(g, v, ground, g["bearing"] + nudge, pal)
            if all(sight.clear(eye, head) for head in placed[1]):
                break
        else:
            raise SystemExit("level %d: no clear view of %s" % (n, g["name"]))
        if nudge:
            print("level %d: %s turned %+d degrees for a clear view" % (n, g["name"], nudge))
        obj, heads, solids = placed
        children.append(obj)
        sight.boxes += solids
        for m in g.get("people", []):
            counts[m[0]] = counts.get(m[0], 0) + 1
    herd = living(n, entry, children, ground)
    children += look(n, env, ground, sight, eye, v["yaw"], entry, children)
    children += herd
    targets = []
    for kind, count in entry["targets"]:
        if counts.get(kind, 0) < count:
            raise SystemExit("level %d asks for %d %s and has %d" % (n, count, kind, counts.get(kind, 0)))
        targets.append({"targetName": kind, "targetCount": count, "targetSprite": SPRITES[kind]})
    components = [{"type": "CampaignLevel", "number": n, "setup": {
        "Playerpos": "PlayerStart", "noOtherKills": entry.get("noOtherKills", False), "targets": targets}}]
    components += wind(entry)
    components.append(navmesh_surface(children, env))
    return {"name": "Level%d" % n, "active": False, "components": components, "children": children}


def navmesh_surface(children, env):
    """The walkable ground the level's characters find paths on: the tower and every
    group, with room round them (baked ahead by tools/bake-navmesh.sh). On the
    volcano's flanks a cell's neighbours differ by more than the usual step, which
    would read as ledges all over the slope: those levels step higher."""
    xs, zs = [], []
    for c in children:
        p = c.get("position")
        if p and c.get("name") not in ("Scenery", "Life"):
            xs.append(p[0])
            zs.append(p[2])
    lo_x, hi_x, lo_z, hi_z = min(xs) - 40, max(xs) + 40, min(zs) - 40, max(zs) + 40
    return {"type": "NavMeshSurface", "center": [r2((lo_x + hi_x) / 2), 0, r2((lo_z + hi_z) / 2)],
            "size": [r2(hi_x - lo_x), 60, r2(hi_z - lo_z)], "cellSize": 0.5, "cellHeight": 0.1,
            "detailSampleDistance": 3, "detailSampleMaxError": 0.1, "agentRadius": 0.4,
            **({"agentClimb": 0.85} if env == "Volcanic" else {})}


CIVILIAN_KINDS = ["templates/civilians/Villager", "templates/civilians/Farmer", "templates/civilians/Trader"]


def living(n, entry, children, ground):
    """The level's life: civilians of three kinds walking short lanes behind
    their spot and running for a refuge after the first shot, soldiers on
    rounds (entry "patrol": group names), a runner making for an escape zone
    (entry "escape"), a vehicle driving up to a stopper (entry "road"; with "swap"
    the stopper puts the stopped model in its place) and a herd of animals grazing
    off to one side (entry "wildlife").
    Entry "lanes": false keeps the civilians standing until the first shot."""
    groups = {c["name"]: c for c in children if c.get("children") and c["name"] != "Lookout"}
    herd = []  # placed after the scenery, which need not keep clear of grazing animals

    def local_point(g, dx, dz):
        b = math.radians(g["rotation"][1])
        wx = g["position"][0] + dx * math.cos(b) + dz * math.sin(b)
        wz = g["position"][2] - dx * math.sin(b) + dz * math.cos(b)
        return [r2(dx), r2(ground.at(wx, wz) - g["position"][1]), r2(dz)]

    civilians = 0
    for g in groups.values():
        name, people = g["name"], [k for k in g["children"] if str(k.get("template", "")).startswith("templates/civilians")]
        for j, c in enumerate(people):
            c["template"] = CIVILIAN_KINDS[civilians % 3]
            c["name"] = c["template"].rsplit("/", 1)[1]
            civilians += 1
            dx, dz = c["position"][0], c["position"][2]
            c["components"] = [{"type": "NavController", "target": name + "/Refuge"}]
            if not entry.get("lanes", True):
                continue  # they stand where they are until the shooting starts
            lane = {"name": "Lane%d" % j, "children": [
                {"name": "P%d" % i, "position": local_point(g, dx + ox, dz + oz)}
                for i, (ox, oz) in enumerate([(0, 2), (2.5, 5), (-2.5, 5)])]}
            g["children"].append(lane)
            c["components"].insert(0, {"type": "PatrolBehavior", "enabled": True,
                                       "walkPoints": ["%s/Lane%d/P%d" % (name, j, i) for i in range(3)]})
        if people:
            g["children"].append({"name": "Refuge", "position": local_point(g, 0, 70)})
    for gname in entry.get("patrol", []):
        g = groups[gname]
        for j, c in enumerate(k for k in list(g["children"]) if str(k.get("template", "")).startswith("templates/soldiers")):
            if c["template"].endswith("Sniper"):
                continue
            dx, dz = c["position"][0], c["position"][2]
            # A soldier turns for the next point 4 units before he reaches one: points
            # 20 apart make a round of about 12 walked units each way.
            g["children"].append({"name": "Round%d" % j, "children": [
                {"name": "P%d" % i, "position": local_point(g, dx + ox, dz)} for i, ox in enumerate([-10, 10])]})
            c["components"] = [{"type": "EnemyAI", "wayPoint": "%s/Round%d" % (gname, j)}]
    if "escape" in entry:
        e = entry["escape"]
        g = groups[e["group"]]
        runner = next(k for k in g["children"] if k.get("name") == e["runner"])
        runner["components"] = [{"type": "EnemyAI", "attacker": False, "fleePoint": e["group"] + "/Escape",
                                 "runSpeed": e.get("runSpeed", 4.5)}]
        g["children"].append({"template": "templates/props/EscapeZone", "name": "Escape",
                              "position": local_point(g, e["at"][0], e["at"][1])})
    if "wildlife" in entry:
        # A herd made two at a time at the first of four points off to one side,
        # grazing round all four.
        w = entry["wildlife"]
        v = entry["vantage"]
        b = math.radians(v["yaw"] + w["bearing"])
        cx, cz = v["x"] + math.sin(b) * w["range"], v["z"] + math.cos(b) * w["range"]
        pts = [{"name": "G%d" % i, "position": [r2(cx + ox), r2(ground.at(cx + ox, cz + oz)), r2(cz + oz)]}
               for i, (ox, oz) in enumerate([(-12, -8), (12, -10), (14, 10), (-10, 12)])]
        herd.append({"name": "Wildlife", "components": [{
            "type": "GeneratePoints", "objId": "wildlife", "maxObsAtATime": 2, "TotalObjectGen": 4,
            "generateObjects": ["templates/beasts/" + k for k in w["kinds"]], "walkSpeed": 1.4,
            "parent": "Wildlife",
            "objectRoot": [{"generatePoint": "Wildlife/Grass/G0",
                            "walkPoints": [{"points": ["Wildlife/Grass/G%d" % i for i in range(4)]}]}]}],
            "children": [{"name": "Grass", "children": pts}]})
    if "road" in entry:
        r = entry["road"]
        g = groups[r["group"]]
        dz, stop = r["dz"], r["stopAt"]
        g["children"].append({"name": "Road", "children": [
            {"name": "P0", "position": local_point(g, stop + 40, dz)}]})
        start = local_point(g, r["from"], dz)
        start[1] = r2(start[1] + 0.1)
        g["children"].append({"template": "templates/civilians/Jeep", "name": "Jeep", "position": start,
                              "rotation": [0, 90, 0],
                              "components": [{"type": "CivilianAI", "waypoint": r["group"] + "/Road"}]})
        stopper = {"template": "templates/props/JeepStopper", "name": "Stopper",
                   "position": local_point(g, stop, dz), "rotation": [0, 90, 0]}
        if r.get("swap"):
            # The stopper swaps the jeep for its stopped model, parked out of sight
            # until then.
            g["children"].append({"template": "templates/civilians/JeepStopped", "name": "JeepStopped",
                                  "active": False, "position": local_point(g, stop, dz)})
            stopper["components"] = [{"type": "JeepStopper", "replaceOnStop": True,
                                      "ReplacementModel": r["group"] + "/JeepStopped"}]
        g["children"].append(stopper)
    return herd


def wind(entry):
    """A level's own wind (x, y, z: an acceleration of the bullets, units/s2), when it has one."""
    return [{"type": "LevelWind", "WindSpeed": entry["wind"]}] if "wind" in entry else []


def heads_and_spots(children):
    """Head points of the characters in a level's groups, and (x, z, r) spots round
    the groups and the tower that scenery keeps clear of."""
    chars = set(TEMPLATES.values())
    heads, spots = [], []
    def walk(o, base, yaw):
        p = o.get("position", [0, 0, 0])
        r = math.radians(yaw)
        w = [base[0] + p[0] * math.cos(r) + p[2] * math.sin(r), base[1] + p[1],
             base[2] - p[0] * math.sin(r) + p[2] * math.cos(r)]
        if o.get("template") in chars or str(o.get("template", "")).startswith(("templates/soldiers", "templates/civilians")):
            heads.append([w[0], w[1] + 1.68, w[2]])
        for c in o.get("children", []):
            walk(c, w, yaw + o.get("rotation", [0, 0, 0])[1])
    for c in children:
        if c.get("name") in ("Scenery", "Life"):
            continue
        walk(c, [0, 0, 0], 0)
        p = c.get("position")
        if p and c.get("name") != "PlayerStart":
            spots.append((p[0], p[2], 14.0 if c.get("children") else 6.0))
    for h in heads:
        spots.append((h[0], h[2], 5.0))
    return heads, spots


def look(n, env, ground, sight, eye, yaw, entry, children):
    """The level's scenery and its signs of life, seeded by its number."""
    rng = random.Random(n * 7919)
    heads, spots = heads_and_spots(children)
    spots.append((eye[0], eye[2], 10.0))
    scen = levellook.scenery(env, rng, ground, sight, eye, yaw, heads, spots, count=entry.get("scenery", 16))
    # Life just beyond the middle group, where the start view looks.
    groups = [c for c in children if c.get("children") and c.get("name") not in ("Lookout",)]
    g = sorted(groups, key=lambda c: math.hypot(c["position"][0] - eye[0], c["position"][2] - eye[2]))[len(groups) // 2]
    gx, gz = g["position"][0], g["position"][2]
    d = math.hypot(gx - eye[0], gz - eye[2]) or 1
    side = rng.choice([-1, 1]) * 9
    at = (gx + (gx - eye[0]) / d * 16 + (gz - eye[2]) / d * side, gz + (gz - eye[2]) / d * 16 - (gx - eye[0]) / d * side)
    return [{"name": "Scenery", "children": scen}, {"name": "Life", "children": levellook.life(env, rng, at, ground)}]


def hand_made(n, env):
    """Levels 1 to 3 are written by hand: only their Scenery and Life lines are ours.
    Returns the file's new text."""
    path = os.path.join(ASSETS, "levels/Level%d.json" % n)
    text = open(path).read()
    lines = [l for l in text.split("\n") if not l.startswith(('    {"name": "Scenery"', '    {"name": "Life"'))]
    text = "\n".join(lines)
    end = text.rstrip().rindex("]")
    text = text[:end].rstrip().rstrip(",") + "\n  " + text[end:].lstrip()
    data = json.loads(text)
    ground = Ground(env)
    sight = Sight(env, ground)
    start = next(c for c in data["children"] if c["name"] == "PlayerStart")
    eye = [start["position"][0], start["position"][1] + 1.6, start["position"][2]]
    yaw = start.get("rotation", [0, 0, 0])[1]
    extra = look(n, env, ground, sight, eye, yaw, {}, data["children"])
    end = text.rstrip().rindex("]")
    before = text[:end].rstrip()
    return before + ",\n" + ",\n".join("    " + json.dumps(o) for o in extra) + "\n  " + text[end:].lstrip()


def restyle_environments(check, stale):
    for env in HEIGHTMAPS:
        path = os.path.join(ASSETS, "templates/environments", env + ".json")
        old = open(path).read()
        text = compact(levellook.restyle(json.loads(old), env)) + "\n"
        if old != text:
            stale.append(path)
            if not check:
                open(path, "w").write(text)


def mode_grounds(check, stale):
    """The hunting and survival maps (templates/maps), from the gameplay scene's own
    spawn and flee points."""
    scene = json.load(open(os.path.join(ASSETS, "scenes/GameplayScene.json")))
    objs = {o.get("name"): o for o in scene["objects"]}
    def find(o, path):
        for name in path:
            o = next(c for c in o.get("children", []) if c.get("name") == name)
        return o
    surv = find(objs["Survival"], ["Spawner", "Points"])
    marks = {"Survival": [(p["position"][0], p["position"][2]) for p in surv["children"]],
             "Hunting": [(c["position"][0], c["position"][2]) for c in find(objs["Hunting"], ["Spawner", "Herd"])["children"]]}
    flee = find(objs["Survival"], ["Spawner", "FleePoint"])["position"]
    for mode, env in (("Hunting", "African"), ("Survival", "DesertNight")):
        ground = Ground(env)
        sight = Sight(env, ground)
        eye = [0, 7.6, 0]
        tpl = levellook.mode_ground(mode, env, PALETTE[env], ground, sight, eye, marks[mode], (flee[0], flee[2]))
        path = os.path.join(ASSETS, "templates/maps/%sGround.json" % mode)
        text = compact(tpl) + "\n"
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "w").write(text)


def compact(obj, indent=0):
    """JSON with one line per scene object's leaf parts, readable and short."""
    pad = "  " * indent
    if isinstance(obj, dict) and ("children" in obj or "components" in obj and indent < 3):
        lines = []
        for k, v in obj.items():
            if k == "children":
                inner = ",\n".join(compact(c, indent + 2) for c in v)
                lines.append(pad + '  "children": [\n' + inner + "\n" + pad + "  ]")
            else:
                lines.append(pad + "  " + json.dumps(k) + ": " + json.dumps(v))
        return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    return pad + json.dumps(obj)


def environments():
    scene = json.load(open(os.path.join(ASSETS, "scenes/GameplayScene.json")))
    def walk(o):
        for c in o.get("components", []):
            if "levelEnvironment" in c:
                return {e["level"]: e["environmentNum"] for e in c["levelEnvironment"]}
        for ch in o.get("children", []):
            r = walk(ch)
            if r: return r
    for o in scene if isinstance(scene, list) else scene.get("objects", scene.get("children", [])):
        r = walk(o)
        if r: return r
    raise SystemExit("no levelEnvironment in the gameplay scene")


def main():
    check = "--check" in sys.argv
    table = json.load(open(os.path.join(ROOT, "tools/levels.json")))
    envs = environments()
    stale = []
    restyle_environments(check, stale)
    mode_grounds(check, stale)
    for n in (1, 2, 3):
        path = os.path.join(ASSETS, "levels/Level%d.json" % n)
        text = hand_made(n, envs[n])
        if open(path).read() != text:
            stale.append(path)
            if not check:
                open(path, "w").write(text)
    for key, entry in sorted(table.items(), key=lambda kv: int(kv[0])):
        n = int(key)
        text = compact(level(n, entry, envs[n])) + "\n"
        path = os.path.join(ASSETS, "levels/Level%d.json" % n)
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not check:
                open(path, "w").write(text)
    # The briefing stories, one per level, after the first three.
    bpath = os.path.join(ASSETS, "templates/hud/Briefing.json")
    btext = open(bpath).read()
    brief = json.loads(btext)
    typing = next(c for c in brief["components"] if c["type"] == "MissionTextTyping")
    stories = typing["story"][:3] + [table[str(n)]["story"] for n in range(4, 4 + len(table))]
    if typing["story"] != stories:
        stale.append(bpath)
        if not check:
            start = btext.index('"story": [')
            end = btext.index("]", start) + 1
            body = ",\n".join("        " + json.dumps(s) for s in stories)
            btext = btext[:start] + '"story": [\n' + body + "\n      ]" + btext[end:]
            open(bpath, "w").write(btext)
    if check and stale:
        print("out of date (run tools/levelgen.py):\n  " + "\n  ".join(stale))
        return 1
    print(("up to date" if check else "wrote %d files" % len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
