#pragma once

#include "events/ScenReportList.h"
#include "events/ScenReportRecipient.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"
#include "scenario/ScenPlayer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class ScenPlayerPlan;
class ScenStrikeRequest;

// A person playing a command: receives the battle reports (the newest 32),
// queues strike requests until they are handed to the side, owns a plan of
// orders and chooses whether the staff plans those orders.
//
// Notification codes:
//   kStaffSupportChangedCode (no data) when the staff support changes and this
//     is the local player;
//   kReportAddedCode with the new report.
//
// The game password of a two-player game is held and stored only as its
// salted hash (made and checked by the network layer): a saved game or a
// recording would otherwise hand it to whoever opens the file.
class ScenHumanPlayer final : public ScenPlayer, public FPSubject, public ScenReportRecipient
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenHumanPlayer; }
    static constexpr const char* GetStaticClassName() { return "ScenHumanPlayer"; }

    static constexpr std::int32_t kStaffSupportChangedCode = 7701;
    static constexpr std::int32_t kReportAddedCode = 7702;
    static constexpr std::int32_t kMaxReports = ScenReportList::kMaxReports;

    // Staff support modes.
    static constexpr std::int32_t kNoStaffSupport = 0;
    static constexpr std::int32_t kTotalStaffSupport = 1;
    static constexpr std::int32_t kSkillCount = 5;
    static constexpr std::array<const char*, kSkillCount> kSkillNames = {"Vantor", "Experienced", "Average",
                                                                          "Inexperienced", "Novice"};

    // Which player sits at this machine: the game document installs one;
    // with none no player is local.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual bool IsLocalPlayer(const ScenHumanPlayer& player) const = 0;
    };
    static void SetHost(const Host* host) noexcept;

    ScenHumanPlayer();
    ~ScenHumanPlayer() override;

    // The player part, password hash (from kScenVersionPasswordHash; what an
    // older file holds there is read past), skill (byte), reports,
    // strike requests, staff support (byte), player plan.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the player plan, then the player part.
    void Delete() override;
    bool IsComputer() const override { return false; }

    // Appends the report, deletes the oldest beyond kMaxReports, notifies
    // kReportAddedCode with the report.
    void AddReport(ScenReport& report) override;
    CPodPersistent& GetRecipientObject() override { return *this; }
    FPDateTime GetReportTime() const override;
    const ScenReportList& GetReports() const noexcept { return m_reports; }
    // Deletes every report about the subject (a unit that is deleted).
    void DeleteReportsAbout(const CPodPersistent* subject);

    // Queues a one-aircraft sortie request on the target for the side of the
    // player's command and hands on every queued request at once.
    void RequestStrike(const FPPoint<std::int32_t>& target);
    // Submits every queued request in order and empties the queue.
    void ProcessStrikeRequests();
    std::int32_t GetStrikeRequestCount() const noexcept { return m_strikeRequests.GetSize(); }

    std::int32_t GetStaffSupport() const noexcept { return m_staffSupport; }
    // Nothing happens for the current mode. Otherwise stores it and, for the
    // local player, notifies kStaffSupportChangedCode.
    void SetStaffSupport(std::int32_t mode);

    // The salted hash of the game password, never the typed text; empty for
    // no password. A text longer than kMaxPasswordHashLength is no hash and
    // leaves the player without a password.
    static constexpr std::size_t kMaxPasswordHashLength = 160;
    void SetPasswordHash(std::string hash);
    const std::string& GetPasswordHash() const noexcept { return m_passwordHash; }
    bool HasPassword() const noexcept { return !m_passwordHash.empty(); }
    std::int32_t GetSkill() const noexcept { return m_skill; }
    void SetSkill(std::int32_t skill);

    ScenPlayerPlan* GetPlayerPlan() const;
    // Sets the name and gives the player a new plan of orders in its database.
    void SetNameAndCreatePlan(const char* name);

    bool IsLocalPlayer() const;

private:
    std::string m_passwordHash;
    std::int32_t m_skill = 2;
    ScenReportList m_reports;
    CPodVector<CPodIDPtr<ScenStrikeRequest>> m_strikeRequests;
    std::int32_t m_staffSupport = kTotalStaffSupport;
    CPodIDPtr<ScenPlayerPlan> m_playerPlan;
};
