#pragma once
// The one seedable random source of the game's rules (engine random range), and the
// cryptographic source for nonces.
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class Random {
public:
    static Random& Instance();
    void Seed(uint64_t seed) { gen_.seed(seed); }
    int Range(int minInclusive, int maxExclusive);          // maxExclusive <= min gives min
    float Range(float minInclusive, float maxInclusive);
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t Next() { return gen_(); }
    std::string NewGuid();  // random version-4 identifier text

private:
    std::mt19937_64 gen_{0x5eed1234u};
};

// Bytes from the operating system's cryptographic source.
void CryptoRandomBytes(unsigned char* out, size_t count);
std::string Sha256Hex(const std::string& bytes);

}  // namespace engine
