#pragma once

#include "shell/FGObjectiveListBoxControl.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class GameDocument;
class QLabel;

// The side's objectives and what they are worth: the objectives list and,
// beside it, the details of the selected row (its active period, the
// occupation and completion points earned of those possible, an exit
// objective's figures, the kill points). A click on a row selects the
// objective on the map; a double click brings it into view.
//
// It serves as the content of the objectives dialog and, later, as the
// summary pane's "Obj" page; whoever holds it refreshes it.
class FGScenarioTab final : public QWidget
{
public:
    // The detail controls: labels and values, 6498 to 6515.
    static constexpr int kFirstDetail = 6498;
    static constexpr int kLastDetail = 6515;
    static constexpr int kExitTaskType = 16;

    // document: where the objectives are read (null: only RefreshWith fills it).
    FGScenarioTab(GameDocument* document, QWidget* parent);
    ~FGScenarioTab() override;

    // The page of a summary pane, and the content of a dialog at (x, y).
    static FGScenarioTab* CreateInPane(GameDocument* document, QWidget* pane);
    static FGScenarioTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog);

    // Reads the side's objectives and figures, fills the list and shows the
    // details of the selected row.
    void RefreshDetails();
    // The same with the objectives and figures given.
    void RefreshWith(const FGObjectiveListBoxControl::SideFigures& side, std::vector<FGObjectiveItem> objectives);
    // What the model holds now: the side's figures and its objectives worth
    // points, in the order of its victory conditions.
    static bool ReadObjectives(GameDocument& document, FGObjectiveListBoxControl::SideFigures& side,
                               std::vector<FGObjectiveItem>& objectives);

    // The details of the list's selected row (hidden without one).
    void ShowSelectedDetails();
    void ShowDetails(bool show);
    void EnableDetails(bool enable);
    FGObjectiveListBoxControl* GetList() const noexcept { return m_list; }
    QLabel* GetDetail(int id) const;
    std::int32_t GetTotalVictoryPoints() const noexcept { return m_totalVictoryPoints; }

    // A click: an objective's last marker becomes the map's selection;
    // "Destroy the Enemy" clears the map's selection and shows its details.
    void OnObjectiveClicked();
    // A double click: the objective's marker is brought into view.
    void OnObjectiveDoubleClicked();

    // The texts of the details: a count, a pair, and a pair of points as per
    // cent of the total (zeros when the total is below 1).
    static std::string CountText(std::int64_t count);
    static std::string PairText(std::int64_t a, std::int64_t b);
    static std::string PercentPairText(std::int64_t a, std::int64_t b, std::int32_t total);

private:
    void BuildControls(bool besideList);
    void SetDetail(int id, const std::string& text, const QString& tip = QString());
    void EnableDetail(int id, bool enable);

    GameDocument* m_document;
    FGObjectiveListBoxControl* m_list = nullptr;
    std::int32_t m_totalVictoryPoints = 0;
};
