#!/usr/bin/env python3
"""Key-framed motions and dead bodies for the soldiers and dinosaurs.

The character templates (assets/templates/soldiers, dinos) are flat: every part
is a direct child of the character, placed and scaled where it stands. This
tool reads each template's rest pose and writes, for each kind:

  assets/animations/characters/<Kind>/<State>.json  one clip per state
  assets/animators/characters/<Kind>.json            the state machine
  assets/templates/dead/<Kind>Dead.json              the corpse's parts (its
                                                     other fields are kept)

A motion turns joints (hips, knees of the legs, waist, neck, shoulders, jaw,
tail) about pivots worked out from the parts, and each part follows the chain
of joints it hangs on, so a leg swings about its hip and the head turns with
the neck although the parts have no parents of their own. The colliders and
hit receivers are on the parts, so the hit zones move with them.

The machine: "movementX" 0 stands (Idle), 1 walks (Walk), the bool "IsRun"
runs (Run), more than 2.5 flinches (flinch); the states "attack" (soldiers aim
and fire, beasts bite) and "Attack" (the beast brain's bite) are jumped to by
the brains and return to Idle when played.

Run after changing a character template:  python3 tools/charanim.py
(--check only reports the files that are out of date; a test runs it.)
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SOLDIERS = ["Guard", "Officer", "Sniper", "SoldierA", "SoldierB"]
DINOS = ["Raptor", "TRex", "Triceratops"]
HEADGEAR = {"Cap", "CapBand", "Visor", "Hat", "Brim", "Helmet", "HelmetRim", "Beret", "Hood"}

# ---------------------------------------------------------------- rotations
# Quaternions (x, y, z, w); Euler angles in degrees applied Z, then X, then Y.


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def axis(ax, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (ax[0] * s, ax[1] * s, ax[2] * s, math.cos(h))


def euler(x, y, z):
    return qmul(qmul(axis((0, 1, 0), y), axis((1, 0, 0), x)), axis((0, 0, 1), z))


def rotate(q, v):
    p = qmul(qmul(q, (v[0], v[1], v[2], 0)), (-q[0], -q[1], -q[2], q[3]))
    return p[:3]


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scl(a, k):
    return tuple(x * k for x in a)


# ---------------------------------------------------------------- the rest pose


def load_template(kind, folder):
    with open(os.path.join(ROOT, "templates", folder, kind + ".json")) as f:
        return json.load(f)


def parts_of(tpl):
    out = {}
    for c in tpl.get("children", []):
        if not any(x["type"] == "MeshRenderer" for x in c.get("components", [])):
            continue
        rot = c.get("rotation", [0, 0, 0])
        q = euler(*rot) if len(rot) == 3 else tuple(rot)
        out[c["name"]] = (tuple(c.get("position", [0, 0, 0])), q, tuple(c.get("scale", [1, 1, 1])))
    return out


def capsule_ends(part):
    """The two end points of a capsule part (its long axis is the local y)."""
    pos, q, s = part
    half = rotate(q, (0, s[1], 0))
    return add(pos, half), sub(pos, half)


# ---------------------------------------------------------------- skeletons
# A joint: (pivot, parent joint or None). A part hangs on one joint.


def soldier_rig(p):
    hips = p["Hips"][0]
    j = {"root": ((0, 0, 0), None), "waist": (hips, "root")}
    for side in ("Left", "Right"):
        top = max(capsule_ends(p["Leg" + side]), key=lambda e: e[1])
        j["leg" + side] = (top, "root")
        top = max(capsule_ends(p["Arm" + side]), key=lambda e: e[1])
        j["arm" + side] = (top, "waist")
    head = p["Head"]
    j["neck"] = ((head[0][0], head[0][1] - head[2][1] * 0.5, head[0][2]), "waist")
    j["rifle"] = ((p["Rifle"][0][0], p["Rifle"][0][1], 0.0), "waist")
    hang = {}
    for n in p:
        if n.startswith("Leg"):
            hang[n] = "leg" + n[3:]
        elif n.startswith("Arm"):
            hang[n] = "arm" + n[3:]
        elif n == "Head" or n in HEADGEAR:
            hang[n] = "neck"
        elif n == "Rifle":
            hang[n] = "rifle"
        elif n == "Hips":
            hang[n] = "root"
        else:
            hang[n] = "waist"
    return j, hang


def dino_rig(p):
    body = p["Body"]
    j = {"root": ((0, 0, 0), None), "body": (body[0], "root")}
    hang = {"Body": "body"}
    legs = sorted(n for n in p if n.startswith("Leg"))
    for n in legs:
        top = max(capsule_ends(p[n]), key=lambda e: e[1])
        j[n] = (top, "root")
        hang[n] = n
    for n in ("ArmLeft", "ArmRight"):
        if n in p:
            j[n] = (max(capsule_ends(p[n]), key=lambda e: e[1]), "body")
            hang[n] = n
    tail_base = max(capsule_ends(p["Tail"]), key=lambda e: e[2])
    j["tail"] = (tail_base, "body")
    hang["Tail"] = "tail"
    if "Neck" in p:
        base = min(capsule_ends(p["Neck"]), key=lambda e: e[1])
    else:  # the head sits on the body: it turns about its back
        h = p["Head"]
        base = (h[0][0], h[0][1], h[0][2] - h[2][2] * 0.5)
    j["neck"] = (base, "body")
    for n in p:
        if n not in hang:
            hang[n] = "neck"
    if "Jaw" in p:
        jp, _, js = p["Jaw"]
        j["jaw"] = ((jp[0], jp[1] + js[1] * 0.5, jp[2] - js[2] * 0.5), "neck")
        hang["Jaw"] = "jaw"
    return j, hang


# ---------------------------------------------------------------- posing


def pose(joints, hang, parts, frame):
    """Local position and rotation of every part for one frame of joint angles:
    frame = {joint: ((rx, ry, rz), (tx, ty, tz))}."""
    cache = {}

    def world(jn):  # (rotation, translation) of joint jn: x -> R x + t
        if jn in cache:
            return cache[jn]
        pivot, parent = joints[jn]
        (rx, ry, rz), off = frame.get(jn, ((0, 0, 0), (0, 0, 0)))
        r = euler(rx, ry, rz)
        t = sub(add(pivot, off), rotate(r, pivot))
        if parent is not None:
            pr, pt = world(parent)
            r, t = qmul(pr, r), add(rotate(pr, t), pt)
        cache[jn] = (r, t)
        return cache[jn]

    out = {}
    for n, (pos, q, _) in parts.items():
        r, t = world(hang[n])
        out[n] = (add(rotate(r, pos), t), qmul(r, q))
    return out


def clip(name, length, loop, joints, hang, parts, motion, keys):
    """A clip sampled at `keys` times of `motion(t) -> frame`; only parts that move."""
    times = [length * i / keys for i in range(keys + 1)]
    frames = [pose(joints, hang, parts, motion(t)) for t in times]
    curves = []
    for n in parts:
        ps = [f[n][0] for f in frames]
        qs = [f[n][1] for f in frames]
        rest_p, rest_q, _ = parts[n]
        moves = any(max(abs(a - b) for a, b in zip(p, rest_p)) > 1e-4 for p in ps) or any(
            abs(sum(a * b for a, b in zip(q, rest_q))) < 1 - 1e-7 for q in qs)
        if not moves:
            continue
        curves.append({
            "part": n,
            "positions": [{"time": round(t, 4), "value": [round(v, 4) for v in p]} for t, p in zip(times, ps)],
            "rotations": [{"time": round(t, 4), "value": [round(v, 5) for v in q]} for t, q in zip(times, qs)],
        })
    return {"name": name, "length": length, "loop": loop, "curves": curves}


def wave(t, length, amp, phase=0.0, harmonic=1):
    return amp * math.sin(2 * math.pi * harmonic * t / length + phase)


def ramp(t, keys):
    """Piecewise-linear value through (time, value) keys."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            k = (t - t0) / (t1 - t0) if t1 > t0 else 1
            return v0 + (v1 - v0) * k
    return keys[-1][1]


