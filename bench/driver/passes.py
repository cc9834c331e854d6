"""The frame loop's figures: the program as it chooses its screen beside the renderer forced, the
straight variant and the floor, alternated, in each setup."""
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from . import settings
from .pictures import draw
from .sessions import end_bus, pinned, start_bus, start_headless_sway, start_kwin, start_weston, start_x

# (display, cores, width, height, variants alternated in that session)
SETUPS = [(display, cores, width, height,
           ["program"] + settings.COMPAT + ["renderer", "straight", "floor"])
          for cores in ("all", "2") for width, height in ((1920, 1080), (3840, 2160))
          for display in ("Xvfb",)]
# On Wayland, the program's own framebuffer beside the renderer forced, on both SDLs: in weston
# nested in an Xvfb, and in sway with no output but a headless one, both drawing with pixman.
WAYLAND_VARIANTS = ["program", "renderer"] + (
    ["compat", "compat renderer"] if settings.COMPAT else []) + ["floor"]
SETUPS += [("weston", cores, width, height, WAYLAND_VARIANTS)
           for cores in ("all", "2") for width, height in ((1920, 1080), (3840, 2160))]
# sway at 150 % and 200 % beside 100 %: what drawing the output's own pixels costs there.
SWAY_SCALES = {"sway": 1, "sway at scale 1.5": 1.5, "sway at scale 2": 2}
SETUPS += [(display, "all", 1920, 1080, WAYLAND_VARIANTS) for display in SWAY_SCALES]
# kwin as a Wayland compositor (KDE Plasma's), QPainter, nested in an Xvfb.
SETUPS.append(("kwin", "all", 1920, 1080, WAYLAND_VARIANTS))
if settings.WINDOWS_BENCH:
    SETUPS.append(("Wine", "all", 1920, 1080, ["program", "floor"]))
ROUNDS = 3
WARMUP, MEASURE = "1", "6"


def cpu_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def run(variant, env, cores, server_pids, display="Xvfb"):
    spawned = f"{time.time():.6f}"
    pids = ",".join(str(pid) for pid in server_pids)
    intervals = tempfile.NamedTemporaryFile(prefix="platterfall-intervals-", delete=False)
    intervals.close()
    if display == "Wine":
        # The Windows program can't read /proc: the X server's CPU is read here, over the whole
        # run (Wine's own server, which comes and goes with the program, is not counted).
        command = [os.path.join(settings.ROOT, "scripts", "wine-run"), settings.WINDOWS_BENCH]
        before = sum(cpu_of(pid) for pid in server_pids)
    else:
        command = [settings.BENCH]
    if variant.startswith("compat"):
        env = dict(env, LD_LIBRARY_PATH=settings.COMPAT_LIBS)
    # "compat" is the program on sdl2-compat, "compat renderer" the renderer there.
    bench_variant = variant.split()[-1] if variant != "compat" else "program"
    arguments = [bench_variant, spawned, WARMUP, MEASURE, pids]
    if display != "Wine":
        arguments.append(intervals.name)
    out = subprocess.run(pinned(command + arguments, cores), env=env, check=True,
                         capture_output=True, text=True, timeout=120).stdout
    figures = {k: (v if k in ("variant", "screen") else float(v))
               for k, v in (item.split("=") for item in out.split())}
    with open(intervals.name) as written:
        figures["intervals"] = [float(line) for line in written if line.strip()]
    os.unlink(intervals.name)
    if display == "Wine":
        passes = figures["passes"] * (float(WARMUP) + float(MEASURE)) / float(MEASURE)
        whole = 1000 * (sum(cpu_of(pid) for pid in server_pids) - before) / max(passes, 1)
        figures["x_cpu_ms_per_pass"] = figures["whole_x_cpu_ms_per_pass"] = whole
    return figures


