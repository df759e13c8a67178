#pragma once

class ScenBaseForce;

// Orders enemy units nearest the reference force first (squares in 64 bits);
// at equal distance the lower object ID first, so that every machine sorts
// alike. A missing unit goes last.
struct DistanceFromForceLess
{
    const ScenBaseForce* reference = nullptr;

    bool operator()(const ScenBaseForce* a, const ScenBaseForce* b) const;
};