def F(rx=0, ry=0, rz=0, tx=0, ty=0, tz=0):
    return ((rx, ry, rz), (tx, ty, tz))


# ---------------------------------------------------------------- soldier motions


def drop(hip, deg):
    """How far the body sinks as a leg swings by `deg`: half of what would keep the
    foot on the ground, so the head bobs little and a running target can be aimed at."""
    return -0.5 * hip * (1 - math.cos(math.radians(deg)))


def soldier_motions(aim, hip):
    L_idle, L_walk, L_run, L_flinch = 3.0, 1.1, 0.66, 0.7
    L_att = round(aim + 0.7, 3)

    def idle(t):
        return {"waist": F(rx=wave(t, L_idle, 1.5)), "neck": F(ry=wave(t, L_idle, 14))}

    def walk(t):
        s = wave(t, L_walk, 1)
        return {"legLeft": F(rx=-24 * s), "legRight": F(rx=24 * s),
                "armLeft": F(rx=8 * s), "armRight": F(rx=4 * s),
                "waist": F(ry=3 * s), "root": F(ty=drop(hip, 24 * s) + 0.02 * abs(s))}

    def run(t):
        s = wave(t, L_run, 1)
        return {"legLeft": F(rx=-34 * s), "legRight": F(rx=34 * s),
                "armLeft": F(rx=18 * s), "armRight": F(rx=10 * s),
                "waist": F(rx=14, ry=5 * s), "neck": F(rx=-10),
                "rifle": F(rx=6 * s), "root": F(ty=drop(hip, 34 * s) + 0.02 * abs(s))}

    def attack(t):  # shoulder the rifle, hold the aim, fire, lower it
        up = ramp(t, [(0, 0), (0.3, 1), (L_att - 0.25, 1), (L_att, 0)])
        kick = ramp(t, [(aim - 0.01, 0), (aim + 0.04, 1), (aim + 0.3, 0)])
        return {"armLeft": F(rx=-38 * up), "armRight": F(rx=-30 * up),
                "rifle": F(rx=-4 * up - 12 * kick, ty=0.2 * up, tz=-0.05 * kick),
                "neck": F(rx=10 * up, ry=-6 * up), "waist": F(rx=-6 * kick, ry=-8 * up)}

    def flinch(t):
        k = ramp(t, [(0, 0), (0.1, 1), (0.45, 0.6), (L_flinch, 0.2)])
        return {"waist": F(rx=-20 * k, rz=6 * k), "neck": F(rx=-22 * k),
                "armLeft": F(rx=25 * k, rz=-20 * k), "armRight": F(rx=20 * k, rz=15 * k),
                "legLeft": F(rx=-10 * k), "root": F(ty=-0.06 * k)}

    return [("Idle", L_idle, True, idle, 12), ("Walk", L_walk, True, walk, 12),
            ("Run", L_run, True, run, 12), ("attack", L_att, False, attack, 24),
            ("flinch", L_flinch, False, flinch, 10)]


