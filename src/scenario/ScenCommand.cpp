/*
 * Keeps a command's links to its force, side, player, parent and subcommands, and reads and writes
 * its saved form. The link setters change one direction each and mark the object modified;
 * AddSubcommand joins both directions of the tree. Delete unhooks the command from its neighbours
 * while its links can still be followed, and uses ReassignCommand to pass its units to the parent,
 * before it notifies observers and leaves the database.
 */
#include "scenario/ScenCommand.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// Built during static initialisation, with the registry handed to it; GetClass returns this one
// object for every command.
const CPodClassImp<ScenCommand, CPodFactoryImp<ScenCommand>> s_scenCommandClass(CPodPersistent::GetStaticClassID(),
                                                                                *CPodClassRegistry::Get());
constexpr std::int32_t kScenCommandFullChannel = 65535;
constexpr FPColor kScenCommandGrey(0x00C0C0C0u);
constexpr FPColor kScenCommandOrange(0x005CB0E9u);
} // namespace

ScenCommand::ScenCommand() : m_colour(kScenCommandFullChannel, kScenCommandFullChannel, kScenCommandFullChannel) {}

ScenCommand::~ScenCommand() = default;

const CPodClass& ScenCommand::GetClass() const
{
    return s_scenCommandClass;
}

void ScenCommand::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_force);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_player);
    archive.SerializeStorable(m_parent);
    archive.SerializeStorable(m_subcommands);
    archive.SerializeStorable(m_colour);
    archive.SerializeStorable(m_colour2);
    // The stored colours are read first even when they are replaced, so the archive is consumed
    // alike for every command. The object's ID has to be set before this runs.
    if (archive.IsLoading()) {
        if (GetObjectID() == kGreyCommandID) {
            m_colour = kScenCommandGrey;
            m_colour2 = FPColor();
        } else if (GetObjectID() == kOrangeCommandID) {
            m_colour = kScenCommandOrange;
            m_colour2 = FPColor();
        }
    }
}

void ScenCommand::Delete()
{
    const CPtr<ScenCommand> keepAlive(this);
    ScenCommand* parent = GetParent();
    // A copy: AddSubcommand on the parent never touches this list, but a
    // damaged tree may name this command among its own subcommands.
    const CPodVector<CPodIDPtr<ScenCommand>> subcommands = m_subcommands;
    for (const CPodIDPtr<ScenCommand>& entry : subcommands) {
        ScenCommand* subcommand = entry.Get();
        if (subcommand == nullptr || subcommand == this)
            continue;
        // With no parent the subcommand becomes top-level. The same happens when the parent is
        // also listed as a subcommand, since adding it would make it its own parent.
        if (parent != nullptr && parent != subcommand)
            parent->AddSubcommand(subcommand);
        else
            subcommand->SetParent(nullptr);
    }
    m_subcommands.clear();
    if (parent != nullptr) {
        auto& siblings = parent->m_subcommands;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent->MarkModified();
    }
    // A damaged file may list the command more than once: no entry may be
    // left naming a deleted command.
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        while (scenario->RemoveCommand(this)) {
        }
    // The units must still name this command here, as ReassignCommand skips others. Without a
    // parent they end up with no command.
    if (ScenRealForce* force = GetForce())
        ReassignCommand(force, parent);
    if (ScenPlayer* player = GetPlayer(); player != nullptr && player->GetCommand() == this)
        player->SetCommand(nullptr);
    // Observers are told while the command is still in the database, but its units and subcommands
    // have already moved.
    Notify(kDeletingCode, this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenRealForce* ScenCommand::GetForce() const
{
    return m_force.Get();
}

void ScenCommand::SetForce(ScenRealForce* force)
{
    m_force = force;
    MarkModified();
}

ScenSide* ScenCommand::GetSide() const
{
    return m_side.Get();
}

void ScenCommand::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

ScenPlayer* ScenCommand::GetPlayer() const
{
    return m_player.Get();
}

void ScenCommand::SetPlayer(ScenPlayer* player)
{
    m_player = player;
    MarkModified();
}

ScenCommand* ScenCommand::GetParent() const
{
    return m_parent.Get();
}

void ScenCommand::SetParent(ScenCommand* parent)
{
    m_parent = parent;
    MarkModified();
}

void ScenCommand::AddSubcommand(ScenCommand* command)
{
    if (command == nullptr)
        return;
    // The former parent's list is not touched here, so a caller moving a command has to clear the
    // entry there.
    m_subcommands.emplace_back(command);
    command->SetParent(this);
    MarkModified();
}

void ScenCommand::SetColours(FPColor primary, FPColor secondary)
{
    m_colour = primary;
    m_colour2 = secondary;
    MarkModified();
}

std::string ScenCommand::GetForceName() const
{
    const ScenRealForce* force = GetForce();
    return force != nullptr ? force->GetName() : std::string("No Force");
}

bool ScenCommand::IsHumanControlled() const
{
    // The cast gives null both for a missing player and for one of another kind, so neither counts
    // as human controlled.
    const auto* human = dynamic_cast<const ScenHumanPlayer*>(GetPlayer());
    return human != nullptr && human->GetStaffSupport() != ScenHumanPlayer::kTotalStaffSupport;
}

void ScenCommand::ReassignCommand(ScenRealForce* force, ScenCommand* newCommand)
{
    if (force == nullptr || force->GetCommand() != this)
        return;
    // Subordinates before their superior, each once and no deeper than a
    // chain of command can be, so that looping links in damaged data end.
    struct Pending
    {
        ScenRealForce* unit;
        std::size_t next;
    };
    std::set<std::int32_t> seen{force->GetObjectID()};
    std::vector<Pending> stack{{force, 0}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        const auto& subordinates = top.unit->GetSubordinates();
        // A unit at the depth limit is still moved, but its own subordinates are not visited.
        if (top.next < subordinates.size() && stack.size() <= ScenRealForce::kMaxCommandDepth) {
            ScenRealForce* subordinate = subordinates[top.next++].Get();
            // A subordinate under another command is not entered, so the units below it are not
            // reached through it.
            if (subordinate != nullptr && subordinate->GetCommand() == this &&
                seen.insert(subordinate->GetObjectID()).second)
                stack.push_back({subordinate, 0});
            // The push may move the stack's storage and leave top dangling, so the loop fetches it
            // again.
            continue;
        }
        // Reached once a unit's subordinates are done: if H has A and B, and A has C, the order is
        // C, A, B, H.
        ScenRealForce* unit = top.unit;
        stack.pop_back();
        unit->SetCommand(newCommand);
    }
}
