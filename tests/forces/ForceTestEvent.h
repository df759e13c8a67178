#pragma once

// An event of a chosen type, for the rules that read a unit's current event.

#include "events/ScenEvent.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

class ForceTestEvent : public ScenEvent
{
public:
    // Outside the game's table of class IDs, never stored.
    static constexpr std::int32_t GetStaticClassID() { return 199; }
    static constexpr const char* GetStaticClassName() { return "ForceTestEvent"; }

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return type; }
    void Execute() override {}

    std::int32_t type = 0;
};

inline const CPodClass& ForceTestEventClass()
{
    static const CPodClassImp<ForceTestEvent, CPodFactoryImp<ForceTestEvent>> descriptor(
        ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
    return descriptor;
}

inline const CPodClass& ForceTestEvent::GetClass() const
{
    return ForceTestEventClass();
}
