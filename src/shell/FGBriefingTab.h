#pragma once

#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"

#include <QWidget>

#include <string>

class GameDocument;
class QPlainTextEdit;

// The briefing in one read-only text: how the side's first orders are
// delayed, the side's briefing and the scenario's. It serves as the content
// of the briefing dialog and, later, as the summary pane's "Brf" page.
class FGBriefingTab final : public QWidget
{
public:
    static constexpr int kTextId = 1263;

    // What the text is made of.
    struct Source
    {
        bool hasSide = false;
        std::string sideName;
        std::string sideBriefing;
        // The first orders' delay: the factor at the start (1.0: none) and
        // the time over which it comes back to 100 %.
        CPodFloat delayFactor = CPodFloat(1);
        FPDuration delayPeriod;
        std::string scenarioBriefing;
    };

    FGBriefingTab(GameDocument* document, QWidget* parent);
    static FGBriefingTab* CreateInPane(GameDocument* document, QWidget* pane);
    // The text field takes the size given.
    static FGBriefingTab* CreateInDialog(int x, int y, int width, int height, GameDocument* document,
                                         QWidget* dialog);

    static std::string BuildText(const Source& source);
    static Source ReadSource(GameDocument& document);
    // Reads the game and shows its text.
    void Refresh();
    void RefreshWith(const Source& source);
    QPlainTextEdit* GetText() const noexcept { return m_text; }

private:
    GameDocument* m_document;
    QPlainTextEdit* m_text = nullptr;
};
