#pragma once

#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;

// The commander of a unit, with the ratings that shape its staff work. So
// far only the record a unit refers to; its ratings and stored form come
// with the commanders' own work.
class ScenCommander : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCommander; }
    static constexpr const char* GetStaticClassName() { return "ScenCommander"; }

    ScenCommander() = default;
    ~ScenCommander() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
};
