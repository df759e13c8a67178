/*
 * Stores a message to a player and creates new ones through PostReport. That function finds the
 * database through the recipient, adds an empty report to it, fills the report with the setters
 * and finally passes it to the recipient. The setters mark the report as modified, and Serialize
 * fixes the order of the members in the file.
 */
#include "events/ScenReport.h"

#include "events/ScenReportRecipient.h"
#include "scenario/ScenVersions.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"

namespace
{
// The parent's id comes from the class table, whose entry for this class must exist because the
// result of Find is dereferenced directly.
const CPodClassImp<ScenReport, CPodFactoryImp<ScenReport>> s_reportClass(
    ScenClassId::Find(ScenClassId::kScenReport)->parentId, *CPodClassRegistry::Get());
} // namespace

ScenReport::ScenReport() = default;

const CPodClass& ScenReport::GetClass() const
{
    return s_reportClass;
}

void ScenReport::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_recipient);
    archive.SerializeStorable(m_subject);
    archive.SerializeStorable(m_time);
    archive.SerializeIntAsByte(m_category);
    archive.SerializeStorable(m_location);
    // The extra byte is read only to move past it; without that the text would start one byte
    // early. Storing never writes it.
    if (archive.IsLoading() && archive.GetVersion() < ScenVersions::kScenVersionReportWithoutExtraByte) {
        std::uint8_t dropped = 0;
        archive.SerializeByte(dropped);
    }
    archive.SerializeString(m_text);
    archive.SerializeIntAsByte(m_action);
}

void ScenReport::Delete()
{
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenReport::SetRecipient(CPodPersistent* recipient)
{
    m_recipient.SetObject(recipient);
    MarkModified();
}

void ScenReport::SetSubject(CPodPersistent* subject)
{
    m_subject.SetObject(subject);
    MarkModified();
}

void ScenReport::SetTime(const FPDateTime& time)
{
    m_time = time;
    MarkModified();
}

void ScenReport::SetCategory(std::int32_t category)
{
    m_category = category;
    MarkModified();
}

void ScenReport::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

void ScenReport::SetText(const std::string& text)
{
    m_text = text;
    MarkModified();
}

void ScenReport::SetAction(std::int32_t action)
{
    m_action = action;
    MarkModified();
}

// Returns null when nothing was posted: no recipient, a recipient outside any database, or a class
// registry that yields no ScenReport.
ScenReport* PostReport(ScenReportRecipient* recipient, CPodPersistent* subject, std::int32_t category,
                       const FPPoint<std::int32_t>& location, const std::string& text, std::int32_t action)
{
    if (recipient == nullptr)
        return nullptr;
    CPodPersistent& player = recipient->GetRecipientObject();
    CPodDatabase* database = player.GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* report = dynamic_cast<ScenReport*>(CPodClassRegistry::Get()->Create(ScenReport::GetStaticClassID()));
    if (report == nullptr)
        return nullptr;
    // Added before the setters run, so their MarkModified calls reach a report that already has
    // its database.
    database->AddObject(report);
    report->SetRecipient(&player);
    report->SetSubject(subject);
    report->SetTime(recipient->GetReportTime());
    report->SetCategory(category);
    report->SetLocation(location);
    report->SetText(text);
    report->SetAction(action);
    // Handed over last, so the recipient sees a report with all its members set.
    recipient->AddReport(*report);
    return report;
}
