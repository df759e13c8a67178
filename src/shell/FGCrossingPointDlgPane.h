#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class FGCrossingPointViewDialog;
class GameDocument;
class KXPercentageBarControl;
class QLabel;

// One crossing point: its class, whether its demolition charges are primed
// and how far, and, while engineers build it up to the next class, how far
// that has come. The crossing is kept by its object ID; one that has gone
// reads as none.
class FGCrossingPointDlgPane final : public QWidget
{
public:
    static constexpr int kClassId = 1257;
    static constexpr int kPrimedId = 1259;
    static constexpr int kConstructionId = 1260;
    static constexpr int kPrimedBarId = 1261;
    static constexpr int kConstructionBarId = 1262;

    // What the pane shows of a crossing.
    struct Figures
    {
        bool found = false;
        std::int32_t crossingClass = 0;
        // Demolition work done, and what the class needs for it.
        std::int32_t primedPoints = 0;
        std::int32_t requiredWork = 0;
        // The work to build the next class, and how much is done.
        std::int32_t constructionWork = 0;
        std::int32_t constructionLevel = 0;
        bool beingBuilt = false;
    };

    // The pane starts from the crossing selected on the map.
    FGCrossingPointDlgPane(GameDocument* document, QWidget* parent);

    // Creates the controls at the point inside the dialog; a dialog with a
    // remembered crossing hands it over.
    void CreateControls(int x, int y, FGCrossingPointViewDialog* dialog);
    // Shows the crossing (true), or the empty state (false).
    bool Refresh();
    void ShowEmpty();
    // Shows the figures as the pane shows a crossing's.
    void ShowFigures(const Figures& figures);
    static bool ReadFigures(GameDocument& document, std::int32_t crossingID, Figures& figures);

    // A class's name ("" beyond the six), and the name of the class building
    // leads to ("" when there is none).
    static std::string ClassName(std::int32_t crossingClass);
    static std::string NextClassName(std::int32_t crossingClass);
    // The part of a whole as a percentage, 0 to 100 (0 without a whole).
    static int Percent(std::int64_t part, std::int64_t whole);

    void SetRequestedCrossing(std::int32_t crossingID) noexcept { m_requested = crossingID; }
    std::int32_t GetRequestedCrossing() const noexcept { return m_requested; }
    std::int32_t GetShownCrossing() const noexcept { return m_shown; }
    void SetShownCrossing(std::int32_t crossingID) noexcept { m_shown = crossingID; }
    QLabel* GetText(int id) const;
    KXPercentageBarControl* GetBar(int id) const;

private:
    GameDocument* m_document;
    FGCrossingPointViewDialog* m_dialog = nullptr;
    std::int32_t m_shown = 0;
    std::int32_t m_requested = 0;
};
