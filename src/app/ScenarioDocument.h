#pragma once

#include "foundation/FPSubject.h"

class CPodDatabase;

// The document that holds an open scenario or saved game together with the
// establishment database its records refer into. There is at most one current
// document; records that refer into the establishment database resolve their
// references through it. An editing document lets the records tell the
// editor's panes of changes that a running game does not announce.
class ScenarioDocument : public FPSubject
{
public:
    enum class Kind
    {
        Game,
        Editor,
    };

    // Becomes the current document.
    explicit ScenarioDocument(Kind kind = Kind::Game);
    // Stops being the current document.
    ~ScenarioDocument() override;
    ScenarioDocument(const ScenarioDocument&) = delete;
    ScenarioDocument& operator=(const ScenarioDocument&) = delete;

    static ScenarioDocument* GetCurrent() noexcept;

    Kind GetKind() const noexcept { return m_kind; }
    bool IsEditor() const noexcept { return m_kind == Kind::Editor; }
    bool IsGame() const noexcept { return m_kind == Kind::Game; }

    // Not owned; null until the document has opened its establishment file.
    CPodDatabase* GetEstabDatabase() const noexcept { return m_estabDatabase; }
    void SetEstabDatabase(CPodDatabase* database) noexcept { m_estabDatabase = database; }

private:
    Kind m_kind;
    CPodDatabase* m_estabDatabase = nullptr;
};

ScenarioDocument* GetCurrentDocument() noexcept;
bool CurrentDocumentIsGame() noexcept;
// False without a document and for a game document.
bool CurrentDocumentIsEditor() noexcept;
// The establishment database of the current document, or null: the source of
// every reference from a scenario record into the establishment database.
CPodDatabase* GetCurrentEstabDatabase();