# ---------------------------------------------------------------- dinosaur motions


def dino_motions(size, legs, hip):
    L_idle, L_walk, L_run, L_att, L_flinch = 2.6, 1.2, 0.6, 0.8, 0.7
    # two legs swing against each other; four go in diagonal pairs
    phase = {n: (0 if i in (0, 3) else math.pi) for i, n in enumerate(legs)}
    if len(legs) == 2:
        phase = {legs[0]: 0, legs[1]: math.pi}

    def gait(t, length, swing):
        return {n: F(rx=wave(t, length, swing, phase[n])) for n in legs}

    def idle(t):
        return {"body": F(ty=wave(t, L_idle, 0.02 * size)), "neck": F(rx=wave(t, L_idle, 5), ry=wave(t, L_idle, 8, 1)),
                "tail": F(ry=wave(t, L_idle, 7)), "jaw": F(rx=max(0, wave(t, L_idle, 6)))}

    def walk(t):
        f = gait(t, L_walk, 22)
        f.update({"tail": F(ry=wave(t, L_walk, 9)), "neck": F(rx=wave(t, L_walk, 4, 0, 2)),
                  "root": F(ty=drop(hip, wave(t, L_walk, 22))), "ArmLeft": F(rx=wave(t, L_walk, 10)),
                  "ArmRight": F(rx=wave(t, L_walk, -10))})
        return f

    def run(t):
        f = gait(t, L_run, 32)
        f.update({"body": F(rx=6), "tail": F(rx=-6, ry=wave(t, L_run, 12)),
                  "neck": F(rx=12 + wave(t, L_run, 5, 0, 2)),
                  "root": F(ty=drop(hip, wave(t, L_run, 32)) + abs(wave(t, L_run, 0.02 * size))),
                  "jaw": F(rx=10),
                  "ArmLeft": F(rx=wave(t, L_run, 20)), "ArmRight": F(rx=wave(t, L_run, -20))})
        return f

    def attack(t):  # lunge and snap
        k = ramp(t, [(0, 0), (0.25, 1), (0.45, 1), (L_att, 0)])
        snap = ramp(t, [(0, 0), (0.2, 1), (0.32, 0), (L_att, 0)])
        return {"neck": F(rx=22 * k, tz=0.25 * size * k), "jaw": F(rx=35 * snap),
                "body": F(rx=5 * k, tz=0.1 * size * k), "tail": F(rx=-8 * k)}

    def flinch(t):
        k = ramp(t, [(0, 0), (0.12, 1), (0.4, 0.5), (L_flinch, 0)])
        return {"neck": F(rx=-28 * k, ry=12 * k), "body": F(rz=8 * k), "tail": F(ry=18 * k),
                "jaw": F(rx=25 * k)}

    return [("Idle", L_idle, True, idle, 12), ("Walk", L_walk, True, walk, 12),
            ("Run", L_run, True, run, 12), ("attack", L_att, False, attack, 16),
            ("flinch", L_flinch, False, flinch, 10)]


