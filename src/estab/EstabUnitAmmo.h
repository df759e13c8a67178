#pragma once

#include "estab/EstabItemCount.h"

class EstabAmmo;

// One entry of a unit establishment's ammunition list: an ammunition and the
// quantity held.
class EstabUnitAmmo final : public EstabItemCount<EstabAmmo>
{
public:
    using EstabItemCount<EstabAmmo>::EstabItemCount;

    // The record, read on first use; null when it is missing or was deleted.
    EstabAmmo* GetAmmo() const;
    std::int32_t GetQuantity() const noexcept { return GetNumber(); }
};
