/*
 * Checks that an error code is kept and turned into the system's own message, with different codes
 * giving different texts.
 */
#include "foundation/LastSystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(LastSystemErrorTest, GivesTheSystemTextOfTheCode)
{
    const LastSystemError refused(ECONNREFUSED);
    EXPECT_EQ(refused.GetCode(), ECONNREFUSED);
    EXPECT_EQ(refused.GetText(), std::string(std::strerror(ECONNREFUSED)));
    EXPECT_FALSE(refused.GetText().empty());
    EXPECT_NE(LastSystemError(EPIPE).GetText(), refused.GetText());
}
