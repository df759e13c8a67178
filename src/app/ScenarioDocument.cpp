#include "app/ScenarioDocument.h"

#include <atomic>

namespace
{
std::atomic<ScenarioDocument*> s_currentScenarioDocument{nullptr};
} // namespace

ScenarioDocument::ScenarioDocument(Kind kind)
    : m_kind(kind)
{
    s_currentScenarioDocument.store(this);
}

ScenarioDocument::~ScenarioDocument()
{
    ScenarioDocument* expected = this;
    s_currentScenarioDocument.compare_exchange_strong(expected, nullptr);
}

ScenarioDocument* ScenarioDocument::GetCurrent() noexcept
{
    return s_currentScenarioDocument.load();
}

ScenarioDocument* GetCurrentDocument() noexcept
{
    return ScenarioDocument::GetCurrent();
}

bool CurrentDocumentIsGame() noexcept
{
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr && document->IsGame();
}

bool CurrentDocumentIsEditor() noexcept
{
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr && document->IsEditor();
}

CPodDatabase* GetCurrentEstabDatabase()
{
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr ? document->GetEstabDatabase() : nullptr;
}