# ---------------------------------------------------------------- the state machine


def controller(kind, states, beast):
    folder = "animations/characters/" + kind + "/"
    out_states = [{"name": n, "clip": folder + n + ".json", "length": L, "loop": loop}
                  for n, L, loop, _, _ in states]
    if beast:  # the beast brain bites through "Attack"
        att = next(s for s in out_states if s["name"] == "attack")
        out_states.append(dict(att, name="Attack"))

    def mx(mode, v):
        return {"parameter": "movementX", "mode": mode, "threshold": v}
    run_on = {"parameter": "IsRun", "mode": "If"}
    run_off = {"parameter": "IsRun", "mode": "IfNot"}
    walking = [mx("Greater", 0.5), mx("Less", 1.5)]
    t = [{"from": "Any", "to": "flinch", "conditions": [mx("Greater", 2.5)], "duration": 0.05}]
    for src in ("Idle", "Walk", "Run"):
        if src != "Walk":
            t.append({"from": src, "to": "Walk", "conditions": [run_off] + walking, "duration": 0.2})
        if src != "Run":
            t.append({"from": src, "to": "Run", "conditions": [run_on], "duration": 0.15})
        if src != "Idle":
            t.append({"from": src, "to": "Idle", "conditions": [run_off, mx("Less", 0.5)], "duration": 0.25})
    t.append({"from": "flinch", "to": "Idle", "conditions": [mx("Less", 2.5)], "duration": 0.2})
    for a in ["attack"] + (["Attack"] if beast else []):
        t.append({"from": a, "to": "Idle", "hasExitTime": True, "exitTime": 1, "duration": 0.2})
    return {"parameters": [{"name": "movementX", "type": "Float"}, {"name": "IsRun", "type": "Bool"}],
            "defaultState": "Idle", "states": out_states, "transitions": t}


# ---------------------------------------------------------------- dead bodies

HIT_RECEIVERS = {"Hit_Body", "SharkHitBody"}


