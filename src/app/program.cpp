#include "app/program.hpp"

#include <memory>

#include "app/frame_clock.hpp"
#include "app/program_values.hpp"
#include "app/startup_watchdog.hpp"
#include "media/display.hpp"
#include "media/media_layer.hpp"
#include "media/screen_size.hpp"
#include "media/sight.hpp"
#include "sprites/sprite_group.hpp"
#include "sprites/sushi.hpp"
#include "sprites/sushi_images.hpp"

namespace platterfall {

void run_program(const FrameObserver& on_present) {
    StartupWatchdog watchdog;
    watchdog.expect("SDL's video did not start");
    const MediaLayer media_layer;
    require_real_display();
    const DesktopSize desktop = read_desktop_size();
    watchdog.expect("the full-screen window was not shown");
    const Display display = open_display(WINDOW_TITLE, desktop);
    // The size of the output the window stands on, in the desktop's logical pixels: the first
    // display's, or the one the window system chose.
    SCREEN_WIDTH = display.size.width;
    SCREEN_HEIGHT = display.size.height;
    Screen& screen = *display.screen;
    FrameClock clock;

    watchdog.rest();
    const ImageSet sushi_images = load_sushi_images(screen);
    SpriteGroup sushi_group;
    for (int i = 0; i < SUSHI_COUNT; ++i) {
        sushi_group.add(std::make_unique<Sushi>(sushi_images));
    }

    // The first pass ends the bounded start, whether or not anybody can see the window: it may
    // have been shown on a workspace that nobody looks at.
    watchdog.expect("the first frame was not shown");
    Sight sight(display.watch.get());
    ScreenSize size(*display.window, display.watch.get(), display.size);
    run_frame_loop(screen, sight, size, sushi_group, clock, [&](const Screen& on, bool shown) {
        watchdog.done();
        if (on_present) {
            on_present(on, shown);
        }
    });
}

}  // namespace platterfall
