"""When each of SDL's start-up calls begins and ends, from perf's user probes (as root)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from . import settings
from .sessions import alternated_starts, start_sessions

TIMELINE_CALLS = [("SDL_Init", "sdl", "SDL_Init"), ("window", "sdl", "SDL_CreateWindow"),
                  ("renderer", "sdl", "SDL_CreateRenderer"), ("shown", "sdl", "SDL_ShowWindow"),
                  ("pictures", "image", "IMG_LoadPNG_RW")]
# The presents: the first entry into any of them is the first frame.
TIMELINE_FIRST = ["SDL_RenderPresent", "SDL_UpdateWindowSurface", "SDL_UpdateWindowSurfaceRects"]


def linked_library(binary, name, env=None):
    """The real path of the library `name` that `binary` loads under `env`."""
    listing = subprocess.run(["ldd", binary], env=env, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        if line.strip().startswith(name) and "=>" in line:
            return os.path.realpath(line.split("=>")[1].split()[0])
    return None


def place_probes(sdl_libraries, image_library):
    """perf's user probes at each call's entry and return, one group for each SDL; returns the
    events to record, or None where perf cannot place them."""
    def placed(library, name, point):
        return library is not None and subprocess.run(
            ["perf", "probe", "-q", "-x", library, "-a", f"{name}={point}"],
            capture_output=True).returncode == 0

    events = []
    for group, library in sdl_libraries.items():
        for number, (_, lib, function) in enumerate(TIMELINE_CALLS):
            if lib == "image" and group != "pf_s2":
                continue  # one SDL_image serves both SDLs
            target = library if lib == "sdl" else image_library
            for suffix, point in (("in", function), ("out", function + "%return")):
                if not placed(target, f"{group}:{group}_{number}_{suffix}", point):
                    return None
        for number, function in enumerate(TIMELINE_FIRST):
            if not placed(library, f"{group}:{group}_first{number}", function):
                return None
        events += ["-e", f"{group}:*"]
    return events


def timeline_of(recording):
    """From perf's recording: each call's first entry and last return, and the first frame, in ms
    from the process's start."""
    script = subprocess.run(["perf", "script", "-i", recording, "-F", "time,event"],
                            capture_output=True, text=True).stdout
    started, marks = None, {}
    for line in script.splitlines():
        stamp, _, event = line.partition(":")
        event = event.strip().rstrip(":").split(":")[-1]
        if event == "sched_process_exec":
            started = float(stamp)
            continue
        if started is None:
            continue
        at = (float(stamp) - started) * 1000
        parts = event.split("_")  # group_number_in|out, or group_firstN
        if parts[-1].startswith("first"):
            marks.setdefault("first frame", at)
            continue
        label = TIMELINE_CALLS[int(parts[2])][0]
        if parts[3] == "in":
            marks.setdefault(label + " in", at)
        else:
            marks[label + " out"] = at
    return marks


def measure_timeline():
    """Where the start's time goes: SDL's start-up calls on a timeline, both SDLs alternated,
    with no window manager and as a Wayland client of sway."""
    if not shutil.which("perf") or os.geteuid() != 0:
        print("\nThe start's timeline needs perf and root (its probes): left out.", file=sys.stderr)
        return
    libraries = {"pf_s2": linked_library(settings.BENCH, "libSDL2-2.0")}
    if settings.COMPAT:
        libraries["pf_c2"] = linked_library(
            settings.BENCH, "libSDL2-2.0", dict(os.environ, LD_LIBRARY_PATH=settings.COMPAT_LIBS))
    subprocess.run(["perf", "probe", "-q", "-d", "pf_*:*"], capture_output=True)
    events = place_probes(libraries, linked_library(settings.BENCH, "libSDL2_image"))
    if events is None:
        print("\nperf could not place its probes: the start's timeline is left out.",
              file=sys.stderr)
        return
    rounds = 4
    marks = {}
    folder = tempfile.mkdtemp(prefix="platterfall-timeline-")
    recording = os.path.join(folder, "start.data")
    try:
        for manager, variant, env in alternated_starts(start_sessions(window_manager=False),
                                                       rounds):
            subprocess.run(["perf", "record", "-q", "-o", recording] + events +
                           ["-e", "sched:sched_process_exec", "--", settings.BENCH,
                            variant.split()[-1], f"{time.time():.6f}", "0", "0.05"],
                           env=env, capture_output=True, timeout=60)
            found = marks.setdefault((manager, variant), {})
            for mark, at in timeline_of(recording).items():
                found.setdefault(mark, []).append(at)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run(["perf", "probe", "-q", "-d", "pf_*:*"], capture_output=True)
    print(f"\nThe start's timeline at 1920×1080, ms from the process's start (each call's first "
          f"entry → last return), medians of {rounds} runs each, alternated:\n")
    labels = [label for label, _, _ in TIMELINE_CALLS]
    print("| window manager | variant | " + " | ".join(labels) + " | first frame |")
    print("|---|---|" + "---|" * (len(labels) + 1))
    for (manager, variant), found in marks.items():
        def cell(mark):
            return f"{statistics.median(found[mark]):.0f}" if mark in found else "–"
        spans = [f"{cell(label + ' in')} → {cell(label + ' out')}" if label + " in" in found
                 else "–" for label in labels]
        print(f"| {manager} | {variant} | " + " | ".join(spans) + f" | {cell('first frame')} |")

