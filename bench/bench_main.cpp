// platterfall_bench VARIANT SPAWNED_AT [WARMUP MEASURE [X_SERVER_PID]]
//   VARIANT: "program" (the real start-up and frame loop, choosing its screen as it does),
//            "renderer" (the same on the renderer screen, forced as a user would, through
//            SDL_RENDER_DRIVER=opengl) or "straight" (the yardstick)
//   SPAWNED_AT: the launcher's wall-clock time in seconds, for the time to the first frame
//   X_SERVER_PID: the X server's process id, whose CPU time is counted as well
// Prints one line of figures on standard output.
#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "app/program.hpp"
#include "frame_recorder.hpp"
#include "straight_variant.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: platterfall_bench program|renderer|straight SPAWNED_AT "
                     "[WARMUP MEASURE [X_SERVER_PID]]\n";
        return 2;
    }
    const std::string variant = argv[1];
    const double warmup = argc > 3 ? std::atof(argv[3]) : 1.0;
    const double measure = argc > 4 ? std::atof(argv[4]) : 6.0;
    const auto x_server = static_cast<pid_t>(argc > 5 ? std::atol(argv[5]) : 0);
    FrameRecorder recorder(warmup, measure, std::atof(argv[2]), x_server);
    try {
        if (variant == "program" || variant == "renderer") {
            if (variant == "renderer") {
                SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            }
            platterfall::run_program([&] { recorder.frame_presented(); });
        } else if (variant == "straight") {
            run_straight_variant([&] { recorder.frame_presented(); });
        } else {
            std::cerr << "unknown variant " << variant << '\n';
            return 2;
        }
    } catch (const std::exception& failure) {
        std::cerr << "platterfall_bench: " << failure.what() << '\n';
        return 1;
    }
    std::cout << recorder.report(variant) << std::endl;
    return 0;
}
