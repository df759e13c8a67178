#pragma once

#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;

// One side of the battle. For now the record the scenario root lists and
// stores by reference; its members and stored form grow with the side's own
// work (forces, tasks, control grid, supply, victory tally).
class ScenSide : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSide; }
    static constexpr const char* GetStaticClassName() { return "ScenSide"; }

    ScenSide() = default;
    ~ScenSide() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Takes the side off the current scenario's side list, then out of its
    // database. The side may be destroyed by the call.
    virtual void Delete();
};
