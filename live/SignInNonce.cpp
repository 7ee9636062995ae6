/*
 * Builds the raw nonce by picking characters with random bytes, and hashes it for the other half
 * of the pair.
 */
#include "live/SignInNonce.h"

#include "engine/Random.h"

#include <stdexcept>

namespace game {

std::string GenerateRandomString(int length, const std::function<unsigned char()>& nextByte) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string out;
    out.reserve(static_cast<size_t>(length));
    while (static_cast<int>(out.size()) < length) {
        unsigned char round[16];
        // A whole round is drawn even if one character is missing, so the source is read in
        // multiples of 16 bytes; on average four of them give a character.
        for (auto& b : round) b = nextByte();
        for (unsigned char b : round) {
            if (static_cast<int>(out.size()) >= length) break;
            if (b < 64) out += kNonceAlphabet[b];
        }
    }
    return out;
}

std::string GenerateRandomString(int length) {
    return GenerateRandomString(length, [] {
        unsigned char b = 0;
        engine::CryptoRandomBytes(&b, 1);
        return b;
    });
}

std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) { return engine::Sha256Hex(rawNonce); }

}  // namespace game
