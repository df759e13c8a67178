#pragma once

#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;

// Where a side's supply enters the map. So far only the record a base
// refers to; its location, stock and stored form come with the supply work.
class ScenSupplyEntryPoint : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSupplyEntryPoint; }
    static constexpr const char* GetStaticClassName() { return "ScenSupplyEntryPoint"; }

    ScenSupplyEntryPoint() = default;
    ~ScenSupplyEntryPoint() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
};
