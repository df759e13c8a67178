/*
 * Keeps the GetItem call where EstabEquipment is a complete type.
 */
#include "estab/EstabSubEquipment.h"

#include "estab/EstabEquipment.h"

EstabEquipment* EstabSubEquipment::GetEquipment() const
{
    return GetItem();
}
