"""The look of the levels: scenery models built from the engine's low-poly shapes,
a palette per environment, a sign of life in every level (smoke, birds, fire) and
the restyling of the environments' own props. Used by tools/levelgen.py.

Everything here is decoration the player sees, never gameplay: scenery keeps out
of every line of sight from the tower to a character, and from the groups."""
import math, random

HIT = {"type": "Hit_Normal", "ParticleHit": "templates/fx/DustPuff", "ParticleSticky": False,
       "ParticleLifeTime": 1.5, "DecayFX": "templates/fx/BulletHoles", "HasAction": False,
       "Sounds": ["sounds/hits/dirt_0.json", "sounds/hits/dirt_1.json", "sounds/hits/dirt_2.json"]}

# Colours of the living and the lifeless things of each environment.
NATURE = {
    "Desert": {"trunk": [0.45, 0.36, 0.24], "leaf": [0.3, 0.5, 0.26], "rock": [0.7, 0.55, 0.38],
               "bush": [0.52, 0.46, 0.28], "smoke": [0.75, 0.72, 0.68], "bird": [0.15, 0.12, 0.1]},
    "DesertNight": {"trunk": [0.36, 0.3, 0.22], "leaf": [0.24, 0.4, 0.24], "rock": [0.5, 0.46, 0.42],
                    "bush": [0.38, 0.36, 0.26], "smoke": [0.5, 0.52, 0.6], "bird": [0.1, 0.1, 0.12]},
    "Tropical": {"trunk": [0.5, 0.36, 0.22], "leaf": [0.16, 0.52, 0.2], "rock": [0.46, 0.44, 0.38],
                 "bush": [0.13, 0.42, 0.16], "smoke": [0.82, 0.84, 0.82], "bird": [0.9, 0.9, 0.86]},
    "Volcanic": {"trunk": [0.16, 0.13, 0.12], "leaf": [0.22, 0.2, 0.16], "rock": [0.14, 0.12, 0.12],
                 "bush": [0.26, 0.22, 0.18], "smoke": [0.3, 0.27, 0.26], "bird": [0.08, 0.07, 0.07]},
    "African": {"trunk": [0.35, 0.25, 0.16], "leaf": [0.36, 0.44, 0.16], "rock": [0.6, 0.46, 0.32],
                "bush": [0.55, 0.5, 0.24], "smoke": [0.8, 0.76, 0.7], "bird": [0.12, 0.1, 0.08]},
}


def r2(v):
    return round(v, 2)


def part(name, mesh, pos, scale, color, rot=None, solid=False, lit=True, **shape):
    mr = {"type": "MeshRenderer", "mesh": mesh}
    mr.update(shape)
    mr["material"] = {"color": color} if lit else {"color": color, "lit": False}
    comps = [mr]
    if solid:
        comps += [{"type": "BoxCollider"}, HIT]
    o = {"name": name, "position": [r2(p) for p in pos], "scale": [r2(s) for s in scale], "components": comps}
    if rot:
        o["rotation"] = [r2(a) for a in rot]
    return o


def shadow(radius):
    return {"type": "BlobShadow", "radius": r2(radius)}


# ---- models -------------------------------------------------------------------------

def palm(name, rng, c, h=None):
    h = h or rng.uniform(7, 11)
    kids = [part("Trunk", "Cone", [0, h / 2, 0], [0.7, h / 2, 0.7], c["trunk"], solid=True, slices=7, taper=0.55)]
    for i in range(6):
        a = i * 60 + rng.uniform(-10, 10)
        rad = math.radians(a)
        kids.append(part("Leaf%d" % i, "Wedge", [math.cos(rad) * 1.7, h + 0.1, -math.sin(rad) * 1.7],
                         [3.6, 0.3, 1.0], c["leaf"], [0, a, rng.uniform(12, 22)]))
    return {"name": name, "components": [shadow(2.2)], "children": kids}


