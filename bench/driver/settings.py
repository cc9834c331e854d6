"""What every part of the driver shares: where the project is, the benchmark it runs, and the SDLs
it runs that on."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The benchmark's program; the command line may name another.
BENCH = os.path.join(ROOT, "build/bench/bin/platterfall_bench")
# The same program on sdl2-compat over SDL 3 ("compat"), where scripts/build-sdl3-compat has built
# it.
COMPAT_LIBS = os.path.join(ROOT, "build", "sdl3-compat", "prefix", "lib")
COMPAT = ["compat"] if os.path.exists(os.path.join(COMPAT_LIBS, "libSDL3.so.0")) else []
# The benchmark cross-built for Windows, run under Wine, where it is named.
WINDOWS_BENCH = os.environ.get("PLATTERFALL_WINDOWS_BENCH")
