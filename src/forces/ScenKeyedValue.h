#pragma once

#include <cstdint>
#include <vector>

// One entry of a list of values kept per object (the supply code keeps such
// lists per base or per unit): the object, compared by identity, and its value.
struct ScenKeyedValue
{
    const void* key = nullptr;
    std::int32_t value = 0;
};

using ScenKeyedValueList = std::vector<ScenKeyedValue>;

// The value of the first entry of the key; 0 when none.
std::int32_t FindKeyedValue(const ScenKeyedValueList& list, const void* key);
// Sets the value of the first entry of the key and answers true; false when
// the list has no entry of the key.
bool SetKeyedValue(ScenKeyedValueList& list, const void* key, std::int32_t value);