def broadleaf(name, rng, c):
    h = rng.uniform(4, 6)
    kids = [part("Trunk", "Cone", [0, h / 2, 0], [0.6, h / 2, 0.6], c["trunk"], solid=True, slices=6, taper=0.6)]
    for i, (dx, dy, s) in enumerate([(0, h + 1.2, 4.5), (1.2, h + 0.4, 3.2), (-1.0, h + 0.2, 3.0)]):
        kids.append(part("Crown%d" % i, "Rock", [dx, dy, rng.uniform(-0.8, 0.8)], [s, s * 0.8, s], c["leaf"],
                         seed=rng.randint(1, 99), roughness=0.25))
    return {"name": name, "components": [shadow(2.6)], "children": kids}


def acacia(name, rng, c):
    h = rng.uniform(4, 5.5)
    w = rng.uniform(7, 10)
    kids = [part("Trunk", "Cone", [0, h / 2, 0], [0.5, h / 2, 0.5], c["trunk"], solid=True, slices=6, taper=0.5),
            part("Canopy", "Dome", [0, h - 0.2, 0], [w, 1.8, w * 0.8], c["leaf"], slices=9)]
    return {"name": name, "components": [shadow(w * 0.4)], "children": kids}


def cactus(name, rng, c):
    h = rng.uniform(2.2, 3.4)
    kids = [part("Stem", "Capsule", [0, h, 0], [0.8, h, 0.8], c["leaf"], solid=True, slices=7)]
    for side, name2 in ((-1, "ArmLeft"), (1, "ArmRight")):
        if rng.random() < 0.8:
            kids.append(part(name2, "Capsule", [side * 0.85, h * rng.uniform(0.9, 1.3), 0], [0.45, 0.8, 0.45],
                             c["leaf"], slices=6))
    return {"name": name, "components": [shadow(0.9)], "children": kids}


def dead_tree(name, rng, c):
    h = rng.uniform(4, 7)
    kids = [part("Trunk", "Cone", [0, h / 2, 0], [0.6, h / 2, 0.6], c["trunk"], solid=True, slices=5, taper=0.25)]
    for i in range(2):
        kids.append(part("Branch%d" % i, "Cone", [(i * 2 - 1) * 0.7, h * 0.65, 0], [0.25, 1.4, 0.25], c["trunk"],
                         [0, rng.uniform(0, 360), (i * 2 - 1) * -35], slices=4, taper=0.2))
    return {"name": name, "components": [shadow(1.0)], "children": kids}


def rock(name, rng, c, size=None):
    s = size or rng.uniform(1.2, 3.5)
    return {"name": name, "components": [shadow(s * 0.6)], "children": [
        part("Stone", "Rock", [0, s * 0.3, 0], [s * rng.uniform(1, 1.5), s * 0.8, s], c["rock"],
             [0, rng.uniform(0, 360), 0], solid=True, seed=rng.randint(1, 999), roughness=0.45)]}


def bush(name, rng, c):
    s = rng.uniform(1.2, 2.2)
    return {"name": name, "children": [
        part("Leaves", "Rock", [0, s * 0.3, 0], [s * 1.3, s * 0.8, s * 1.1], c["bush"], seed=rng.randint(1, 999),
             roughness=0.3)]}


def mound(name, rng, c):
    h = rng.uniform(1.6, 2.8)
    return {"name": name, "components": [shadow(1.0)], "children": [
        part("Spire", "Cone", [0, h, 0], [1.6, h, 1.6], c["rock"], solid=True, slices=7, taper=0.3)]}


SCENERY = {
    "Desert": [(cactus, 4), (rock, 3), (bush, 2), (dead_tree, 1)],
    "DesertNight": [(cactus, 4), (rock, 3), (bush, 2)],
    "Tropical": [(palm, 4), (broadleaf, 3), (bush, 3), (rock, 1)],
    "Volcanic": [(rock, 4), (dead_tree, 3), (bush, 1)],
    "African": [(acacia, 4), (mound, 2), (bush, 2), (rock, 2)],
}
REACH = {palm: 2.5, broadleaf: 3.5, acacia: 5.0, cactus: 1.2, dead_tree: 1.5, rock: 2.5, bush: 1.8, mound: 1.2}
HEIGHT = {palm: 11.5, broadleaf: 8, acacia: 7.5, cactus: 4.5, dead_tree: 7, rock: 3, bush: 2, mound: 5.6}


