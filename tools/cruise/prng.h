// The generator's own random numbers: SplitMix64 (Steele, Lea and Flood), a
// handful of integer operations whose output is fixed by the seed alone, on
// every compiler and library. Each instrument draws from its own stream, so
// choosing which files to write never changes the contents of the others.
#pragma once

#include <cstdint>

namespace cruise {

class Prng {
public:
    // `stream` names the instrument; the same seed and stream give the same numbers.
    Prng(std::uint64_t seed, std::uint64_t stream)
        : state_(seed * 0x9E3779B97F4A7C15ull ^ (stream + 1) * 0xD1B54A32D192ED03ull) {
        next();
    }

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1), 53 bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform integer in [0, n).
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Roughly normal with mean 0 and standard deviation 1: the sum of four
    // uniforms, scaled (no logarithm, so no library dependence).
    double normal() {
        const double s = uniform() + uniform() + uniform() + uniform();
        return (s - 2.0) * 1.7320508075688772;
    }

private:
    std::uint64_t state_;
};

// A fixed pseudo-random number for a grid cell, used where a value must depend
// on position alone and not on how the ship got there.
inline std::uint64_t hash_cell(std::uint64_t seed, std::int64_t i, std::int64_t j) {
    Prng p(seed ^ static_cast<std::uint64_t>(i) * 0x632BE59BD9B4E019ull,
           static_cast<std::uint64_t>(j) * 0x8CB92BA72F3D8DD7ull + 77);
    return p.next();
}

}  // namespace cruise
