"""The frame loop's figures drawn, one picture for each setup (gnuplot)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def draw(results, setups, folder):
    """One picture for each setup: the pass intervals' distribution beside the 16.7 ms period,
    and the CPU a pass of the program and of the window server, for each variant."""
    if not shutil.which("gnuplot"):
        print("gnuplot is not installed: no pictures", file=sys.stderr)
        return
    os.makedirs(folder, exist_ok=True)
    for display, cores, width, height, variants in setups:
        if (display, cores, width, height, variants[0]) not in results:
            continue
        name = f"{display.lower().replace(' ', '-')}-{width}x{height}-{cores}-cores"
        with tempfile.TemporaryDirectory(prefix="platterfall-plot-") as work:
            curves = []
            for variant in variants:
                runs = results[(display, cores, width, height, variant)]
                intervals = sorted(i for r in runs for i in r.get("intervals", []))
                if not intervals:
                    continue
                path = os.path.join(work, f"{variant}.dat")
                with open(path, "w") as data:
                    for rank, interval in enumerate(intervals):
                        data.write(f"{interval} {100.0 * (rank + 1) / len(intervals)}\n")
                curves.append(f"'{path}' using 1:2 with steps lw 2 title '{variant}'")
            bars = os.path.join(work, "cpu.dat")
            with open(bars, "w") as data:
                for variant in variants:
                    runs = results[(display, cores, width, height, variant)]
                    data.write(f"{variant.replace(' ', '-')} "
                               f"{statistics.mean(r['cpu_ms_per_pass'] for r in runs)} "
                               f"{statistics.mean(r['x_cpu_ms_per_pass'] for r in runs)}\n")
            server = "sway" if display.startswith("sway") else {
                "weston": "X server and weston", "kwin": "X server and kwin"}.get(display, "X server")
            script = f"""
set terminal pngcairo size 1400,520 font 'sans,11'
set output '{os.path.join(folder, name + ".png")}'
set multiplot layout 1,2 title '{display}, {width} x {height}, {cores} cores: steady state'
set title 'pass intervals (cumulative)'
set xlabel 'interval (ms)'
set ylabel 'passes at or below it (%)'
set xrange [14:40]
set yrange [0:100]
set grid
set key bottom right
set arrow from 16.667,0 to 16.667,100 nohead dt 2 lc rgb 'gray40'
set label '16.7 ms' at 16.9,8
plot {", ".join(curves)}
unset arrow
unset label
set title 'CPU a pass (ms, log scale)'
set xlabel ''
set ylabel 'ms'
set logscale y
set yrange [0.01:*]
set xrange [*:*]
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set boxwidth 0.9
set key top left
plot '{bars}' using 2:xtic(1) title 'program', '' using 3 title '{server}'
unset multiplot
"""
            subprocess.run(["gnuplot"], input=script, text=True, check=True)
        print(f"picture: {os.path.join(folder, name + '.png')}", file=sys.stderr)