def building(kind, name, pal):
    """Huts, tents and parked vehicles of a group, local to it."""
    def box(n, pos, scale, color, rot=None, solid=True, mesh="Box"):
        return part(n, mesh, pos, scale, color, rot, solid=solid)
    dark = [0.12, 0.1, 0.08]
    if kind == "hut":
        return {"name": name, "components": [shadow(3.4)], "children": [
            box("Walls", [0, 1.4, 0], [5, 2.8, 4], pal["wall"]),
            box("Roof", [0, 3.6, 0], [5.8, 1.6, 4.8], pal["roof"], mesh="Wedge"),
            box("Door", [0, 1.0, -2.02], [1.1, 2.0, 0.05], dark, solid=False),
            box("Window", [1.6, 1.7, -2.02], [0.8, 0.6, 0.05], dark, solid=False)]}
    if kind == "tent":
        return {"name": name, "components": [shadow(2.6)], "children": [
            box("Roof", [0, 1.1, 0], [3.4, 2.2, 4.5], pal["roof"], mesh="Wedge"),
            box("Flap", [0, 0.7, -2.27], [0.9, 1.3, 0.04], dark, solid=False)]}
    if kind in ("truck", "jeep"):
        big = kind == "truck"
        L, W = (6.5, 2.4) if big else (3.8, 1.8)
        body = [0.33, 0.36, 0.24]
        kids = [box("Chassis", [0, 0.9, 0], [W, 0.6, L], body),
                box("Cab", [0, 1.8, L * 0.3], [W, 1.3, L * 0.28], body),
                box("Glass", [0, 2.0, L * 0.3 + L * 0.14 + 0.01], [W * 0.85, 0.6, 0.04], dark, solid=False)]
        if big:
            kids.append(box("Canvas", [0, 2.3, -L * 0.18], [W * 1.02, 1.6, L * 0.6], pal["roof"], mesh="Wedge"))
        for i, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
            kids.append(part("Wheel%d" % i, "Cylinder", [sx * W / 2, 0.5, sz * L * 0.32], [1.0, 0.15, 1.0], dark,
                             [0, 0, 90], slices=10))
        return {"name": name, "components": [shadow(L * 0.55)], "children": kids}
    return None


# ---- life ---------------------------------------------------------------------------

def smoke(name, pos, color, dark=False):
    """A column of smoke drifting up, without end."""
    return {"name": name, "position": [r2(p) for p in pos], "rotation": [-90, 0, 0], "components": [{
        "type": "ParticleSystem", "burstCount": 4, "rate": 5, "lifetime": 7, "speed": 1.6, "spreadAngle": 12,
        "startSize": 1.2 if not dark else 3, "endSize": 5.5 if not dark else 14, "startColor": color + [0.55],
        "endColor": color + [0], "gravity": -0.25, "drag": 0.15, "randomness": 0.4, "maxParticles": 50,
        "playOnAwake": True}]}


def fire(name, pos):
    """A camp fire: a flicker of flame on a ring of stones, and its smoke."""
    return {"name": name, "position": [r2(p) for p in pos], "components": [shadow(1.4)], "children": [
        part("Stones", "Cylinder", [0, 0.1, 0], [1.4, 0.1, 1.4], [0.25, 0.23, 0.22], slices=8),
        {"name": "Flames", "position": [0, 0.2, 0], "rotation": [-90, 0, 0], "components": [{
            "type": "ParticleSystem", "burstCount": 4, "rate": 14, "lifetime": 0.7, "speed": 1.4,
            "spreadAngle": 20, "startSize": 0.9, "endSize": 0.2, "startColor": [1.0, 0.62, 0.18, 0.95],
            "endColor": [1.0, 0.2, 0.05, 0], "gravity": -1, "randomness": 0.5, "maxParticles": 20,
            "additive": True, "playOnAwake": True}]},
        smoke("Smoke", [0, 1.2, 0], [0.42, 0.42, 0.45])]}


