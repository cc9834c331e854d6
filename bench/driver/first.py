"""The program's first frame beside the yardsticks'."""
import statistics
import subprocess
import sys
import time

from . import settings
from .sessions import alternated_starts, start_sessions


def measure_first_frame():
    """The program's first frame beside the yardsticks', both SDLs alternated: with no window
    manager, under xfwm4, and as a Wayland client of sway."""
    rounds = 8
    times = {}
    for manager, variant, env in alternated_starts(start_sessions(window_manager=True), rounds):
        done = subprocess.run(
            [settings.BENCH, variant.split()[-1], f"{time.time():.6f}", "0.3", "0.5"], env=env,
            capture_output=True, text=True, timeout=60)
        if "first_frame_ms=" not in done.stdout:
            sys.exit(f"{variant} under {manager}: {done.stderr}")
        if done.returncode != 0:
            # What went wrong after the figures (in the shutdown) is told, and the figures are
            # kept.
            print(f"{variant} under {manager} ended with {done.returncode} after its figures: "
                  f"{done.stderr.strip()}", file=sys.stderr)
        figures = dict(item.split("=") for item in done.stdout.split())
        times.setdefault((manager, variant), []).append(float(figures["first_frame_ms"]))
    print(f"\nThe first frame from the process's start, at 1920×1080, {rounds} runs each, "
          "alternated:\n")
    print("| window manager | variant | first frame (ms), median | least | most |")
    print("|---|---|---|---|---|")
    for (manager, variant), firsts in times.items():
        print(f"first {manager} {variant}: {firsts}", file=sys.stderr)
        print(f"| {manager} | {variant} | {statistics.median(firsts):.0f} | {min(firsts):.0f} | "
              f"{max(firsts):.0f} |")

