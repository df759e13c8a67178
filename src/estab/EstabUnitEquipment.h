#pragma once

#include "estab/EstabItemCount.h"

class EstabEquipment;

// One entry of a unit establishment's equipment list: a weapon, vehicle or
// radio and how many the unit holds at full strength.
class EstabUnitEquipment final : public EstabItemCount<EstabEquipment>
{
public:
    using EstabItemCount<EstabEquipment>::EstabItemCount;

    // The record, read on first use; null when it is missing or was deleted.
    EstabEquipment* GetEquipment() const;
    std::int32_t GetCount() const noexcept { return GetNumber(); }
};
