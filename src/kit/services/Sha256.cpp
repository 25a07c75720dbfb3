/*
 * Computes the SHA-256 digest in plain C++. sha256Hex feeds each whole 64-byte block of input to
 * compressBlock, then builds the padded final one or two blocks in a local buffer and feeds those
 * too. compressBlock updates the eight-word state in place, and the words printed in order as hex
 * form the digest.
 */
#include "kit/services/Sha256.h"

#include <array>

namespace tavrin
{
namespace
{
// Added one per round, indexed by the round number 0 to 63 in compressBlock.
constexpr std::array<juce::uint32, 64> roundConstants {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
};

// n is always between 2 and 25 here, so neither shift is by 32.
inline juce::uint32 rotateRight (juce::uint32 x, int n) noexcept
{
    return (x >> n) | (x << (32 - n));
}

void compressBlock (std::array<juce::uint32, 8>& state, const juce::uint8* block) noexcept
{
    std::array<juce::uint32, 64> w {};

    // The block's 64 bytes become 16 big-endian words, which are then extended to a 64-word
    // schedule where each word mixes four earlier ones.
    for (int i = 0; i < 16; ++i)
        w[(size_t) i] = ((juce::uint32) block[i * 4] << 24) | ((juce::uint32) block[i * 4 + 1] << 16)
                      | ((juce::uint32) block[i * 4 + 2] << 8) | (juce::uint32) block[i * 4 + 3];

    for (size_t i = 16; i < 64; ++i)
    {
        const auto s0 = rotateRight (w[i - 15], 7) ^ rotateRight (w[i - 15], 18) ^ (w[i - 15] >> 3);
        const auto s1 = rotateRight (w[i - 2], 17) ^ rotateRight (w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }

    auto a = state[0], b = state[1], c = state[2], d = state[3];
    auto e = state[4], f = state[5], g = state[6], h = state[7];

    for (size_t i = 0; i < 64; ++i)
    {
        const auto s1 = rotateRight (e, 6) ^ rotateRight (e, 11) ^ rotateRight (e, 25);
        const auto choice = (e & f) ^ (~e & g);
        const auto t1 = h + s1 + choice + roundConstants[i] + w[i];
        const auto s0 = rotateRight (a, 2) ^ rotateRight (a, 13) ^ rotateRight (a, 22);
        const auto majority = (a & b) ^ (a & c) ^ (b & c);
        const auto t2 = s0 + majority;

        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }

    // Adding the block's result to the incoming state, rather than replacing it, chains each block
    // onto all the earlier ones.
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}
} // namespace

juce::String sha256Hex (const void* data, size_t numBytes)
{
    std::array<juce::uint32, 8> state { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };

    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t offset = 0;

    for (; offset + 64 <= numBytes; offset += 64)
        compressBlock (state, bytes + offset);

    // The tail, the 0x80 marker and the 64-bit bit length fill one or two final blocks.
    std::array<juce::uint8, 128> tail {};
    const auto remaining = numBytes - offset;

    if (remaining > 0)
        std::memcpy (tail.data(), bytes + offset, remaining);

    tail[remaining] = 0x80;
    // The marker and the 8-byte length must fit after the tail: 55 + 1 + 8 is exactly 64, while 56
    // needs a second block. E.g. 3 bytes give one block with 0x80 at index 3 and 24 in tail[63];
    // 60 bytes give two blocks with the length in tail[120..127].
    const size_t tailLength = remaining < 56 ? 64 : 128;
    const auto bitLength = (juce::uint64) numBytes * 8;

    for (size_t i = 0; i < 8; ++i)
        tail[tailLength - 1 - i] = (juce::uint8) (bitLength >> (8 * i));

    for (size_t block = 0; block < tailLength; block += 64)
        compressBlock (state, tail.data() + block);

    juce::String hex;
    hex.preallocateBytes (64);

    // Each word is non-negative as an int64, so it prints without a sign, and padding to 8 digits
    // keeps leading zeros, giving 64 characters in all.
    for (auto word : state)
        hex << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8);

    return hex;
}

juce::String sha256Hex (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero, which is not hashed.
    return sha256Hex (utf8.getAddress(), utf8.sizeInBytes() - 1);
}

} // namespace tavrin
