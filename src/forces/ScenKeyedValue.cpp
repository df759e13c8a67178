/*
 * Reads and changes values in a list by a linear search for the object's address, where the first
 * match counts and no entry is added.
 */
#include "forces/ScenKeyedValue.h"

std::int32_t FindKeyedValue(const ScenKeyedValueList& list, const void* key)
{
    for (const ScenKeyedValue& entry : list)
        if (entry.key == key)
            return entry.value;
    return 0;
}

bool SetKeyedValue(ScenKeyedValueList& list, const void* key, std::int32_t value)
{
    for (ScenKeyedValue& entry : list) {
        if (entry.key == key) {
            entry.value = value;
            return true;
        }
    }
    return false;
}
