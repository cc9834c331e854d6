#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace platterfall {

// The program's one random generator, seeded from std::random_device on first use.
std::mt19937_64& random_engine();

// Makes the sequence repeatable; only tests call this.
void seed_random(std::uint64_t seed);

// Uniform whole number in [low, high], both ends included.
int random_int(int low, int high);

// Uniform real number in [low, high).
double random_real(double low, double high);

// Uniform pick from a non-empty list.
template <typename T>
const T& random_pick(const std::vector<T>& items) {
    assert(!items.empty());
    std::uniform_int_distribution<std::size_t> index(0, items.size() - 1);
    return items[index(random_engine())];
}

}  // namespace platterfall
