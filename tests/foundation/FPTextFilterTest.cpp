/*
 * Checks the in-place rewriting of backslash escapes in text, the base filter that changes
 * nothing, and a stream whose text can be read between writes.
 */
#include "foundation/FPTextFilter.h"
#include "foundation/StringStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FPTextFilterTest, RewritesEscapesFromLeftToRight)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // A doubled backslash becomes one and a backslash before CC becomes SS, in a single pass.
    // Output is not scanned again, so two backslashes before CC give one backslash and CC. Three
    // backslashes give two, as the last has no partner, and the match is case sensitive.
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\\\\b", "a\\b"},
        {"\\\\\\\\", "\\\\"},
        {"\\\\\\", "\\\\"},
        {"\\CCx", "SSx"},
        {"\\CC", "SS"},
        {"\\C", "\\C"},
        {"\\Cc", "\\Cc"},
        {"\\\\CC", "\\CC"},
        {"end\\", "end\\"},
        {"\\x", "\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string text = c.input;
        FPTextFilter::Get().Filter(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(FPTextFilterTest, TheBaseFilterLeavesTextAlone)
{
    std::string text = "a\\\\b\\CC";
    CPodTextFilter().Filter(text);
    EXPECT_EQ(text, "a\\\\b\\CC");
}

TEST(StringStreamTest, GivesTheTextWrittenSoFar)
{
    StringStream stream;
    EXPECT_STREQ(stream.c_str(), "");
    stream << "Minute " << 42;
    EXPECT_STREQ(stream.c_str(), "Minute 42");
    stream << '!';
    EXPECT_STREQ(stream.c_str(), "Minute 42!");
}

} // namespace
