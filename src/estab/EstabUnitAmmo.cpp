/*
 * Fetches the entry's ammunition here, where EstabAmmo is fully defined.
 */
#include "estab/EstabUnitAmmo.h"

#include "estab/EstabAmmo.h"

EstabAmmo* EstabUnitAmmo::GetAmmo() const
{
    return GetItem();
}
