#include <exception>
#include <iostream>

#include "app/program.hpp"
#include "media/sdl_error.hpp"
#include "sprites/sushi_images.hpp"

int main() {
    try {
        platterfall::run_program();
        return 0;
    } catch (const platterfall::MissingImage& missing) {
        std::cout << missing.what() << '\n';
    } catch (const std::exception& failure) {
        std::cerr << "platterfall: " << failure.what() << '\n';
    }
    return 1;
}
