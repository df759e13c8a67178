/*
 * Turns player actions into effects on the document's scenario. Each effect that names a player
 * first passes it through FindHumanPlayer, and the force reports then look the force up by ID and
 * demand that it be on that player's side. What fails a check is ignored, or answered with false
 * where the method returns a bool. Once KeepPlayers has run, ResolvePlayer works from a kept list
 * instead of the database.
 */
#include "net/GNDocumentGameContext.h"

#include "app/GameDocument.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "net/GNPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"

namespace
{
// A player without a command has no side, so callers must be ready for null.
ScenSide* GNDocumentContextSideOf(ScenHumanPlayer& player)
{
    ScenCommand* command = player.GetCommand();
    return command != nullptr ? command->GetSide() : nullptr;
}
} // namespace

GNDocumentGameContext::GNDocumentGameContext(GameDocument& document) : m_document(document)
{
    // Registers this object as the current context as soon as it is built.
    SetCurrent(this);
}

GNDocumentGameContext::~GNDocumentGameContext() = default;

void GNDocumentGameContext::KeepPlayers()
{
    // Cleared first, so a second call rebuilds the list instead of doubling it. The list holds
    // plain pointers, so the players must stay alive as long as it is used.
    m_keptPlayers.clear();
    for (CPodObjectIterator<ScenHumanPlayer> it(&m_document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenHumanPlayer* player = it.Current())
            m_keptPlayers.push_back(player);
    m_playersKept = true;
}

CPodPersistent* GNDocumentGameContext::ResolvePlayer(std::int32_t objectID)
{
    // The flag, not the list's size, decides: after KeepPlayers has found no players, every ID
    // gives null and the database is still left alone.
    if (!m_playersKept)
        return GNGameContext::ResolvePlayer(objectID);
    for (CPodPersistent* player : m_keptPlayers)
        if (player->GetObjectID() == objectID)
            return player;
    return nullptr;
}

CPodObjectStore* GNDocumentGameContext::GetScenarioDatabase()
{
    return &m_document.GetScenarioDatabase();
}

CPodPersistent* GNDocumentGameContext::GetLocalPlayer()
{
    return m_document.GetPlayer();
}

std::unique_ptr<GNPlanPayload> GNDocumentGameContext::CreatePlan()
{
    return std::make_unique<GNPlan>();
}

// Compares addresses, not just IDs: a second object with ID 7 is refused when the database holds a
// different one under 7. The cast comes first because the ID is looked up among human players
// only.
ScenHumanPlayer* GNDocumentGameContext::FindHumanPlayer(CPodPersistent& player)
{
    // The same object as the database holds under the player's ID: a player
    // of another game or a stray copy acts on nothing here.
    auto* human = dynamic_cast<ScenHumanPlayer*>(&player);
    if (human == nullptr ||
        m_document.GetScenarioDatabase().GetObject(ScenClassId::kScenHumanPlayer, human->GetObjectID()) != human)
        return nullptr;
    return human;
}

void GNDocumentGameContext::SetStaffSupport(CPodPersistent& player, std::int32_t level)
{
    ScenHumanPlayer* human = FindHumanPlayer(player);
    // Only the two named levels are accepted; any other value leaves the player's setting as it
    // was.
    if (human == nullptr ||
        (level != ScenHumanPlayer::kNoStaffSupport && level != ScenHumanPlayer::kTotalStaffSupport))
        return;
    human->SetStaffSupport(level);
}

void GNDocumentGameContext::ApplyOrders(CPodPersistent& player, GNPlanPayload& plan)
{
    // Both casts must succeed: the payload has to be the GNPlan type that CreatePlan makes, and
    // any other kind is dropped.
    ScenHumanPlayer* human = FindHumanPlayer(player);
    auto* orders = dynamic_cast<GNPlan*>(&plan);
    // Applying the plan drops every order for a force outside the player's command.
    if (human != nullptr && orders != nullptr)
        GameDocument::ApplyReceivedOrders(*human, *orders);
}

void GNDocumentGameContext::RequestStrike(CPodPersistent& player, const FPPoint<std::int32_t>& target)
{
    if (ScenHumanPlayer* human = FindHumanPlayer(player))
        human->RequestStrike(target);
}

void GNDocumentGameContext::OfferSurrender(CPodPersistent& player)
{
    ScenHumanPlayer* human = FindHumanPlayer(player);
    // Without a valid player, a command or a side, nothing is offered.
    if (ScenSide* side = human != nullptr ? GNDocumentContextSideOf(*human) : nullptr)
        side->OfferSurrender();
}

void GNDocumentGameContext::AcceptSurrender(CPodPersistent& player)
{
    // Only an offer the opponent has made and not yet let lapse can be taken.
    ScenHumanPlayer* human = FindHumanPlayer(player);
    // The accepting player's side leads to its enemy, and it is the enemy that surrenders. If side
    // A has offered, a player of side B accepts and Surrender is called on A; with no offer
    // standing, nothing happens.
    ScenSide* side = human != nullptr ? GNDocumentContextSideOf(*human) : nullptr;
    ScenSide* offering = side != nullptr ? side->GetEnemySide() : nullptr;
    if (offering != nullptr && offering->GetSurrenderState() == ScenSide::kSurrenderOffered)
        offering->Surrender();
}

namespace
{
// The force with the ID when it is on the player's side; null otherwise.
ScenRealForce* GNDocumentContextOwnForce(CPodObjectStore& database, ScenHumanPlayer& player, std::int32_t forceID)
{
    // The cast also turns a missing object into null, so an unknown ID and a force of the other
    // side give the same answer.
    auto* force = dynamic_cast<ScenRealForce*>(database.GetObject(ScenClassId::kScenRealForce, forceID));
    ScenSide* side = GNDocumentContextSideOf(player);
    return force != nullptr && side != nullptr && force->GetSide() == side ? force : nullptr;
}
} // namespace

// True means the report was made. The leading :: on the call is needed, because the plain name
// would find this method and hide the free function. Any non-zero flag counts as true.
bool GNDocumentGameContext::ReportOrdersAdjusted(CPodPersistent& player, std::int32_t forceID, std::uint8_t flag)
{
    ScenHumanPlayer* human = FindHumanPlayer(player);
    ScenRealForce* force =
        human != nullptr ? GNDocumentContextOwnForce(m_document.GetScenarioDatabase(), *human, forceID) : nullptr;
    if (force == nullptr)
        return false;
    ::ReportOrdersAdjusted(force, flag != 0);
    return true;
}

bool GNDocumentGameContext::ReportTargetOutOfRange(CPodPersistent& player, std::int32_t forceID)
{
    ScenHumanPlayer* human = FindHumanPlayer(player);
    ScenRealForce* force =
        human != nullptr ? GNDocumentContextOwnForce(m_document.GetScenarioDatabase(), *human, forceID) : nullptr;
    if (force == nullptr)
        return false;
    ::ReportTargetOutOfRange(force);
    return true;
}

bool GNDocumentGameContext::ReportObjective(CPodPersistent& player, std::int32_t forceID, std::int32_t objectiveID,
                                            std::uint8_t flag)
{
    ScenHumanPlayer* human = FindHumanPlayer(player);
    ScenRealForce* force =
        human != nullptr ? GNDocumentContextOwnForce(m_document.GetScenarioDatabase(), *human, forceID) : nullptr;
    // Looked up as a victory condition, so an ID that belongs to another class of object gives
    // null and no report is made.
    auto* objective = dynamic_cast<ScenVictoryCondition*>(
        m_document.GetScenarioDatabase().GetObject(ScenClassId::kScenVictoryCondition, objectiveID));
    if (force == nullptr || objective == nullptr)
        return false;
    ::ReportObjective(force, objective, flag != 0);
    return true;
}

void GNDocumentGameContext::Beep()
{
    // A headless game has no speaker; the front end sounds its own.
}
