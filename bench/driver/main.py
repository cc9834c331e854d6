"""The command line: which parts run, and where their pictures go."""
import argparse
import os

from . import settings
from .cover import measure_cover
from .first import measure_first_frame
from .hidden import measure_hidden
from .passes import measure_passes
from .presentation import measure_presentation
from .timeline import measure_timeline


def main():
    arguments = argparse.ArgumentParser(description="The frame-loop benchmark.")
    arguments.add_argument(
        "--parts", default="passes,cover,first,timeline,hidden,presentation",
        help="comma-separated: passes (the frame loop's figures), cover (the time to cover the "
             "display under window managers), first (the first frame beside the bare "
             "yardstick's), timeline (when SDL's start-up calls begin and end), hidden (what it "
             "costs while nobody can see it), presentation (whether each pass's picture reaches "
             "the display, on Wayland)")
    arguments.add_argument(
        "--pictures", default=os.path.join(settings.ROOT, "build", "bench", "pictures"),
        help="where the pictures of the frame loop's figures go, one for each setup")
    arguments.add_argument(
        "--before", help="the benchmark built before a change, which the presentation part runs "
                         "beside this one")
    arguments.add_argument("bench", nargs="?", default=settings.BENCH)
    options = arguments.parse_args()
    settings.BENCH = options.bench
    parts = options.parts.split(",")
    if "passes" in parts:
        measure_passes(options.pictures)
    if "cover" in parts:
        measure_cover()
    if "first" in parts:
        measure_first_frame()
    if "timeline" in parts:
        measure_timeline()
    if "hidden" in parts:
        measure_hidden()
    if "presentation" in parts:
        measure_presentation(options.before)
