/*
 * Keeps a player's reports in arrival order and takes each report that leaves the list out of the
 * database too, erasing its slot before deleting the object.
 */
#include "events/ScenReportList.h"

#include "pod/CPodArchive.h"

#include <cstddef>

void ScenReportList::Add(ScenReport* report)
{
    m_reports.emplace_back(report);
    while (m_reports.GetSize() > kMaxReports) {
        // The reference is copied first, because erase destroys the slot it sits in.
        CPodIDPtr<ScenReport> oldest = m_reports.front();
        m_reports.erase(m_reports.begin());
        if (ScenReport* gone = oldest.Get())
            gone->Delete();
    }
}

bool ScenReportList::DeleteReportsAbout(const CPodPersistent* subject)
{
    bool any = false;
    for (std::size_t i = 0; i < m_reports.size();) {
        ScenReport* report = m_reports[i].Get();
        // A slot whose report can no longer be read is stepped over and stays, even when subject
        // is null.
        if (report == nullptr || report->GetSubject() != subject) {
            ++i;
            continue;
        }
        const CPodIDPtr<ScenReport> gone = m_reports[i];
        m_reports.erase(m_reports.begin() + static_cast<std::ptrdiff_t>(i));
        if (ScenReport* object = gone.Get())
            object->Delete();
        any = true;
    }
    return any;
}

ScenReport* ScenReportList::GetReport(std::int32_t index) const
{
    if (index < 0 || index >= m_reports.GetSize())
        return nullptr;
    return m_reports[static_cast<std::size_t>(index)].Get();
}

void ScenReportList::Serialize(CPodArchive& archive)
{
    archive.SerializeStorable(m_reports);
}
