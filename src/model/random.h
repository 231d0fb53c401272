// The program's one source of randomness: a Mersenne Twister whose whole
// state is seeded once, and an unbiased bounded-integer function that every
// draw uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>

// Uniform integer in 0 .. bound-1 (bound >= 1) by rejection over 32-bit
// outputs, so no modulo bias and the same results on every standard library.
uint32_t UniformBelow(std::mt19937& engine, uint32_t bound);

// Fills words with the operating system's entropy (getrandom, else the
// standard random device).
void ReadSystemEntropy(uint32_t* words, std::size_t count);

// Where the seed words come from; tests pass their own to see what is read.
using EntropySource = std::function<void(uint32_t* words, std::size_t count)>;

// An engine whose every state word comes from entropy: a single 32-bit seed
// would allow only 2^32 draws, few enough to search offline from the list
// order and the first winners.
std::mt19937 MakeSeededEngine(const EntropySource& source = ReadSystemEntropy);
