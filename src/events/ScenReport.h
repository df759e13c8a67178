#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>

class ScenReportRecipient;

// How urgent a report is; the message tab colours it by this.
enum ReportCategory : std::int32_t
{
    kReportFlash = 1,
    kReportUrgent = 2,
    kReportRoutine = 3,
};

// What the front end does when a report arrives.
enum ReportAction : std::int32_t
{
    kReportActionNone = 0,
    kReportActionPause = 1,
    kReportActionLockOrders = 2,
    kReportActionUnlockOrders = 3,
};

// One message to a human player: who it is for, which unit it is about, when,
// how urgent, where, its text and what the front end does on arrival.
//
// The recipient (a human player) and the subject (a unit) are held as plain
// object references; their stored form is the same whatever class they name.
class ScenReport final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReport; }
    static constexpr const char* GetStaticClassName() { return "ScenReport"; }

    ScenReport();

    // Recipient, subject, time, category (byte), location, text, action
    // (byte); files of the oldest versions hold one more byte before the text.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its database.
    void Delete();

    CPodPersistent* GetRecipient() const { return m_recipient.Get(); }
    void SetRecipient(CPodPersistent* recipient);
    CPodPersistent* GetSubject() const { return m_subject.Get(); }
    void SetSubject(CPodPersistent* subject);
    const FPDateTime& GetTime() const noexcept { return m_time; }
    void SetTime(const FPDateTime& time);
    std::int32_t GetCategory() const noexcept { return m_category; }
    void SetCategory(std::int32_t category);
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location);
    // The message exactly as composed; names in it may hold any characters,
    // so it is only ever shown as text, never used as a format.
    const std::string& GetText() const noexcept { return m_text; }
    void SetText(const std::string& text);
    std::int32_t GetAction() const noexcept { return m_action; }
    void SetAction(std::int32_t action);

private:
    CPodIDPtr<CPodPersistent> m_recipient;
    CPodIDPtr<CPodPersistent> m_subject;
    FPDateTime m_time;
    std::int32_t m_category = kReportRoutine;
    FPPoint<std::int32_t> m_location = FPNullPoint;
    std::string m_text;
    std::int32_t m_action = kReportActionNone;
};

// Creates a report in the recipient's database, sets every member (the time
// is the recipient's game time) and hands it to the recipient's list. Nothing
// happens without a recipient (a unit whose player is not human has none).
ScenReport* PostReport(ScenReportRecipient* recipient, CPodPersistent* subject, std::int32_t category,
                       const FPPoint<std::int32_t>& location, const std::string& text, std::int32_t action);