def birds(name, pos, rng, color, count=3):
    """Birds circling high over a spot, for ever."""
    kids = []
    for i in range(count):
        r = rng.uniform(9, 18)
        a = 360.0 * i / count + rng.uniform(-20, 20)
        rad = math.radians(a)
        wing = rng.uniform(-12, 12)
        kids.append({"name": "Bird%d" % i, "position": [r2(math.sin(rad) * r), r2(rng.uniform(-3, 3)), r2(math.cos(rad) * r)],
                     "rotation": [0, r2(a + 90), 0], "scale": [1.6, 1.6, 1.6], "children": [
            part("Body", "Cone", [0, 0, 0], [0.18, 0.35, 0.18], color, [90, 0, 0], slices=4, taper=0.3),
            part("WingLeft", "Wedge", [-0.6, 0.05, 0], [1.1, 0.08, 0.45], color, [0, 0, 18 + wing]),
            part("WingRight", "Wedge", [0.6, 0.05, 0], [1.1, 0.08, 0.45], color, [0, 0, -18 - wing])]})
    turn = rng.choice([-1, 1]) * rng.uniform(0.25, 0.4)
    return {"name": name, "position": [r2(p) for p in pos],
            "components": [{"type": "AS_rotation", "Speed": [0, r2(turn), 0]}], "children": kids}


def life(env, rng, at, ground):
    """The signs of life of a level, round the spot `at` (x, z) in clear view."""
    x, z = at
    y = ground.at(x, z)
    c = NATURE[env]
    if env == "Volcanic":
        return [smoke("VentSmoke", [x, y, z], c["smoke"], dark=True),
                smoke("VentSmoke2", [x + 25, ground.at(x + 25, z + 10), z + 10], c["smoke"], dark=True)]
    if env == "DesertNight":
        return [fire("CampFire", [x, y, z])]
    out = [birds("Birds", [x, y + rng.uniform(28, 40), z], rng, c["bird"])]
    if env in ("Desert", "African"):
        out.append(fire("CampFire", [x, y, z]))
    else:
        out.append(smoke("Smoke", [x, y + 0.5, z], c["smoke"]))
    return out


# ---- placing ------------------------------------------------------------------------

def scenery(env, rng, ground, sight, eye, yaw, heads, avoid, count=16):
    """Trees, rocks and bushes scattered over what the tower sees. Each keeps out of
    the lines of sight to `heads` and `avoid` radius round each (x, z, r) spot."""
    kinds = [k for k, w in SCENERY[env] for _ in range(w)]
    # Nor in front of the start view: the line along the heading, and the ground
    # under every character (the scope looks there first).
    ahead = math.radians(yaw)
    views = [[eye[0] + math.sin(ahead) * d, eye[1] - 4, eye[2] + math.cos(ahead) * d] for d in (120, 250)]
    views += [[h[0], h[1] - 1.5, h[2]] for h in heads]
    c = NATURE[env]
    out, tries = [], 0
    while len(out) < count and tries < count * 30:
        tries += 1
        kind = rng.choice(kinds)
        bearing = yaw + rng.uniform(-65, 65)
        dist = rng.uniform(35, 260)
        b = math.radians(bearing)
        x, z = eye[0] + math.sin(b) * dist, eye[2] + math.cos(b) * dist
        reach = REACH[kind]
        if any(math.hypot(x - ax, z - az) < ar + reach for ax, az, ar in avoid):
            continue
        gy = ground.at(x, z)
        h = HEIGHT[kind]
        box = ([x, gy + h / 2, z], [reach + 0.3, h / 2 + 0.3, reach + 0.3])
        if not all(sight.clear_of(eye, head, box) for head in heads + views):
            continue
        o = kind("%s%d" % (kind.__name__.capitalize().replace("_", ""), len(out)), rng, c)
        o["position"] = [r2(x), r2(gy - 0.05), r2(z)]
        o["rotation"] = [0, r2(rng.uniform(0, 360)), 0]
        out.append(o)
        avoid.append((x, z, reach))
    return out


# ---- the environments' own props ----------------------------------------------------

AMBIENCE = {"Desert": "desert", "DesertNight": "desert_night", "Tropical": "jungle", "Volcanic": "lava",
            "African": "savanna"}


def ambience(tpl, env):
    """The environment's sound bed: a synthesized loop heard everywhere in the level."""
    tpl["children"] = [c for c in tpl["children"] if c["name"] != "Ambience"]
    tpl["children"].append({"name": "Ambience", "components": [{
        "type": "AudioSource", "clip": "sounds/ambient/%s.json" % AMBIENCE[env], "volume": 0.45,
        "spatialBlend": 0, "loop": True, "playOnAwake": True}]})


