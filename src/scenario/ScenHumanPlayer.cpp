/*
 * Carries what a person at the game holds beyond the common player part: reports, queued strike
 * requests, a password hash, a skill and a plan of orders. A strike request is built and queued by
 * RequestStrike and handed on by ProcessStrikeRequests, which the player plan also calls when it
 * issues direct orders. SetNameAndCreatePlan needs the player to be in a database, because the
 * plan is registered there before it is linked back to the player. Delete takes the plan down
 * first and leaves the rest to the player part.
 */
#include "scenario/ScenHumanPlayer.h"

#include "events/ScenReport.h"
#include "map/Map.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{
const CPodClassImp<ScenHumanPlayer, CPodFactoryImp<ScenHumanPlayer>> s_scenHumanPlayerClass(
    ScenPlayer::GetStaticClassID(), *CPodClassRegistry::Get());

// One host serves every player and is not owned here: whoever installs it keeps it alive until
// another host or null has replaced it.
std::atomic<const ScenHumanPlayer::Host*> s_scenHumanPlayerHost{nullptr};
} // namespace

void ScenHumanPlayer::SetHost(const Host* host) noexcept
{
    s_scenHumanPlayerHost.store(host);
}

ScenHumanPlayer::ScenHumanPlayer() = default;

ScenHumanPlayer::~ScenHumanPlayer() = default;

const CPodClass& ScenHumanPlayer::GetClass() const
{
    return s_scenHumanPlayerClass;
}

void ScenHumanPlayer::Serialize(CPodArchive& archive)
{
    // Loading and saving run through these same calls, so their order is the file layout; a moved
    // call shifts everything read after it.
    ScenPlayer::Serialize(archive);
    if (archive.GetVersion() >= ScenVersions::kScenVersionPasswordHash) {
        archive.SerializeString(m_passwordHash);
        // The limit SetPasswordHash keeps holds for loaded text too: 160 characters are kept, 161
        // leave the player without a password.
        if (archive.IsLoading() && m_passwordHash.size() > kMaxPasswordHashLength)
            m_passwordHash.clear();
    } else {
        // Older files kept the password itself in this slot, scrambled at
        // best: it is read past and never taken, and such a game has none.
        std::string olderPassword;
        // The string has to be consumed so that the skill byte is read from its right place.
        // Saving in an older format puts an empty string here and leaves the hash in memory alone.
        archive.SerializeString(olderPassword);
        if (archive.IsLoading())
            m_passwordHash.clear();
    }
    archive.SerializeIntAsByte(m_skill);
    archive.SerializeStorable(m_reports);
    archive.SerializeStorable(m_strikeRequests);
    archive.SerializeIntAsByte(m_staffSupport);
    archive.SerializeStorable(m_playerPlan);
}

void ScenHumanPlayer::Delete()
{
    // Holds a reference until the end of the call, since leaving the database may drop the last
    // other one.
    const CPtr<ScenHumanPlayer> keepAlive(this);
    if (ScenPlayerPlan* plan = GetPlayerPlan())
        plan->Delete();
    m_playerPlan = nullptr;
    ScenPlayer::Delete();
}

void ScenHumanPlayer::AddReport(ScenReport& report)
{
    // Added before the notification, so that a listener reading GetReports() already finds it.
    m_reports.Add(&report);
    MarkModified();
    Notify(kReportAddedCode, &report);
}

FPDateTime ScenHumanPlayer::GetReportTime() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

void ScenHumanPlayer::RequestStrike(const FPPoint<std::int32_t>& target)
{
    ScenCommand* command = GetCommand();
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    // The point comes from the other end of the network: a strike off the
    // map is no strike (and an aim point near the integer limits would
    // overflow when the strike is pushed off target).
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Both far edges count as on the map: with a width of 5000, x = 5000 passes and 5001 is
    // refused. Without a scenario or a map there are no bounds to test and the request goes on.
    if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr) {
        const FPSize<std::int32_t> size = map->GetSize();
        if (target.x < 0 || target.y < 0 || target.x > size.cx || target.y > size.cy)
            return;
    }
    auto* request = new ScenStrikeRequest();
    database->AddObject(request);
    request->SetSide(command != nullptr ? command->GetSide() : nullptr);
    request->SetTarget(target);
    request->SetAircraftType(0);
    request->SetKind(ScenStrikeRequest::kKindSorties);
    request->SetAircraftCount(1);
    request->SetTime(GetReportTime());
    request->SetPoolFlag(false);
    m_strikeRequests.emplace_back(request);
    // Submits whatever else is still queued as well, such as requests that came in with a loaded
    // game.
    ProcessStrikeRequests();
    MarkModified();
}

void ScenHumanPlayer::ProcessStrikeRequests()
{
    // Entries whose request can no longer be found are skipped, and clearing the queue then drops
    // them with the rest.
    for (CPodIDPtr<ScenStrikeRequest>& entry : m_strikeRequests)
        if (ScenStrikeRequest* request = entry.Get())
            request->Submit();
    m_strikeRequests.clear();
    MarkModified();
}

void ScenHumanPlayer::SetStaffSupport(std::int32_t mode)
{
    if (mode == m_staffSupport)
        return;
    // Stored before the notification, so that a listener asking GetStaffSupport gets the new mode.
    m_staffSupport = mode;
    // Re-planning the current orders on a switch once the game runs belongs to
    // the player plan, which hooks in here.
    if (IsLocalPlayer())
        Notify(kStaffSupportChangedCode, nullptr);
    MarkModified();
}

void ScenHumanPlayer::SetPasswordHash(std::string hash)
{
    m_passwordHash = hash.size() <= kMaxPasswordHashLength ? std::move(hash) : std::string();
    MarkModified();
}

void ScenHumanPlayer::SetSkill(std::int32_t skill)
{
    m_skill = skill;
    MarkModified();
}

ScenPlayerPlan* ScenHumanPlayer::GetPlayerPlan() const
{
    return m_playerPlan.Get();
}

void ScenHumanPlayer::SetNameAndCreatePlan(const char* name)
{
    // The name is taken even when there is no database and so no plan can be made.
    SetName(name);
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    auto* plan = new ScenPlayerPlan();
    database->AddObject(plan);
    // A plan the database did not take has no owner, so it is deleted here and the player keeps
    // the plan reference it had.
    if (plan->GetDatabase() != database) {
        delete plan;
        return;
    }
    // Has to follow AddObject, because SetHumanPlayer creates the plan's force groups in the
    // plan's own database.
    plan->SetHumanPlayer(this);
    m_playerPlan = plan;
    MarkModified();
}

bool ScenHumanPlayer::IsLocalPlayer() const
{
    const Host* host = s_scenHumanPlayerHost.load();
    return host != nullptr && host->IsLocalPlayer(*this);
}

void ScenHumanPlayer::DeleteReportsAbout(const CPodPersistent* subject)
{
    if (m_reports.DeleteReportsAbout(subject))
        MarkModified();
}
