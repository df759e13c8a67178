#pragma once

#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;

// A headquarters' operation plan. So far only the record a unit refers to;
// its mission plans and stored form come with the planners' own work.
class ScenOpPlan : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenOpPlan; }
    static constexpr const char* GetStaticClassName() { return "ScenOpPlan"; }

    ScenOpPlan() = default;
    ~ScenOpPlan() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
};
