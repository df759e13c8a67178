#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPSubject.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenPlayer;
class ScenRealForce;
class ScenSide;

// One chain of command of a side: the headquarters that heads it, its side,
// the player who holds it, its place in the tree of commands and the two
// colours its units are drawn in. So far what the unit records read of it;
// players and the command tree's own operations grow with the players' work.
class ScenCommand : public CPodPersistent, public FPSubject
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCommand; }
    static constexpr const char* GetStaticClassName() { return "ScenCommand"; }

    ScenCommand();
    ~ScenCommand() override;

    // force, side, player, parent, subcommands, colour, second colour.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    FPColor GetPrimaryColour() const noexcept { return m_colour; }
    FPColor GetSecondaryColour() const noexcept { return m_colour2; }
    void SetColours(FPColor primary, FPColor secondary);
    // Whether a human player gives this command its orders without the staff.
    // No player of this build does yet.
    bool IsHumanControlled() const noexcept { return false; }

private:
    CPodIDPtr<ScenRealForce> m_force;
    CPodIDPtr<ScenSide> m_side;
    CPodIDPtr<ScenPlayer> m_player;
    CPodIDPtr<ScenCommand> m_parent;
    CPodVector<CPodIDPtr<ScenCommand>> m_subcommands;
    FPColor m_colour;
    FPColor m_colour2;
};
