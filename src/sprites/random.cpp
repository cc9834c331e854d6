/*
 * Draws advance one shared engine, so each result depends on those before it.
 */
#include "sprites/random.hpp"

namespace platterfall {

std::mt19937_64& random_engine() {
    static std::mt19937_64 engine{[] {
        std::random_device device;
        // The seed_seq spreads four device values over the engine's whole state.
        std::seed_seq seeds{device(), device(), device(), device()};
        return std::mt19937_64{seeds};
    }()};
    return engine;
}

void seed_random(std::uint64_t seed) {
    random_engine().seed(seed);
}

int random_int(int low, int high) {
    // Needs low <= high; built per call, so reseeding leaves nothing stale.
    std::uniform_int_distribution<int> draw(low, high);
    return draw(random_engine());
}

double random_real(double low, double high) {
    std::uniform_real_distribution<double> draw(low, high);
    return draw(random_engine());
}

}  // namespace platterfall
