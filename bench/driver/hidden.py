"""What the program costs while nobody can see it: its CPU a second and the window server's while
it is seen and while it is not (under a screen locker, or on another workspace), and how long
after it can be seen again its next picture comes."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from . import settings
from .sessions import Desktop, NestedSway

ROUNDS = 3
SETTLE, SPAN = 2.0, 4.0  # seconds: after the start and after each change; each span measured


class Locker:
    """A screen locker over the program: `command` started, and ended by `unlocks`."""

    def __init__(self, command, unlocks):
        self.command, self.unlocks = command, unlocks

    def hide(self, desktop):
        self.process = desktop.client(self.command)

    def show(self, desktop):
        self.process.send_signal(self.unlocks)
        self.process.wait(timeout=10)


class Workspace:
    """The desktop switched to an empty workspace and back, by its own tool."""

    def __init__(self, tool):
        self.tool = tool

    def _switch(self, desktop, number):
        if desktop.client([self.tool, "workspace", str(number)]).wait(timeout=10) != 0:
            sys.exit(f"{self.tool} could not switch to workspace {number}")

    def hide(self, desktop):
        self._switch(desktop, 2)

    def show(self, desktop):
        self._switch(desktop, 1)


# (name, what it needs, the session, what hides the program)
SETUPS = [
    ("openbox on Xvfb, i3lock over the program", ["openbox", "i3lock"],
     lambda: Desktop(["openbox", "--sm-disable"], 1920, 1080),
     lambda: Locker(["i3lock", "--nofork", "--color=000000"], signal.SIGTERM)),
    ("i3 on Xvfb, switched to an empty workspace", ["i3"], lambda: Desktop(["i3"], 1920, 1080),
     lambda: Workspace("i3-msg")),
    ("sway, swaylock locking the session", ["sway", "swaylock"], lambda: NestedSway(1920, 1080),
     lambda: Locker(["swaylock", "--color", "000000"], signal.SIGUSR1)),
    ("sway, switched to an empty workspace", ["sway"], lambda: NestedSway(1920, 1080),
     lambda: Workspace("swaymsg")),
]


def cpu_of(pid):
    """The CPU time of all of a process's threads so far, in seconds, to the nanosecond: what the
    scheduler counts (/proc/PID/task/*/schedstat), where /proc/PID/stat has only ticks of 10 ms,
    too coarse for a program that costs next to nothing."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                    total += int(stat.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # a thread that ended meanwhile
    except OSError:
        return 0.0
    return total / 1e9


def one_run(desktop, hider, variant):
    """The program started, seen for a span, hidden for a span, and seen again: CPU seconds a
    second of it and of the window server in each span, and the ms from being seen again to its
    next picture."""
    env = desktop.env
    if variant == "compat":
        env = dict(env, LD_LIBRARY_PATH=settings.COMPAT_LIBS)
    with tempfile.TemporaryDirectory(prefix="platterfall-hidden-") as work:
        shown = os.path.join(work, "shown")
        intervals = os.path.join(work, "intervals")
        total = 3 * SETTLE + 2 * SPAN + 1
        pids = ",".join(str(pid) for pid in desktop.server_pids)
        program = subprocess.Popen(
            [settings.BENCH, "program", f"{time.time():.6f}", "0", str(total), pids, intervals,
             shown], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def cpu():
            return cpu_of(program.pid), sum(cpu_of(pid) for pid in desktop.server_pids)

        time.sleep(SETTLE)
        seen_from = cpu()
        time.sleep(SPAN)
        seen_to = cpu()
        hider.hide(desktop)
        time.sleep(SETTLE)
        unseen_from = cpu()
        time.sleep(SPAN)
        unseen_to = cpu()
        hider.show(desktop)
        seen_again = time.time()
        program.communicate(timeout=60)
        with open(shown) as lines:
            pictures = [float(line) for line in lines if line.strip()]
    after = [at for at in pictures if at > seen_again]
    return {
        "seen": (seen_to[0] - seen_from[0]) / SPAN,
        "unseen": (unseen_to[0] - unseen_from[0]) / SPAN,
        "server seen": (seen_to[1] - seen_from[1]) / SPAN,
        "server unseen": (unseen_to[1] - unseen_from[1]) / SPAN,
        "next picture": 1000 * (after[0] - seen_again) if after else float("nan"),
    }


def measure_hidden():
    rows = []
    for name, tools, session, hider in SETUPS:
        if not all(shutil.which(tool) for tool in tools):
            print(f"{name}: {' or '.join(tools)} not installed, left out", file=sys.stderr)
            continue
        with session() as desktop:
            runs = {}
            for _ in range(ROUNDS):
                for variant in ["program"] + settings.COMPAT:
                    figures = one_run(desktop, hider(), variant)
                    print(f"hidden {name} {variant}: {figures}", file=sys.stderr)
                    runs.setdefault(variant, []).append(figures)
        for variant, figures in runs.items():
            rows.append((name, variant, {key: statistics.median(f[key] for f in figures)
                                         for key in figures[0]}))
    print(f"\nWhat the program costs while nobody can see it, at 1920×1080 ({ROUNDS} runs each, "
          f"alternated; medians; CPU time a second of all threads, as the scheduler counts it, in "
          f"% of a core, over {SPAN:.0f} s seen and {SPAN:.0f} s unseen):\n")
    print("| where | variant | program, seen | program, unseen | unseen / seen | "
          "window server, seen | window server, unseen | next picture after seen again (ms) |")
    print("|---|---|---|---|---|---|---|---|")
    for name, variant, f in rows:
        ratio = f["unseen"] / f["seen"] if f["seen"] > 0 else float("nan")
        print(f"| {name} | {variant} | {100 * f['seen']:.3f} % | {100 * f['unseen']:.3f} % | "
              f"{ratio:.3f} | {100 * f['server seen']:.3f} % | {100 * f['server unseen']:.3f} % | "
              f"{f['next picture']:.0f} |")
