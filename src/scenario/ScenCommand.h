#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPSubject.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>

class CPodArchive;
class CPodClass;
class ScenPlayer;
class ScenRealForce;
class ScenSide;

// One chain of command of a side: the headquarters that heads it, its side,
// the player who holds it, its place in the tree of commands and the two
// colours its units are drawn in.
//
// Notification code: kDeletingCode with the command, as Delete runs.
class ScenCommand : public CPodPersistent, public FPSubject
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCommand; }
    static constexpr const char* GetStaticClassName() { return "ScenCommand"; }

    static constexpr std::int32_t kDeletingCode = 8001;
    // Two commands are always drawn in fixed colours, whatever a file holds.
    static constexpr std::int32_t kGreyCommandID = 961;
    static constexpr std::int32_t kOrangeCommandID = 960;

    ScenCommand();
    ~ScenCommand() override;

    // force, side, player, parent, subcommands, colour, second colour.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Hands the subcommands to the parent (or makes them top-level), leaves
    // the scenario's list, gives the force's units of this command to the
    // parent, notifies kDeletingCode and leaves the database.
    virtual void Delete();

    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    ScenPlayer* GetPlayer() const;
    void SetPlayer(ScenPlayer* player);
    ScenCommand* GetParent() const;
    void SetParent(ScenCommand* parent);
    const CPodVector<CPodIDPtr<ScenCommand>>& GetSubcommands() const noexcept { return m_subcommands; }
    // Appends the command and makes this its parent.
    void AddSubcommand(ScenCommand* command);
    FPColor GetPrimaryColour() const noexcept { return m_colour; }
    FPColor GetSecondaryColour() const noexcept { return m_colour2; }
    void SetColours(FPColor primary, FPColor secondary);

    // The force's name, "No Force" without one.
    std::string GetForceName() const;
    // A human player gives the orders without the staff: "Total Staff Support"
    // counts as computer control.
    bool IsHumanControlled() const;
    // When the force belongs to this command: its subordinates first, then
    // the force, move to the new command.
    void ReassignCommand(ScenRealForce* force, ScenCommand* newCommand);

private:
    CPodIDPtr<ScenRealForce> m_force;
    CPodIDPtr<ScenSide> m_side;
    CPodIDPtr<ScenPlayer> m_player;
    CPodIDPtr<ScenCommand> m_parent;
    CPodVector<CPodIDPtr<ScenCommand>> m_subcommands;
    FPColor m_colour;
    FPColor m_colour2;
};
