#pragma once

#include "pod/CPodStorable.h"

// A player's preferences: no fields yet, so it writes no bytes and applying it
// does nothing. Kept so that the stored form has its place.
class GNPlayerPreferences final : public CPodStorable
{
public:
    void Serialize(CPodArchive& archive) override;
};
