#pragma once

#include <cstdint>

class FPMapViewOptions;

// Which icon a unit gets at a zoom level: bigger formations shrink sooner as
// the view zooms out, and vanish where their symbols would only clutter.
class ForceIconForms
{
public:
    enum Form : std::int32_t
    {
        kNormal = 0,
        kSmall = 1,
        kTiny = 2,
        kLargeExtended = 3,
        kSmallExtended = 4,
        kNothing = 5
    };

    // The table's form for an establishment size code and zoom level (0 to
    // 8 each); the normal icon outside them.
    static Form GetTableForm(std::int32_t sizeCode, std::int32_t zoom);
    // The table's form under the view's options: without autoscaling every
    // unit is drawn normal or large; without extended information the
    // extended forms fall back to the plain ones.
    static Form ChooseForm(std::int32_t sizeCode, std::int32_t zoom, bool autoscale, bool extendedInfo);
    static Form ChooseForm(std::int32_t sizeCode, const FPMapViewOptions& options);

    // The greatest range of a firepower row by range band: the limit of the
    // band before its first empty one, 3000 when none is empty.
    static std::int32_t GetMaximumRange(const std::int32_t (&bands)[8]);
};
