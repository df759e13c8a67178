#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenRealForce;

// One arrival of a side's reinforcement schedule: the unit that comes and
// how it comes. So far the unit it names and its kind; its arrival events and
// its stored form come with the reinforcement work.
class ScenReinforcement : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReinforcement; }
    static constexpr const char* GetStaticClassName() { return "ScenReinforcement"; }

    ScenReinforcement() = default;
    ~ScenReinforcement() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its database.
    virtual void Delete();

    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind);
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);

private:
    std::int32_t m_kind = 1;
    CPodIDPtr<ScenRealForce> m_force;
};
