/*
 * Serves one shared generator, used for game ranges and identifier text alike, and wraps OpenSSL
 * for random bytes and hashing. Until it is reseeded, each run draws the same sequence.
 */
#include "engine/Random.h"

#include "engine/Text.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace engine {

Random& Random::Instance() {
    static Random random;
    return random;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // The distribution needs min <= max, so an empty range returns early and draws nothing.
    // Range(0, 3) yields 0, 1 or 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(gen_);
}

std::string Random::NewGuid() {
    uint64_t a = gen_(), b = gen_();
    // The masks clear and set the version nibble, so the third group starts with 4, and the
    // variant bits, so the fourth starts with 8, 9, a or b.
    a = (a & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    b = (b & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xffff, b >> 48,
                       b & 0xffffffffffffULL);
}

void CryptoRandomBytes(unsigned char* out, size_t count) {
    if (RAND_bytes(out, static_cast<int>(count)) != 1) throw std::runtime_error("no cryptographic random source");
}

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
    return text::Hex(std::string_view(reinterpret_cast<const char*>(digest), len));
}

}  // namespace engine
