/*
 * Tests the limits from largest to smallest, so the first one reached decides: 6000 gives 3, 5999
 * gives 4, and zero or less gives 8.
 */
#include "estab/EstabSizeClass.h"

std::int32_t GetSizeClassForPersonnel(std::int32_t personnel)
{
    if (personnel >= 80000)
        return 0;
    if (personnel >= 40000)
        return 1;
    if (personnel >= 20000)
        return 2;
    if (personnel >= 6000)
        return 3;
    if (personnel >= 1000)
        return 4;
    if (personnel >= 250)
        return 5;
    if (personnel >= 60)
        return 6;
    if (personnel >= 15)
        return 7;
    return 8;
}
