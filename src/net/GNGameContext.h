#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <memory>

class CPodObjectStore;
class CPodPersistent;
class GNPlanPayload;

// What the player actions need of the running game: where their player
// references resolve, who the local player is, the plan a send-orders action
// reads into, and the effects each action has on the scenario. The game
// document provides the one current context; actions read and applied with no
// context resolve no player and change nothing.
class GNGameContext
{
public:
    virtual ~GNGameContext();

    // The scenario database of the current game; null when none is loaded.
    virtual CPodObjectStore* GetScenarioDatabase() = 0;
    // The human player of the object ID in the current game, or null: where
    // a player action read from the network finds its acting player. It may
    // be asked on any thread; this form asks the scenario database.
    virtual CPodPersistent* ResolvePlayer(std::int32_t objectID);
    // The player of this machine; null when none.
    virtual CPodPersistent* GetLocalPlayer() = 0;
    // A new, empty plan for a send-orders action to read; null when none can be made.
    virtual std::unique_ptr<GNPlanPayload> CreatePlan() = 0;

    // Effects, on the simulation thread. The player is a human player of the
    // scenario database.
    virtual void SetStaffSupport(CPodPersistent& player, std::int32_t level) = 0;
    virtual void ApplyOrders(CPodPersistent& player, GNPlanPayload& plan) = 0;
    virtual void RequestStrike(CPodPersistent& player, const FPPoint<std::int32_t>& target) = 0;
    virtual void OfferSurrender(CPodPersistent& player) = 0;
    virtual void AcceptSurrender(CPodPersistent& player) = 0;
    // The reports answer false, having done nothing, when an ID names no
    // object of the player's database.
    virtual bool ReportOrdersAdjusted(CPodPersistent& player, std::int32_t forceID, std::uint8_t flag) = 0;
    virtual bool ReportTargetOutOfRange(CPodPersistent& player, std::int32_t forceID) = 0;
    virtual bool ReportObjective(CPodPersistent& player, std::int32_t forceID, std::int32_t objectiveID,
                                 std::uint8_t flag) = 0;
    // The system's default beep.
    virtual void Beep() = 0;

    // The current context (not owned), or null.
    static GNGameContext* GetCurrent() noexcept;
    static void SetCurrent(GNGameContext* context) noexcept;
};
