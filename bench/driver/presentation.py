"""Whether each pass's picture reaches the display: the compositor's presentation feedback on
every commit of the program's surfaces (a probe of the benchmark's preloaded into it,
bench/presentation_probe.cpp, so that any build of it can be measured), as the share of passes
presented and discarded, the share of the compositor's repaints while it runs that showed no new
pass, and the pictures committed and shown a second (a compositor without wp_presentation, as
kwin 5.27 is, tells only the commits). In weston, sway and kwin at 60 Hz, each nested in an Xvfb:
the program beside the renderer forced, on both SDLs, and beside the benchmark built before a
change where --before names it; in kwin also while the screen is being captured."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from . import settings
from .sessions import Desktop, NestedKwin, NestedSway, start_weston

ROUNDS = 2
WARMUP, MEASURE = 2.0, 6.0


class NestedWeston(Desktop):
    """weston (pixman) in a window of a private Xvfb; `env` makes the benchmark its client."""

    def __init__(self, width, height):
        super().__init__([], width, height)

    def __enter__(self):
        super().__enter__()
        self.manager, self.env = start_weston(self.env, self.width, self.height, self.runtime_dir,
                                              "all")
        return self

    @property
    def server_pids(self):
        return [self.manager.pid, self.server.pid]


def probe():
    return os.path.join(os.path.dirname(settings.BENCH), "libplatterfall_presentation_probe.so")


class Capture:
    """The X server's screen read whole, again and again, as a screen recorder does."""

    def __init__(self, display):
        self.display, self.stop = display, threading.Event()

    def __enter__(self):
        def capture():
            while not self.stop.is_set():
                subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                               env=dict(os.environ, DISPLAY=self.display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=capture)
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.stop.set()
        self.thread.join()


def figures_of(log):
    """The steady span's figures from the probe's log."""
    commits = []
    with open(log) as lines:
        for line in lines:
            words = line.split()
            if len(words) >= 2:
                commits.append((float(words[0]), words[1], [float(w) for w in words[2:]]))
    if not commits:
        return None
    start = commits[0][0] + WARMUP
    steady = [c for c in commits if c[0] >= start and c[1] != "unanswered"]
    # (when shown, the refresh period in ns, the output's counter of refreshes)
    presented = sorted((c[2][0], c[2][1], c[2][2]) for c in steady if c[1] == "presented")
    discarded = sum(1 for c in steady if c[1] == "discarded")
    # The repaints each presented picture stayed on: by the output's counter where the compositor
    # keeps one (sway), else by the time between two and the refresh period it tells (weston).
    repaints = without = 0
    for (before, _, counted_before), (shown, refresh, counted) in zip(presented, presented[1:]):
        if counted > 0 and counted_before > 0:
            gap = max(1, int(counted - counted_before))
        elif refresh > 0:
            gap = max(1, round((shown - before) * 1e9 / refresh))
        else:
            continue
        repaints += gap
        without += gap - 1
    answered = len(presented) + discarded
    span = presented[-1][0] - presented[0][0] if len(presented) > 1 else 0
    committed = steady[-1][0] - steady[0][0] if len(steady) > 1 else 0
    nan = float("nan")
    return {
        "presented": len(presented) / answered if answered else nan,
        "discarded": discarded / answered if answered else nan,
        "without a new pass": without / repaints if repaints else nan,
        "committed a second": (len(steady) - 1) / committed if committed > 0 else nan,
        "shown a second": (len(presented) - 1) / span if span > 0 else nan,
    }


def one_run(desktop, variant, before):
    binary = before if variant.startswith("before") or " before" in variant else settings.BENCH
    env = dict(desktop.env, LD_PRELOAD=probe())
    if variant.startswith("compat"):
        env["LD_LIBRARY_PATH"] = settings.COMPAT_LIBS
    bench_variant = "renderer" if variant.endswith("renderer") else "program"
    with tempfile.TemporaryDirectory(prefix="platterfall-presentation-") as work:
        log = os.path.join(work, "presentation")
        env["PLATTERFALL_PRESENTATION_LOG"] = log
        done = subprocess.run([binary, bench_variant, f"{time.time():.6f}", "0",
                               str(WARMUP + MEASURE)], env=env, capture_output=True, text=True,
                              timeout=120)
        if not os.path.exists(log):
            sys.exit(f"{variant}: the probe wrote nothing: {done.stderr}")
        return figures_of(log)


def measure_presentation(before=None):
    if not os.path.exists(probe()):
        print(f"\n{probe()} is not built (a Wayland build's): the presentation part is left out.",
              file=sys.stderr)
        return
    variants = ["program", "renderer"] + (["compat", "compat renderer"] if settings.COMPAT else [])
    if before:
        variants += ["before"] + (["compat before"] if settings.COMPAT else [])
    setups = [("weston", "weston", NestedWeston, False), ("sway", "sway", NestedSway, False),
              ("kwin", "kwin_wayland", NestedKwin, False),
              ("kwin, the screen captured", "kwin_wayland", NestedKwin, True)]
    rows = []
    for name, tool, session, captured in setups:
        if not shutil.which(tool):
            print(f"{tool} is not installed: its rows are left out", file=sys.stderr)
            continue
        with session(1920, 1080) as desktop:
            runs = {}
            for _ in range(ROUNDS):
                for variant in variants:
                    if captured:
                        with Capture(desktop.x_display):
                            figures = one_run(desktop, variant, before)
                    else:
                        figures = one_run(desktop, variant, before)
                    print(f"presentation {name} {variant}: {figures}", file=sys.stderr)
                    if figures:
                        runs.setdefault(variant, []).append(figures)
        for variant, figures in runs.items():
            rows.append((name, variant, {key: statistics.mean(f[key] for f in figures)
                                         for key in figures[0]}))
    print(f"\nThe passes' pictures as the compositor presented them, at 1920×1080 and 60 Hz "
          f"({ROUNDS} runs each, alternated; means; {MEASURE:.0f} s after {WARMUP:.0f} s):\n")
    print("| compositor | variant | pictures committed a second | presented | discarded | "
          "repaints without a new pass | pictures shown a second |")
    print("|---|---|---|---|---|---|---|")

    def share(value):
        return "–" if value != value else f"{100 * value:.1f} %"  # NaN: the compositor can't tell

    for name, variant, f in rows:
        shown = "–" if f["shown a second"] != f["shown a second"] else f"{f['shown a second']:.2f}"
        print(f"| {name} | {variant} | {f['committed a second']:.2f} | {share(f['presented'])} | "
              f"{share(f['discarded'])} | {share(f['without a new pass'])} | {shown} |")
