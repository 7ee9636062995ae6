// The sign-in nonce pair.
#include "live/SignInNonce.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SignInNonce, RawNonceTakesOnlyBytesBelow64InOrder) {
    // 16 bytes per round: 0, 63, 64 (dropped), 255 (dropped), 33 ("Y": the alphabet has no "W"), ...
    std::vector<unsigned char> bytes = {0, 63, 64, 255, 33, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                                        10, 1, 2};
    // The first round yields indexes 0, 63 and 33, which are "0", "_" and "Y". The second yields
    // 10 and 1, "A" and "1", and completes the five characters; its 2 goes unused.
    size_t drawn = 0;
    // Past the 19 listed bytes the source hands out 5 and keeps counting, so the total of 32 shows
    // two rounds of 16, not a stop at the byte that filled the string.
    auto next = [&] { return drawn < bytes.size() ? bytes[drawn++] : (++drawn, static_cast<unsigned char>(5)); };
    EXPECT_EQ(game::GenerateRandomString(5, next), "0_YA1");
    EXPECT_EQ(drawn, 32u);  // a second round is drawn whole

    for (int n : {1, 32}) {
        const std::string nonce = game::GenerateRandomString(n);
        EXPECT_EQ(nonce.size(), static_cast<size_t>(n));
        for (char c : nonce) EXPECT_NE(std::strchr(game::kNonceAlphabet, c), nullptr) << c;
        EXPECT_EQ(nonce.find('W'), std::string::npos);
    }
    EXPECT_NE(game::GenerateRandomString(32), game::GenerateRandomString(32));
    for (int bad : {0, -1}) {
        // Returning normally counts as a failure too, which is why ADD_FAILURE follows the call.
        try {
            (void)game::GenerateRandomString(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
        }
    }
}

TEST(SignInNonce, HashIsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(game::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // SHA-256 gives 32 bytes, two hex digits each, so empty input still has 64 digits.
    EXPECT_EQ(game::GenerateSHA256NonceFromRawNonce("").size(), 64u);
}

}  // namespace
