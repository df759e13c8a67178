#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodIDPtr.h"

class ScenSide;

// An event that serves one side (its air support, its supply): the side is its
// first member.
class ScenSideEvent : public ScenEvent
{
public:
    ~ScenSideEvent() override;

    // The event part, then the side reference.
    void Serialize(CPodArchive& archive) override;

    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);

private:
    CPodIDPtr<ScenSide> m_side;
};
