/*
 * Turns a force ratio into a chance by stepping down a fixed table, without interpolating between
 * entries.
 */
#include "plandoctrine/ChanceFromForceRatio.h"

#include <array>

namespace
{
struct RatioChance
{
    CPodFloat above;
    CPodFloat chance;
};

// Must stay in descending order of the bound, since the first entry exceeded ends the search.
constexpr std::array<RatioChance, 11> kRatioChances = {{
    {CPodFloat(10), CPodFloat(1)},
    {CPodFloat(7), CPodFloat(0.95)},
    {CPodFloat(5), CPodFloat(0.9)},
    {CPodFloat(3), CPodFloat(0.85)},
    {CPodFloat(2.5), CPodFloat(0.75)},
    {CPodFloat(2), CPodFloat(0.67)},
    {CPodFloat(1.5), CPodFloat(0.5)},
    {CPodFloat(1), CPodFloat(0.33)},
    {CPodFloat(0.5), CPodFloat(0.2)},
    {CPodFloat(0.33), CPodFloat(0.1)},
    {CPodFloat(0.25), CPodFloat(0.05)},
}};
constexpr CPodFloat kLeastChance = CPodFloat(0.005);
} // namespace

CPodFloat ChanceFromForceRatio(CPodFloat ratio)
{
    // A ratio of 2.2 takes 0.67; exactly 2 is not above 2 and drops to 0.5.
    for (const RatioChance& entry : kRatioChances)
        if (ratio > entry.above)
            return entry.chance;
    return kLeastChance;
}
