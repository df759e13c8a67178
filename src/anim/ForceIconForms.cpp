/*
 * Picks an icon form from a fixed table by unit size and zoom and adjusts it to the view's
 * options; a separate helper turns a firepower row into a range.
 */
#include "anim/ForceIconForms.h"

#include "foundation/FPMapViewOptions.h"

namespace
{
constexpr std::int32_t kForceIconFormTable[9][9] = {
    {0, 3, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0, 4}, {0, 3, 0, 0, 0, 0, 0, 4, 2},
    {0, 3, 0, 0, 0, 0, 4, 2, 5}, {0, 3, 0, 0, 0, 4, 2, 5, 5}, {0, 3, 0, 0, 4, 2, 5, 5, 5},
    {0, 3, 0, 4, 2, 5, 5, 5, 0}, {0, 0, 4, 2, 5, 5, 5, 5, 5}, {0, 4, 1, 2, 5, 5, 5, 5, 5},
};

constexpr std::int32_t kForceIconRangeLimits[8] = {0, 100, 250, 500, 1000, 1500, 2000, 3000};
} // namespace

ForceIconForms::Form ForceIconForms::GetTableForm(std::int32_t sizeCode, std::int32_t zoom)
{
    if (sizeCode < 0 || sizeCode > 8 || zoom < 0 || zoom > 8)
        return kNormal;
    return static_cast<Form>(kForceIconFormTable[sizeCode][zoom]);
}

ForceIconForms::Form ForceIconForms::ChooseForm(std::int32_t sizeCode, std::int32_t zoom, bool autoscale,
                                                bool extendedInfo)
{
    // Size code 3 at zoom 6 gives kSmallExtended from the table. Without autoscaling it becomes
    // kLargeExtended, and without extended information as well it ends as kNormal.
    Form form = GetTableForm(sizeCode, zoom);
    if (!autoscale) {
        if (form == kSmall || form == kTiny || form == kNothing)
            form = kNormal;
        else if (form == kSmallExtended)
            form = kLargeExtended;
    }
    if (!extendedInfo) {
        if (form == kLargeExtended)
            form = kNormal;
        else if (form == kSmallExtended)
            form = kSmall;
    }
    return form;
}

ForceIconForms::Form ForceIconForms::ChooseForm(std::int32_t sizeCode, const FPMapViewOptions& options)
{
    return ChooseForm(sizeCode, options.GetZoomLevel(), options.IsAutoscaleIcons(), options.IsExtendedIconInfo());
}

std::int32_t ForceIconForms::GetMaximumRange(const std::int32_t (&bands)[8])
{
    // A row of 5, 4, 0 and so on stops at band 2 and returns the limit at index 1, which is 100;
    // an empty first band gives 0. Bands after the first empty one are not looked at.
    for (int band = 0; band < 8; ++band)
        if (bands[band] == 0)
            return kForceIconRangeLimits[band > 0 ? band - 1 : 0];
    return 3000;
}
