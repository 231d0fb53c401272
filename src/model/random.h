// The program's one source of randomness: a Mersenne Twister seeded once, and
// an unbiased bounded-integer function that every draw uses.
#pragma once

#include <cstdint>
#include <random>

// Uniform integer in 0 .. bound-1 (bound >= 1) by rejection over 32-bit
// outputs, so no modulo bias and the same results on every standard library.
uint32_t UniformBelow(std::mt19937& engine, uint32_t bound);

// A fresh engine seeded from the non-deterministic random device.
std::mt19937 MakeSeededEngine();
