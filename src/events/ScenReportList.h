#pragma once

#include "events/ScenReport.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <cstdint>

// A human player's reports, oldest first, never more than kMaxReports: a new
// report pushes the oldest out of the list and out of the database.
class ScenReportList final : public CPodStorable
{
public:
    static constexpr std::int32_t kMaxReports = 32;

    // Appends the report, then deletes the oldest while there are too many.
    void Add(ScenReport* report);
    // Erases and deletes every report about the subject; the others keep
    // their order. Whether any went.
    bool DeleteReportsAbout(const CPodPersistent* subject);

    std::int32_t GetCount() const noexcept { return m_reports.GetSize(); }
    // Null when the report cannot be read any more.
    ScenReport* GetReport(std::int32_t index) const;

    // int32 count, then a reference each.
    void Serialize(CPodArchive& archive) override;

private:
    CPodVector<CPodIDPtr<ScenReport>> m_reports;
};
