#pragma once

#include "estab/EstabItemCount.h"

class EstabEquipment;

// One item carried by or mounted on an item of equipment, and how many.
class EstabSubEquipment final : public EstabItemCount<EstabEquipment>
{
public:
    using EstabItemCount<EstabEquipment>::EstabItemCount;

    // The record, read on first use; null when it is missing or was deleted.
    EstabEquipment* GetEquipment() const;
    std::int32_t GetCount() const noexcept { return GetNumber(); }
};
