/*
 * Answers the icon settings questions from the view's options, or from a freshly built
 * ForceIconSettings when there are none, so the fallback follows that struct's own defaults.
 */
#include "mapview/ForceIconDrawParams.h"

#include "foundation/FPMapViewOptions.h"

std::int32_t ForceIconDrawParams::GetUnitInfoMode() const
{
    return viewOptions != nullptr ? viewOptions->GetUnitInfoMode() : FPMapViewOptions::ForceIconSettings{}.unitInfoMode;
}

bool ForceIconDrawParams::UsePictorialSymbols() const
{
    // Both branches negate, because the setting records military symbols.
    return viewOptions != nullptr ? !viewOptions->IsMilitarySymbols()
                                  : !FPMapViewOptions::ForceIconSettings{}.militarySymbols;
}

bool ForceIconDrawParams::IsExtendedInfoOn() const
{
    return viewOptions != nullptr ? viewOptions->IsExtendedIconInfo()
                                  : FPMapViewOptions::ForceIconSettings{}.extendedIconInfo;
}
