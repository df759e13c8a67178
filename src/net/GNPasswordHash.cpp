/*
 * Turns a typed password into a text that can be stored and sent, and checks a typed password
 * against such a text. The text has four parts parted by '$': scheme, iterations, salt and hash,
 * the last two in hex. Make draws a salt and derives the hash; Check parses the text, derives
 * again with the salt and iterations found there and compares. GNParse decides for both Check and
 * IsWellFormed what counts as valid.
 */
#include "net/GNPasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace
{
constexpr const char* kGNPasswordScheme = "pbkdf2-sha256";

std::string GNToHex(const std::vector<unsigned char>& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

bool GNFromHex(const std::string& text, std::size_t bytes, std::vector<unsigned char>& out)
{
    // The exact length keeps i / 2 inside the output below.
    if (text.size() != bytes * 2)
        return false;
    out.assign(bytes, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int value = 0;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else
            return false;
        // The high digit comes first: for "a7" the byte becomes 0x0A, then 0x0A << 4 | 7 = 0xA7.
        out[i / 2] = static_cast<unsigned char>(out[i / 2] << 4 | value);
    }
    return true;
}

struct GNParsedHash
{
    std::int32_t iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

bool GNParse(const std::string& stored, GNParsedHash& parsed)
{
    if (stored.size() > GNPasswordHash::kMaxTextLength)
        return false;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= stored.size(); ++at) {
        // The end of the text closes a part too, so "a$b" is cut at 1 and 3 into "a" and "b", and
        // an empty text gives one empty part.
        if (at == stored.size() || stored[at] == '$') {
            parts.push_back(stored.substr(start, at - start));
            start = at + 1;
        }
    }
    // Refusing a leading zero leaves each iteration count a single spelling.
    if (parts.size() != 4 || parts[0] != kGNPasswordScheme || parts[1].empty() || parts[1][0] == '0')
        return false;
    const char* end = parts[1].data() + parts[1].size();
    const auto [next, error] = std::from_chars(parts[1].data(), end, parsed.iterations);
    // from_chars stops at the first character that is no digit, so "100x" is caught by next !=
    // end. The upper limit bounds the work a stored text can demand of GNDerive.
    if (error != std::errc() || next != end || parsed.iterations < 1 ||
        parsed.iterations > GNPasswordHash::kMaxIterations)
        return false;
    return GNFromHex(parts[2], GNPasswordHash::kSaltBytes, parsed.salt) &&
           GNFromHex(parts[3], GNPasswordHash::kHashBytes, parsed.hash);
}

std::vector<unsigned char> GNDerive(const std::string& typed, const std::vector<unsigned char>& salt,
                                    std::int32_t iterations)
{
    std::vector<unsigned char> hash(GNPasswordHash::kHashBytes);
    if (PKCS5_PBKDF2_HMAC(typed.data(), static_cast<int>(typed.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
        throw std::runtime_error("the password cannot be hashed");
    return hash;
}
} // namespace

namespace GNPasswordHash
{
std::string Make(const std::string& typed, std::int32_t iterations)
{
    // The same range as in GNParse, so Check can read back what is made here.
    if (iterations < 1 || iterations > kMaxIterations)
        throw std::invalid_argument("iterations out of range");
    // A new salt each time gives the same password a different text at each call.
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for the password's salt");
    const std::vector<unsigned char> hash = GNDerive(typed, salt, iterations);
    return std::string(kGNPasswordScheme) + "$" + std::to_string(iterations) + "$" + GNToHex(salt) + "$" +
           GNToHex(hash);
}

bool Check(const std::string& stored, const std::string& typed)
{
    GNParsedHash parsed;
    if (!GNParse(stored, parsed))
        return false;
    const std::vector<unsigned char> hash = GNDerive(typed, parsed.salt, parsed.iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ. Both hashes are kHashBytes
    // long, as GNParse accepts no other length.
    return CRYPTO_memcmp(hash.data(), parsed.hash.data(), hash.size()) == 0;
}

bool IsWellFormed(const std::string& stored)
{
    GNParsedHash parsed;
    // An empty text is well formed here, yet Check returns false for it, as it does not parse.
    return stored.empty() || GNParse(stored, parsed);
}
} // namespace GNPasswordHash
