#include "model/random.h"

uint32_t UniformBelow(std::mt19937& engine, uint32_t bound) {
    if (bound <= 1) return 0;
    // Accept only outputs below the largest multiple of bound that fits in 2^32.
    const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;  // 2^32 mod bound
    for (;;) {
        const uint32_t r = static_cast<uint32_t>(engine());
        if (r >= threshold) return r % bound;
    }
}

std::mt19937 MakeSeededEngine() {
    std::random_device device;
    return std::mt19937(device());
}
