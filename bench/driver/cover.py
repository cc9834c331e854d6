"""How long after the first frame the window covers the display, under window managers."""
import shutil
import statistics
import subprocess
import sys
import time

from . import settings
from .sessions import Desktop

COVER_MANAGERS = [("twm", ["twm"]), ("xfwm4", ["xfwm4"]), ("ratpoison", ["ratpoison"])]
COVER_ROUNDS = 5


def covering_window(env, width, height):
    """True once a window titled Platterfall lies at the screen's corner at its size."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Platterfall$"],
                           env=env, capture_output=True, text=True).stdout.split()
    for window in found:
        info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True,
                              text=True).stdout
        values = {}
        for line in info.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        if (values.get("Absolute upper-left X"), values.get("Absolute upper-left Y"),
                values.get("Width"), values.get("Height")) == ("0", "0", str(width), str(height)):
            return True
    return False


def time_to_cover(variant, env, width, height):
    """The first frame from the process's start, and when the window covered the screen after
    that, in ms (polled, so to within a poll of about 10 ms)."""
    spawned = time.time()
    if variant == "compat":
        env = dict(env, LD_LIBRARY_PATH=settings.COMPAT_LIBS)
    process = subprocess.Popen([settings.BENCH, "program", f"{spawned:.6f}", "1", "2"],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    covered = None
    while process.poll() is None and covered is None:
        if covering_window(env, width, height):
            covered = 1000 * (time.time() - spawned)
    out, _ = process.communicate(timeout=60)
    figures = dict(item.split("=") for item in out.split())
    first = float(figures["first_frame_ms"])
    return first, (covered - first if covered is not None else float("nan"))


def measure_cover():
    width, height = 1920, 1080
    rows = []
    for manager, command in COVER_MANAGERS:
        if not shutil.which(command[0]):
            print(f"{manager} is not installed: its row is left out", file=sys.stderr)
            continue
        with Desktop(command, width, height) as desktop:
            times = {}
            for _ in range(COVER_ROUNDS):
                for variant in ["program"] + settings.COMPAT:
                    times.setdefault(variant, []).append(
                        time_to_cover(variant, desktop.env, width, height))
            for variant, runs in times.items():
                firsts = [f for f, _ in runs]
                covers = [max(0.0, c) for _, c in runs]  # 0: covered by the first frame
                rows.append((manager, variant, firsts, covers))
                print(f"cover {manager} {variant}: {runs}", file=sys.stderr)
    print(f"\nThe window covering the display under a window manager, at {width}×{height}, "
          f"{COVER_ROUNDS} runs each, alternated (polled every 10 ms or so):\n")
    print("| window manager | variant | first frame (ms), median | covered after the first "
          "frame (ms), median | covered after the first frame (ms), most |")
    print("|---|---|---|---|---|")
    for manager, variant, firsts, covers in rows:
        print(f"| {manager} | {variant} | {statistics.median(firsts):.0f} | "
              f"{statistics.median(covers):.0f} | {max(covers):.0f} |")

