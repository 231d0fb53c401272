/*
 * Gives bounded draws from a seeded Mersenne Twister and fills seed words from the system's
 * entropy: getrandom where its header exists, the standard random device for anything it leaves.
 */
#include "model/random.h"

#include <array>
#include <cerrno>

#if __has_include(<sys/random.h>)
#include <sys/random.h>
#define LOTIX_HAVE_GETRANDOM 1
#endif

uint32_t UniformBelow(std::mt19937& engine, uint32_t bound) {
    if (bound <= 1) return 0;
    // Accept only outputs below the largest multiple of bound that fits in 2^32.
    const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;  // 2^32 mod bound
    for (;;) {
        const uint32_t r = static_cast<uint32_t>(engine());
        if (r >= threshold) return r % bound;
    }
}

void ReadSystemEntropy(uint32_t* words, std::size_t count) {
    std::size_t filled = 0;  // in bytes
    const std::size_t total = count * sizeof(uint32_t);
#ifdef LOTIX_HAVE_GETRANDOM
    auto* bytes = reinterpret_cast<unsigned char*>(words);
    while (filled < total) {
        const ssize_t got = getrandom(bytes + filled, total - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            break;  // no getrandom here: the random device fills the rest
        }
    }
#endif
    if (filled == total) return;
    std::random_device device;
    // Restarts at the word holding the first unfilled byte, so a partly filled word is overwritten
    // whole.
    for (std::size_t i = filled / sizeof(uint32_t); i < count; ++i) words[i] = device();
}

std::mt19937 MakeSeededEngine(const EntropySource& source) {
    std::array<uint32_t, std::mt19937::state_size> words{};
    source(words.data(), words.size());
    std::seed_seq seq(words.begin(), words.end());
    return std::mt19937(seq);
}
