#!/usr/bin/env bash
# Runs every benchmark of the release build and prints one table:
#   tools/bench.sh [FILTER]
# with each benchmark's time, its raw side (the same work done straight on the
# library, where it has one), the ratio of the two and the goal it is held to.
# FILTER is a regular expression over benchmark names (Google Benchmark's).
# The windowed game's peak memory and frame rate per quality follow in a second
# table (tools/peak-memory.sh, names WindowedPeakMemory and WindowedFrameRate; campaign
# level 1 unless PEAK_MEMORY_LEVEL names others, see that script).
# Software rendering takes every core: LP_NUM_THREADS defaults to 4 here.
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-.}
tools/setup.sh
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)"
export LP_NUM_THREADS=${LP_NUM_THREADS:-4} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for exe in $(find build/release/bench -type f -executable -name 'bench_*' | sort); do
  "$exe" --benchmark_filter="$filter" --benchmark_format=json >"$out/$(basename "$exe").json" 2>/dev/null || true
done
python3 - "$out" <<'PY'
import glob, json, os, sys

# Goals: a benchmark's counter and the bound it is held to. "ratio" is ours over the
# raw library side (at most the bound); "fps" frames a second (at least the bound).
goals = {
    "BM_FireTimeDetection": ("ratio", "<=", 1.5),
    "BM_GravityPathPrediction": ("ratio", "<=", 1.5),
    "BM_LevelRendererOverBareLoop": ("ratio", "<=", 1.2),
    "BM_CampaignLevelFrame": ("fps", ">=", 60),
    "BM_Raycast400": ("ratio", "<=", 1.2),
    "BM_2000ShortRays": ("ratio", "<=", 1.2),
    "BM_OverlapSphere20": ("ratio", "<=", 1.2),
    "BM_PhysicsStep200": ("ratio", "<=", 1.2),
    "BM_CrowdUpdate100": ("ratio", "<=", 1.2),
    # Creatures walking on a field that grows with their count: each size over the
    # same crowd and bodies on the bare libraries (growth is checked below).
    "BM_CreaturesWalking": ("ratio", "<=", 1.2),
    # A whole frame of characters (brains, animation, hit zones) over the crowd
    # update and the physics step it makes.
    "BM_NpcFrame": ("ratio", "<=", 6),
    # A busy survival frame (60 creatures and 20 civilians on the mesh, 5 bullets),
    # and a frame of campaign level 1, over the same bare frame
    # (bench/bare_frame.hpp: the physics steps and placing, the aim ray and the
    # player's probes, the crowd update, the key sampling of the characters'
    # motions); the survival frame adds its bullets' rays.
    "BM_SurvivalFrame": ("ratio", "<=", 1.3),
    "BM_LevelFrameOverLibraryCalls": ("ratio", "<=", 1.3),
    "BM_FirstLevelSwitch": ("ratio", "<=", 2.0),
    "BM_RepeatedLevelSwitch": ("ratio", "<=", 1.5),
}
rows = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    try:
        data = json.load(open(path))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        name = b["name"]
        unit = b.get("time_unit", "ns")
        raw = [k for k in b if k.endswith("_us") and k != "ours_us"]
        ratio = b.get("ratio")
        base = name.split("/")[0]
        goal = goals.get(base)
        verdict, bound = "", "-"
        if goal is not None:
            counter, op, limit = goal
            bound = "%s %s %g" % (counter if counter != "ratio" else "", op, limit)
            value = b.get(counter)
            if value is not None:
                verdict = "ok" if (value <= limit if op == "<=" else value >= limit) else "MISSED"
        # Beside a raw side, an iteration ran both: show ours alone.
        ours = "%.3g us" % b["ours_us"] if "ours_us" in b else "%.3g %s" % (b["real_time"], unit)
        if "fps" in b:
            ours += " (%.0f fps)" % b["fps"]
        rows.append((os.path.basename(path)[:-5], name, ours,
                     "%.3g us (%s)" % (b[raw[0]], raw[0][:-3]) if raw else "-",
                     "%.2f" % ratio if ratio is not None else "-",
                     bound.strip(), verdict))
# Linear in the creature count: ten times the creatures at the same density may
# cost at most about ten times as much (a tenth over for noise). The bare libraries
# doing the same crowd and bodies grow faster than that on the bigger field (the
# processor's caches), which is theirs to grow: what is held to the bound is our
# own share (ours less the bare side), and ours as a whole may grow no faster
# than the bare side does.
walking = {r[1].split("/")[1]: (float(r[2].split()[0]), float(r[3].split()[0])) for r in rows
           if r[1].startswith("BM_CreaturesWalking/creatures:") and r[3] != "-"}
if "creatures:100" in walking and "creatures:1000" in walking:
    (ours100, raw100), (ours1000, raw1000) = walking["creatures:100"], walking["creatures:1000"]
    growth, rawGrowth = ours1000 / ours100, raw1000 / raw100
    own = (ours1000 - raw1000) / (ours100 - raw100) if ours100 > raw100 else float("inf")
    ok = own <= 11 and growth <= max(11, rawGrowth * 1.1)
    rows.append(("bench_nav", "BM_CreaturesWalking 1000 over 100",
                 "%.3g x (own share %.3g x)" % (growth, own), "%.3g x (library)" % rawGrowth, "-",
                 "own <= 11", "ok" if ok else "MISSED"))
if not rows:
    sys.exit(0)
head = ("program", "benchmark", "ours", "raw side", "ratio", "goal", "")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
PY
if printf '%s\n' WindowedPeakMemory/quality:0 WindowedFrameRate/quality:0 | grep -qE -- "$filter"; then
  echo
  PEAK_MEMORY_NO_BUILD=1 tools/peak-memory.sh
fi
