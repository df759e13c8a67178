#pragma once

#include <cstdint>
#include <string>

// A game password as it travels and is saved: never the typed text, only a
// salted, slow hash of it, "pbkdf2-sha256$<iterations>$<salt>$<hash>" with the
// 16-byte salt and the 32-byte hash in lower-case hexadecimal. An empty text
// stands for no password.
namespace GNPasswordHash
{
inline constexpr std::int32_t kIterations = 120000;
// A stored hash asking for more is refused: it would make each check cost a
// peer's choice of time.
inline constexpr std::int32_t kMaxIterations = 2000000;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kHashBytes = 32;
inline constexpr std::size_t kMaxTextLength = 160;

// A new random salt and the hash of the typed text with it. Throws
// std::runtime_error when the system cannot give random bytes.
std::string Make(const std::string& typed, std::int32_t iterations = kIterations);
// Whether the typed text hashes to the stored hash with its salt; compared in
// constant time. False for a text that is not well formed.
bool Check(const std::string& stored, const std::string& typed);
// The form above, the iterations within 1..kMaxIterations; or empty.
bool IsWellFormed(const std::string& stored);
} // namespace GNPasswordHash
