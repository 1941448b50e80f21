#!/usr/bin/env bash
# The windowed game's peak memory and frame rate at every graphics quality:
#   tools/peak-memory.sh [QUALITY...]                   (default: 0 1 2 3 4 5)
#   PEAK_MEMORY_LEVEL="7 17 hunting survival" tools/peak-memory.sh 4 5
#   PEAK_MEMORY_LEVEL=all tools/peak-memory.sh 5          the thirty campaign levels,
#                                                        the hunting and the survival map
# Each level and quality starts the release build in a 1280x720 window under
# Xvfb, plays the level (default campaign level 1; the briefing closed, 5 s of
# the autopilot, then 300 frames more) and reports the process's resident peak
# (VmHWM) when it ends, and the frames a second of those last frames (the best
# of three runs of 100, as other work on the machine slows some). Prints one
# table in the format of tools/bench.sh; with more than one level, a last row
# per quality names the worst level's peak. Runs are one at a time: software
# rendering takes every core (LP_NUM_THREADS defaults to 4).
set -euo pipefail
cd "$(dirname "$0")/.."
qualities=("$@")
[ ${#qualities[@]} -gt 0 ] || qualities=(0 1 2 3 4 5)
levels=(${PEAK_MEMORY_LEVEL:-1})
[ "${levels[*]}" != all ] || levels=($(seq 1 30) hunting survival)
for level in "${levels[@]}"; do
  case $level in
    hunting | survival) ;;
    *[!0-9]* | '') echo "peak-memory: a level is a campaign number, hunting, survival or all, not '$level'" >&2; exit 2 ;;
  esac
done
if [ -z "${PEAK_MEMORY_NO_BUILD:-}" ]; then
  tools/setup.sh
  cmake --preset release >/dev/null
  cmake --build build/release -j"$(nproc)" --target brakenfall
fi
export LP_NUM_THREADS=${LP_NUM_THREADS:-4} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The driver script that plays one level: campaign N, hunting or survival.
play_script() {
  case $1 in
    hunting) echo "runvalue set modeType Hunter" ;;
    survival) echo "runvalue set modeType Survival" ;;
    *) printf 'runvalue set modeType Campaign\nrunvalue set CurrentLevel %s\n' "$1" ;;
  esac
  cat <<DRIVE
setting set firstPlay 1
setting delete Cutscene
load GameplayScene
click HUD/Briefing/Box/StartButton
autoplay 5
print timed-frames-0
frames 100
print timed-frames-1
frames 100
print timed-frames-2
frames 100
print timed-frames-3
DRIVE
}
for level in "${levels[@]}"; do
for q in "${qualities[@]}"; do
  run=$out/$level-q$q
  mkdir -p "$run.data"
  play_script "$level" >"$run.drive"
  xvfb-run -a -s "-screen 0 1280x720x24" python3 - "$run.txt" \
    build/release/app/brakenfall --window --drive "$run.drive" --data-dir "$run.data" \
    --quality "$q" --width 1280 --height 720 <<'PY'
# Starts the game, times the marked frames by its output and takes its peak
# resident size from the kernel when it ends (wait4's maximum resident size is
# the process's VmHWM).
import os, subprocess, sys, time
result, cmd = sys.argv[1], sys.argv[2:]
game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
marks, log = {}, []
for line in game.stdout:
    log.append(line)
    if line.startswith("timed-frames-"):
        marks[line.strip()] = time.monotonic()
_, status, usage = os.wait4(game.pid, 0)
code = os.waitstatus_to_exitcode(status)
if code != 0 or len(marks) != 4:
    sys.stderr.write("".join(log[-20:]))
    sys.exit("the game failed (exit status %d)" % code)
fps = max(100 / (marks["timed-frames-%d" % (i + 1)] - marks["timed-frames-%d" % i]) for i in range(3))
open(result, "w").write("%d %.1f\n" % (usage.ru_maxrss, fps))
PY
done
done
python3 - "$out" "${#levels[@]}" "${levels[@]}" "${qualities[@]}" <<'PY'
import os, sys

# Goals: resident peak under 150 MiB and at least 60 frames a second, at every
# quality of every level.
out, count = sys.argv[1], int(sys.argv[2])
levels, qualities = sys.argv[3:3 + count], sys.argv[3 + count:]
rows = []
def row(name, measured, goal, met):
    rows.append(("brakenfall", name, measured, "-", "-", goal, "ok" if met else "MISSED"))
for level in levels:
    # Level 1 keeps the names it had before the script measured other levels.
    where = "" if levels == ["1"] else "level:%s/" % level
    for q in qualities:
        kib, fps = open(os.path.join(out, "%s-q%s.txt" % (level, q))).read().split()
        mib, fps = int(kib) / 1024, float(fps)
        row("WindowedPeakMemory/%squality:%s" % (where, q), "%.1f MiB" % mib, "< 150 MiB", mib < 150)
        row("WindowedFrameRate/%squality:%s" % (where, q), "%.0f fps" % fps, "fps >= 60", fps >= 60)
if len(levels) > 1:
    for q in qualities:
        peaks = [(int(open(os.path.join(out, "%s-q%s.txt" % (l, q))).read().split()[0]) / 1024, l) for l in levels]
        mib, level = max(peaks)
        row("WindowedPeakMemory/worst/quality:%s" % q, "%.1f MiB (level %s)" % (mib, level), "< 150 MiB", mib < 150)
head = ("program", "benchmark", "ours", "raw side", "ratio", "goal", "")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
PY
