/*
 * Checks the text form in which a password is kept, scheme$iterations$salt$hash, and the three
 * calls that deal with it. Make builds such a text from a typed password, IsWellFormed judges the
 * form alone, and Check tells whether a typed text matches. The first two tests go through Make;
 * the last one puts its texts together by hand so that single parts of the form can be broken.
 */
#include "net/GNPasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Few iterations: the tests check the form, not the cost.
constexpr std::int32_t kHashTestIterations = 1000;

TEST(GNPasswordHashTest, OnlyTheTypedTextMatchesItsHashAndTheTextIsNotInIt)
{
    const std::string hash = GNPasswordHash::Make("Arnhem44", kHashTestIterations);
    EXPECT_TRUE(GNPasswordHash::IsWellFormed(hash));
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that also pins the iteration count.
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$1000$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("Arnhem44"), std::string::npos);
    EXPECT_TRUE(GNPasswordHash::Check(hash, "Arnhem44"));
    for (const char* wrong : {"arnhem44", "Arnhem4", "Arnhem444", ""})
        EXPECT_FALSE(GNPasswordHash::Check(hash, wrong)) << wrong;
}

TEST(GNPasswordHashTest, EachHashHasItsOwnSalt)
{
    const std::string first = GNPasswordHash::Make("same", kHashTestIterations);
    const std::string second = GNPasswordHash::Make("same", kHashTestIterations);
    // Password and iteration count are equal, so only the salt can make the two texts differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(GNPasswordHash::Check(second, "same"));
}

TEST(GNPasswordHashTest, TextsNotInTheFormAreRefused)
{
    // SHA-256 gives 32 bytes, hence 64 hex digits for the hash; the salt takes 32 digits.
    const std::string salt(32, 'a');
    const std::string hash(64, 'b');
    struct Case
    {
        const char* name;
        std::string text;
        // The empty text counts as well formed, because it stands for a player without a password.
        bool wellFormed;
    };
    const Case cases[] = {
        {"no password", "", true},
        {"the form", "pbkdf2-sha256$5$" + salt + "$" + hash, true},
        {"another scheme", "md5$5$" + salt + "$" + hash, false},
        {"zero iterations", "pbkdf2-sha256$0$" + salt + "$" + hash, false},
        {"a leading zero", "pbkdf2-sha256$05$" + salt + "$" + hash, false},
        {"iterations a peer would make costly", "pbkdf2-sha256$2000001$" + salt + "$" + hash, false},
        {"iterations beyond int32", "pbkdf2-sha256$99999999999$" + salt + "$" + hash, false},
        {"a short salt", "pbkdf2-sha256$5$" + salt.substr(2) + "$" + hash, false},
        {"upper-case digits", "pbkdf2-sha256$5$" + std::string(32, 'A') + "$" + hash, false},
        {"a fifth part", "pbkdf2-sha256$5$" + salt + "$" + hash + "$", false},
        {"a clear password", "Arnhem44", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GNPasswordHash::IsWellFormed(c.text), c.wellFormed);
        // Well-formed rows are not checked against a password, since their hash digits are made
        // up.
        if (!c.wellFormed) {
            EXPECT_FALSE(GNPasswordHash::Check(c.text, "anything"));
        }
    }
}
} // namespace
