#pragma once
// The nonce pair of the Apple sign-in: a raw nonce from a cryptographic random source and its
// SHA-256, which the identity token carries so the auth service can tie the token to this attempt.
#include <functional>
#include <string>

namespace game {

// 64 characters: there is no capital "W".
inline constexpr const char* kNonceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

// Rounds of 16 random bytes; each byte below 64 picks a character, the others are dropped.
// Throws std::invalid_argument("Expected nonce to have positive length") for a length of 0 or less.
std::string GenerateRandomString(int length);
// The same over a given byte source (tests).
std::string GenerateRandomString(int length, const std::function<unsigned char()>& nextByte);
// 64 lower-case hex digits.
std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);

}  // namespace game