COLUMNS = [  # heading, key, format
    ("passes/s steady", "passes_per_second", "{:.2f}"),
    ("passes/s whole run", "whole_passes_per_second", "{:.2f}"),
    ("median interval (ms)", "median_ms", "{:.2f}"),
    ("p99 interval steady (ms)", "p99_ms", "{:.2f}"),
    ("p99 interval whole run (ms)", "whole_p99_ms", "{:.2f}"),
    ("CPU per pass steady (ms)", "cpu_ms_per_pass", "{:.2f}"),
    ("CPU per pass whole run (ms)", "whole_cpu_ms_per_pass", "{:.2f}"),
    ("window server CPU per pass steady (ms)", "x_cpu_ms_per_pass", "{:.2f}"),
    ("window server CPU per pass whole run (ms)", "whole_x_cpu_ms_per_pass", "{:.2f}"),
    ("first frame (ms)", "first_frame_ms", "{:.0f}"),
    ("resident at 5 s (MiB)", "rss_at_5s_mib", "{:.1f}"),
    ("peak resident (MiB)", "peak_rss_mib", "{:.1f}"),
]


def measure_passes(pictures):
    for tool in ("Xvfb", "xdpyinfo", "taskset", "weston"):
        if not shutil.which(tool):
            sys.exit(f"the benchmark needs {tool} (Debian: xvfb x11-utils util-linux weston)")
    results = {}
    screens = {}
    for display, cores, width, height, variants in SETUPS:
        tool = "sway" if display in SWAY_SCALES else {"kwin": "kwin_wayland"}.get(display)
        if tool and not shutil.which(tool):
            print(f"{tool} is not installed: its rows are left out", file=sys.stderr)
            continue
        server, bus, env, pids = None, None, None, []
        runtime_dir = tempfile.mkdtemp(prefix="platterfall-bench-")
        if display not in SWAY_SCALES:
            server, env = start_x(width, height, cores)
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("SDL_RENDER_DRIVER", None)
            env.pop("WAYLAND_DISPLAY", None)
            pids = [server.pid]
            bus, env = start_bus(env, runtime_dir, desktop=False)
        weston = None
        try:
            if display == "weston":
                weston, env = start_weston(env, width, height, runtime_dir, cores)
                pids.append(weston.pid)
            if display in SWAY_SCALES:
                weston, env = start_headless_sway(width, height, runtime_dir, cores,
                                                  SWAY_SCALES[display])
                pids.append(weston.pid)
            if display == "kwin":
                weston, env = start_kwin(env, width, height, runtime_dir, cores)
                pids.append(weston.pid)
            if display == "Wine":
                subprocess.run([os.path.join(settings.ROOT, "scripts", "wine-run"), "--stop"],
                               env=env)
            for _ in range(ROUNDS):
                for variant in variants:
                    figures = run(variant, env, cores, pids, display)
                    key = (display, cores, width, height, variant)
                    results.setdefault(key, []).append(figures)
                    screens[key] = figures["screen"]
                    shown = {k: v for k, v in figures.items() if k != "intervals"}
                    print(f"{display} {cores} cores {width}x{height} {variant}: {shown}",
                          file=sys.stderr)
        finally:
            if weston is not None:
                weston.terminate()
                weston.wait()
            if bus is not None:
                end_bus(bus)
            if server is not None:
                server.terminate()
                server.wait()
            shutil.rmtree(runtime_dir, ignore_errors=True)

    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as info:
            cpu = next(l.split(":", 1)[1].strip() for l in info if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    print(f"Measured on {platform.system()} {platform.machine()}, {cpu}, {os.cpu_count()} cores; "
          f"mean of {ROUNDS} alternating runs of {MEASURE} s each after {WARMUP} s warm-up; "
          "steady = from the second second on.\n")
    print("| display | size | cores | variant | screen | " + " | ".join(h for h, _, _ in COLUMNS)
          + " |")
    print("|---|---|---|---|---|" + "---|" * len(COLUMNS))
    for display, cores, width, height, variants in SETUPS:
        for variant in variants:
            key = (display, cores, width, height, variant)
            if key not in results:
                continue
            runs = results[key]
            cells = [f.format(statistics.mean(r[k] for r in runs)) for _, k, f in COLUMNS]
            print(f"| {display} | {width}×{height} | {cores} | {variant} | "
                  f"{screens[key].replace('_', ' ')} | " + " | ".join(cells) + " |")
    draw(results, SETUPS, pictures)

