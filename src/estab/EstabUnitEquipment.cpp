/*
 * Fetches the entry's equipment here, where EstabEquipment is fully defined.
 */
#include "estab/EstabUnitEquipment.h"

#include "estab/EstabEquipment.h"

EstabEquipment* EstabUnitEquipment::GetEquipment() const
{
    return GetItem();
}
