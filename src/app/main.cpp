#include <exception>
#include <string>

#include "app/console.hpp"
#include "app/program.hpp"
#include "media/sdl_error.hpp"
#include "sprites/sushi_images.hpp"

// SDL's main, so that on Windows the same entry serves a windowed program.
int main(int, char**) {
    try {
        platterfall::run_program();
        return 0;
    } catch (const platterfall::MissingImage& missing) {
        platterfall::write_output_line(missing.what());
    } catch (const std::exception& failure) {
        platterfall::write_error_line(std::string("platterfall: ") + failure.what());
    }
    return 1;
}