def restyle(tpl, env):
    """The environment's props in the low-poly shapes: lumpy rocks and bushes, tapered
    trunks, dome canopies, rounded cacti; fewer facets on round things. Same places,
    same sizes, so the lines of sight stay as they were. Running it again changes
    nothing."""
    def mesh(o):
        return next((c for c in o.get("components", []) if c["type"] == "MeshRenderer"), None)

    def walk(o, seed):
        m = mesh(o)
        name = o["name"].rstrip("0123456789")
        if m:
            if name in ("Rock", "Bush"):
                m["mesh"], m["seed"], m["roughness"] = "Rock", seed, 0.45 if name == "Rock" else 0.28
                m.pop("slices", None)
            elif name == "Trunk" and m["mesh"] in ("Cylinder", "Cone"):
                m["mesh"], m["slices"], m["taper"] = "Cone", 7, 0.55
            elif name == "Canopy":
                m["mesh"], m["seed"], m["roughness"] = "Rock", seed, 0.22
            elif name in ("Stem", "ArmLeft", "ArmRight") and m["mesh"] in ("Cylinder", "Capsule"):
                m["mesh"], m["slices"] = "Capsule", 7
            elif name == "TermiteMound":
                m["mesh"], m["slices"], m["taper"] = "Cone", 7, 0.3
            elif name == "Leaf" and m["mesh"] in ("Box", "Wedge"):
                m["mesh"] = "Wedge"
            elif name == "LavaPool":
                m["slices"] = 12
        if name in ("Canopy", "Leaf", "Bush"):
            # Leaves do not stop a bullet: a shot through a crown goes on.
            o["components"] = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        for i, ch in enumerate(o.get("children", [])):
            walk(ch, seed * 7 + i + 1)

    for top in tpl["children"]:
        if top["name"] == "Props":
            for i, p in enumerate(top.get("children", [])):
                walk(p, i + 1)
                if p.get("children") and not any(c["type"] == "BlobShadow" for c in p.get("components", [])):
                    sc = max(ch.get("scale", [1, 1, 1])[0] for ch in p["children"])
                    p.setdefault("components", []).insert(0, shadow(max(0.9, min(sc * 0.45, 4.5))))
    ambience(tpl, env)
    return tpl


# ---- the hunting and survival maps ----------------------------------------------------

def outcrop(name, rng, c):
    """Three low stones together: cover a beast runs round, over which its head shows."""
    kids = []
    for i in range(3):
        s = rng.uniform(1.4, 2.4)
        kids.append(part("Stone%d" % i, "Rock", [rng.uniform(-2, 2), s * 0.25, rng.uniform(-1.5, 1.5)],
                         [s * 1.4, s * 0.6, s], c["rock"], [0, rng.uniform(0, 360), 0], solid=True,
                         seed=rng.randint(1, 999), roughness=0.45))
    return {"name": name, "components": [shadow(2.8)], "children": kids}


def fallen_log(name, rng, c):
    L = rng.uniform(6, 9)
    return {"name": name, "components": [shadow(L * 0.4)], "children": [
        part("Log", "Cylinder", [0, 0.45, 0], [0.9, L / 2, 0.9], c["trunk"], [0, 0, 90], solid=True, slices=7)]}


def ruin(name, rng, pal):
    kids = []
    for i in range(3):
        h = rng.uniform(0.8, 1.5)
        kids.append(part("Wall%d" % i, "Box", [i * 2.6 - 2.6, h / 2, rng.uniform(-0.3, 0.3)], [2.4, h, 0.6],
                         pal["wall"], [0, rng.uniform(-8, 8), 0], solid=True))
    return {"name": name, "components": [shadow(3.5)], "children": kids}


def near_lane(x, z, lanes, width):
    for (ax, az), (bx, bz) in lanes:
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        if math.hypot(ax + dx * t - x, az + dz * t - z) < width:
            return True
    return False


