/*
 * Checks the lookup from layer codes to names, including codes in range that have no name and
 * codes out of range; both must give an empty string.
 */
#include "map/MapLayerCodes.h"

#include <gtest/gtest.h>

#include <string>

TEST(MapLayerCodesTest, NamesOfTheCodes)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, ""},           {1, ""},           {2, "Ground"},        {7, "Beach"},      {11, "Vegitation"},
        {22, "Fortifications"}, {24, "Altitudes"}, {25, ""},       {30, ""},          {40, ""},
        {41, "Roads"},     {44, "Minor Road"}, {50, "Crossing Point"}, {51, "Rail"},  {52, "Rail"},
        {53, "Rail Bridge"}, {57, "Texts"},   {58, "Text"},         {60, "Dike"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(std::string(GetLayerCodeName(c.code)), c.name);
    }
}

TEST(MapLayerCodesTest, CodesOutsideTheTableNameNothing)
{
    // The values -1 and 61 sit just outside the valid range 0 to 60. The smallest int is written
    // as a subtraction because 2147483648 does not fit an int literal.
    for (int code : {-1, 61, 255, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(MapLayerCodes::IsValid(code));
        EXPECT_EQ(std::string(GetLayerCodeName(code)), "");
    }
}
