#!/usr/bin/env bash
# The windowed game's peak memory and frame rate at every graphics quality:
#   tools/peak-memory.sh [QUALITY...]        (default: 0 1 2 3 4 5)
#   PEAK_MEMORY_LEVEL=17 tools/peak-memory.sh 5    another campaign level than 1
# Each quality starts the release build in a 1280x720 window under Xvfb, plays
# campaign level 1 (the briefing closed, 5 s of the autopilot, then 300 frames
# more) and reports the process's resident peak (VmHWM) when it ends, and the
# frames a second of those last frames (the best of three runs of 100, as other
# work on the machine slows some). Prints one table in the format of
# tools/bench.sh. Software rendering takes every core: LP_NUM_THREADS defaults to 4.
set -euo pipefail
cd "$(dirname "$0")/.."
qualities=("$@")
[ ${#qualities[@]} -gt 0 ] || qualities=(0 1 2 3 4 5)
if [ -z "${PEAK_MEMORY_NO_BUILD:-}" ]; then
  tools/setup.sh
  cmake --preset release >/dev/null
  cmake --build build/release -j"$(nproc)" --target brakenfall
fi
export LP_NUM_THREADS=${LP_NUM_THREADS:-4} ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat >"$out/play.drive" <<DRIVE
runvalue set modeType Campaign
runvalue set CurrentLevel ${PEAK_MEMORY_LEVEL:-1}
setting set firstPlay 1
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
for q in "${qualities[@]}"; do
  mkdir -p "$out/data$q"
  xvfb-run -a -s "-screen 0 1280x720x24" python3 - "$out/q$q.txt" \
    build/release/app/brakenfall --window --drive "$out/play.drive" --data-dir "$out/data$q" \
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
python3 - "$out" "${qualities[@]}" <<'PY'
import os, sys

# Goals: resident peak under 150 MiB and at least 60 frames a second, at every quality.
out, qualities = sys.argv[1], sys.argv[2:]
rows = []
for q in qualities:
    kib, fps = open(os.path.join(out, "q%s.txt" % q)).read().split()
    mib, fps = int(kib) / 1024, float(fps)
    rows.append(("brakenfall", "WindowedPeakMemory/quality:%s" % q, "%.1f MiB" % mib, "-", "-",
                 "< 150 MiB", "ok" if mib < 150 else "MISSED"))
    rows.append(("brakenfall", "WindowedFrameRate/quality:%s" % q, "%.0f fps" % fps, "-", "-",
                 "fps >= 60", "ok" if fps >= 60 else "MISSED"))
head = ("program", "benchmark", "ours", "raw side", "ratio", "goal", "")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
PY