def mode_ground(mode, env, pal, ground, sight, eye, marks, flee):
    """The hunting or survival map laid over the terrain: lanes from where the beasts
    start to the tower stay open; cover lines their sides; scenery and life beyond.
    `marks` are the (x, z) spots beasts start from."""
    rng = random.Random(1 if mode == "Hunting" else 2)
    c = NATURE[env]
    lanes = [((x, z), (eye[0], eye[2])) for x, z in marks] + [((x, z), flee) for x, z in marks[:1]]
    heads = [[x, ground.at(x, z) + 2.5, z] for x, z in marks]
    kids, taken = [], [(eye[0], eye[2], 12.0)] + [(x, z, 6.0) for x, z in marks]
    kinds = [outcrop, fallen_log] if mode == "Hunting" else [outcrop, ruin]
    # Cover beside the lanes, a third and two thirds of the way in.
    for i, (x, z) in enumerate(marks):
        for t, sign in ((0.3, 1), (0.3, -1), (0.55, 1), (0.55, -1), (0.8, 1), (0.8, -1)):
            px, pz = x + (eye[0] - x) * t, z + (eye[2] - z) * t
            dx, dz = eye[0] - x, eye[2] - z
            d = math.hypot(dx, dz) or 1
            side = sign * rng.uniform(9, 13)
            cx, cz = px + dz / d * side, pz - dx / d * side
            if near_lane(cx, cz, lanes, 7) or any(math.hypot(cx - a, cz - b) < r + 4 for a, b, r in taken):
                continue
            box = ([cx, ground.at(cx, cz) + 1, cz], [4.5, 1.3, 4.5])
            if not all(sight.clear_of(eye, h, box) for h in heads):
                continue
            kind = kinds[len(kids) % len(kinds)]
            o = kind("%s%d" % (kind.__name__.capitalize().replace("_", ""), len(kids)), rng, pal if kind is ruin else c)
            o["position"] = [r2(cx), r2(ground.at(cx, cz) - 0.05), r2(cz)]
            o["rotation"] = [0, r2(math.degrees(math.atan2(dx, dz)) + rng.uniform(-20, 20)), 0]
            kids.append(o)
            taken.append((cx, cz, 5.0))
    cover = {"name": "Cover", "children": kids}
    # Scenery round about, off the lanes.
    taken += [(x, z, 7.0) for (a, b) in lanes for x, z in
              [(a[0] + (b[0] - a[0]) * k / 10, a[1] + (b[1] - a[1]) * k / 10) for k in range(11)]]
    scen = scenery(env, rng, ground, sight, eye, 0, heads, taken, count=22)
    if mode == "Hunting":
        wx, wz = 38, 62
        lifes = [{"name": "WaterHole", "position": [wx, r2(ground.at(wx, wz) + 0.06), wz], "children": [
                     part("Water", "Cylinder", [0, 0, 0], [14, 0.02, 9], [0.25, 0.42, 0.5], slices=14),
                     part("Mud", "Cylinder", [0, -0.02, 0], [17, 0.02, 11.5], [0.4, 0.33, 0.22], slices=14)]},
                 birds("Birds", [wx, ground.at(wx, wz) + 30, wz], rng, c["bird"], count=4)]
    else:
        fx, fz = -14, 30
        lifes = [fire("CampFire", [fx, ground.at(fx, fz), fz]),
                 building("jeep", "Wreck", pal)]
        lifes[1]["position"] = [-18, r2(ground.at(-18, 34) - 0.1), 34]
        lifes[1]["rotation"] = [0, 62, 8]
    xs = [x for x, z in marks] + [eye[0], flee[0]]
    zs = [z for x, z in marks] + [eye[2], flee[1]]
    surface = {"type": "NavMeshSurface", "center": [r2((min(xs) + max(xs)) / 2), 0, r2((min(zs) + max(zs)) / 2)],
               "size": [r2(max(xs) - min(xs) + 80), 60, r2(max(zs) - min(zs) + 80)], "cellSize": 0.5,
               "cellHeight": 0.1, "detailSampleDistance": 3, "detailSampleMaxError": 0.1, "agentRadius": 0.6}
    return {"name": mode + "Ground", "components": [surface], "children": [cover, {"name": "Scenery", "children": scen},
                                                 {"name": "Life", "children": lifes}]}
