#pragma once

#include "net/GNGameContext.h"

#include <vector>

class GameDocument;
class ScenHumanPlayer;

// The running game as the player actions see it: references resolve in the
// document's scenario database, the local player is the document's, plans are
// the orders model's, and each effect acts on the scenario on the simulation
// thread. An action names its acting player itself, so every effect first
// checks that the player is a human player of this game and that what the
// action names belongs to the side that player's command is on.
class GNDocumentGameContext final : public GNGameContext
{
public:
    // Becomes the current context until destroyed.
    explicit GNDocumentGameContext(GameDocument& document);
    ~GNDocumentGameContext() override;
    GNDocumentGameContext(const GNDocumentGameContext&) = delete;
    GNDocumentGameContext& operator=(const GNDocumentGameContext&) = delete;

    CPodObjectStore* GetScenarioDatabase() override;
    // From the players kept, once KeepPlayers has run; else from the database.
    CPodPersistent* ResolvePlayer(std::int32_t objectID) override;
    // Before the game's simulation thread starts: keeps the game's human
    // players, which no game adds or removes while it runs, so that actions
    // read on a connection's own thread find their player without touching
    // the database the simulation is changing.
    void KeepPlayers();
    CPodPersistent* GetLocalPlayer() override;
    std::unique_ptr<GNPlanPayload> CreatePlan() override;

    void SetStaffSupport(CPodPersistent& player, std::int32_t level) override;
    void ApplyOrders(CPodPersistent& player, GNPlanPayload& plan) override;
    void RequestStrike(CPodPersistent& player, const FPPoint<std::int32_t>& target) override;
    void OfferSurrender(CPodPersistent& player) override;
    void AcceptSurrender(CPodPersistent& player) override;
    bool ReportOrdersAdjusted(CPodPersistent& player, std::int32_t forceID, std::uint8_t flag) override;
    bool ReportTargetOutOfRange(CPodPersistent& player, std::int32_t forceID) override;
    bool ReportObjective(CPodPersistent& player, std::int32_t forceID, std::int32_t objectiveID,
                         std::uint8_t flag) override;
    void Beep() override;

    // The player as a human player of this game's database; null for anything else.
    ScenHumanPlayer* FindHumanPlayer(CPodPersistent& player);

private:
    GameDocument& m_document;
    bool m_playersKept = false;
    std::vector<CPodPersistent*> m_keptPlayers;
};
