// platterfall_bench VARIANT SPAWNED_AT [WARMUP MEASURE [SERVER_PIDS [INTERVALS_FILE [SHOWN_FILE]]]]
//   VARIANT: "program" (the real start-up and frame loop, choosing its screen as it does),
//            "renderer" (the same on the renderer screen, forced as a user would, through
//            SDL_RENDER_DRIVER=opengl), "straight" (the yardstick), "bare" (the yardstick of the
//            first frame: SDL's framebuffer and nothing else), "plain" (the same with SDL's
//            default renderer and a black frame), or "floor" (no window: the
//            frame clock alone, sleeping to the same deadlines, for the machine's own spread)
//   SPAWNED_AT: the launcher's wall-clock time in seconds, for the time to the first frame
//   SERVER_PIDS: comma-separated process ids of the X server and compositor, whose CPU time is
//            counted as well
//   INTERVALS_FILE: where the steady span's pass intervals go, in ms, one a line
//   SHOWN_FILE: where the times go at which the passes that showed a picture ended, in seconds
//            since the epoch, one a line (none are shown while nobody can see the window)
// Prints one line of figures on standard output.
#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_clock.hpp"
#include "app/program.hpp"
#include "app/program_values.hpp"
#include "first_frame_yardsticks.hpp"
#include "frame_recorder.hpp"
#include "straight_variant.hpp"

namespace {

std::vector<pid_t> pids(const char* list) {
    std::vector<pid_t> result;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        result.push_back(static_cast<pid_t>(std::atol(item.c_str())));
    }
    return result;
}

// Only the pacing of the program's loop: what the interval spread is with nothing drawn.
void run_floor(FrameRecorder& recorder) {
    platterfall::FrameClock clock;
    while (!recorder.stop_asked()) {
        recorder.frame_presented("none");
        clock.tick(platterfall::FPS);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr
            << "usage: platterfall_bench program|renderer|straight|bare|plain|floor SPAWNED_AT "
               "[WARMUP MEASURE [SERVER_PIDS [INTERVALS_FILE [SHOWN_FILE]]]]\n";
        return 2;
    }
    const std::string variant = argv[1];
    const double warmup = argc > 3 ? std::atof(argv[3]) : 1.0;
    const double measure = argc > 4 ? std::atof(argv[4]) : 6.0;
    FrameRecorder recorder(warmup, measure, std::atof(argv[2]), pids(argc > 5 ? argv[5] : ""));
    const auto on_present = [&](const platterfall::Screen& screen, bool shown) {
        recorder.frame_presented(screen.name(), shown);
    };
    try {
        if (variant == "program") {
            platterfall::run_program(on_present);
        } else if (variant == "renderer") {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            platterfall::run_program(on_present);
        } else if (variant == "straight") {
            run_straight_variant([&] { recorder.frame_presented("straight window surface"); });
        } else if (variant == "bare") {
            run_bare_variant([&] { recorder.frame_presented("window surface"); });
        } else if (variant == "plain") {
            run_plain_variant([&] { recorder.frame_presented("renderer"); });
        } else if (variant == "floor") {
            run_floor(recorder);
        } else {
            std::cerr << "unknown variant " << variant << '\n';
            return 2;
        }
    } catch (const std::exception& failure) {
        std::cerr << "platterfall_bench: " << failure.what() << '\n';
        return 1;
    }
    if (argc > 6) {
        recorder.write_intervals(argv[6]);
    }
    if (argc > 7) {
        recorder.write_shown(argv[7]);
    }
    std::cout << recorder.report(variant) << std::endl;
    return 0;
}
