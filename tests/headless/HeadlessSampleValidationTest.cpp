// The sample scenario passes the opening check that refuses a file which
// cannot be played.

#include "HeadlessSampleTest.h"

#include "app/GameDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST_F(HeadlessSampleTest, TheSampleScenarioHasNothingThatWouldRefuseIt)
{
    GameDocument document;
    document.OpenForPlay(settings.scenario);
    std::vector<std::string> problems;
    EXPECT_FALSE(document.Validate(problems));
    EXPECT_EQ(problems, std::vector<std::string>());
    EXPECT_NO_THROW(document.ReportValidation());
}
} // namespace