def corpse_parts(tpl, lift):
    """The living parts, as the dead body's: same shapes, colliders and blood,
    placed relative to the corpse's centre `lift` above the ground."""
    out = []
    for c in tpl["children"]:
        comps = c.get("components", [])
        mesh = [x for x in comps if x["type"] == "MeshRenderer"]
        if not mesh:
            continue
        colliders = [x for x in comps if x["type"].endswith("Collider")]
        hit = next((x for x in comps if x["type"] in HIT_RECEIVERS), None)
        if not colliders:  # a corpse rests on all its parts
            colliders = [{"type": "BoxCollider"}]
        receiver = {"type": "Hit_Normal"}
        if hit:
            for k in ("ParticleHit", "Sounds"):
                if k in hit:
                    receiver[k] = hit[k]
        p = list(c.get("position", [0, 0, 0]))
        part = {"name": c["name"], "position": [p[0], round(p[1] - lift, 4), p[2]],
                "scale": c.get("scale", [1, 1, 1]), "components": mesh + colliders + [receiver]}
        if "rotation" in c:
            part["rotation"] = c["rotation"]
        out.append(part)
    return out


def text_of(data):
    """One line per state, transition and curve: small files that still diff."""
    lines = []
    for k, v in data.items():
        if isinstance(v, list) and v and isinstance(v[0], dict):
            items = ",\n".join("  " + json.dumps(x, separators=(",", ":")) for x in v)
            lines.append(" %s: [\n%s\n ]" % (json.dumps(k), items))
        else:
            lines.append(" %s: %s" % (json.dumps(k), json.dumps(v)))
    return "{\n" + ",\n".join(lines) + "\n}\n"


def outputs():
    """Every file this tool writes: path -> JSON data."""
    out = {}
    for kind in SOLDIERS + DINOS:
        beast = kind in DINOS
        tpl = load_template(kind, "dinos" if beast else "soldiers")
        parts = parts_of(tpl)
        if beast:
            joints, hang = dino_rig(parts)
            legs = sorted(n for n in parts if n.startswith("Leg"))
            states = dino_motions(parts["Body"][2][1] / 0.7, legs, joints[legs[0]][0][1])
        else:
            joints, hang = soldier_rig(parts)
            ai = next(x for x in tpl["components"] if x["type"] == "EnemyAI")
            states = soldier_motions(ai.get("aimDelay", 1.5), joints["legLeft"][0][1])
        for name, length, loop, motion, keys in states:
            out[os.path.join(ROOT, "animations/characters", kind, name + ".json")] = clip(
                name, length, loop, joints, hang, parts, motion, keys)
        out[os.path.join(ROOT, "animators/characters", kind + ".json")] = controller(kind, states, beast)

        dead_path = os.path.join(ROOT, "templates/dead", kind + "Dead.json")
        with open(dead_path) as f:
            dead = json.load(f)
        body = next(c for c in dead["children"] if c["name"] == "Corpse")
        body["children"] = corpse_parts(tpl, body["position"][1])
        out[dead_path] = dead
    return out


def stale(path, data):
    """A file that differs from what the templates give (dead bodies by content:
    the engine's tidy writes them in its own layout)."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return True
    if "/templates/dead/" in path:
        return corpse_look(json.loads(text)) != corpse_look(data)
    return text != text_of(data)


def corpse_look(dead):
    """Where the corpse's parts are and how they are drawn, defaults filled in."""
    body = next(c for c in dead["children"] if c["name"] == "Corpse")
    look = []
    for c in body.get("children", []):
        mesh = next((x for x in c.get("components", []) if x["type"] == "MeshRenderer"), {})
        look.append((c["name"], [round(v, 4) for v in c.get("position", [0, 0, 0])],
                     [round(v, 4) for v in c.get("scale", [1, 1, 1])], c.get("rotation", [0, 0, 0]),
                     mesh.get("mesh", "Box"), mesh.get("taper", -1), mesh.get("material", {}).get("color")))
    return look


def main():
    check = "--check" in sys.argv[1:]
    behind = []
    for path, data in outputs().items():
        if check:
            if stale(path, data):
                behind.append(os.path.relpath(path, ROOT))
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            if "/templates/dead/" in path:
                json.dump(data, f, indent=2)
                f.write("\n")
            else:
                f.write(text_of(data))
    if behind:
        print("out of date with the character templates (run python3 tools/charanim.py):")
        for p in behind:
            print("  " + p)
        sys.exit(1)


if __name__ == "__main__":
    main()
