#include "events/ScenReportList.h"

#include "pod/CPodArchive.h"

void ScenReportList::Add(ScenReport* report)
{
    m_reports.emplace_back(report);
    while (m_reports.GetSize() > kMaxReports) {
        CPodIDPtr<ScenReport> oldest = m_reports.front();
        m_reports.erase(m_reports.begin());
        if (ScenReport* gone = oldest.Get())
            gone->Delete();
    }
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
