// Opens the program's display as the program does and prints the name of the screen it chose:
// "renderer" or "window surface". A helper of the end-to-end tests, run in their sessions.
#include <exception>
#include <iostream>

#include "media/display.hpp"
#include "media/media_layer.hpp"

int main() {
    try {
        const platterfall::MediaLayer media_layer;
        const platterfall::Display display =
            platterfall::open_display("screen probe", platterfall::read_desktop_size());
        std::cout << display.screen->name() << '\n';
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "screen_probe: " << failure.what() << '\n';
        return 1;
    }
}
