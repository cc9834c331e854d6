// Opens the program's display as the program does and prints which screen was chosen:
// "renderer" or "window surface". A helper of the end-to-end tests, run on their X server.
#include <exception>
#include <iostream>

#include "media/display.hpp"
#include "media/media_layer.hpp"
#include "media/renderer_screen.hpp"

int main() {
    try {
        const platterfall::MediaLayer media_layer;
        const platterfall::Display display = platterfall::open_display();
        const bool renderer = dynamic_cast<platterfall::RendererScreen*>(display.screen.get());
        std::cout << (renderer ? "renderer" : "window surface") << '\n';
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "screen_probe: " << failure.what() << '\n';
        return 1;
    }
}
