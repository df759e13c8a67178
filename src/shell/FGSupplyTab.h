#pragma once

#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "frontend/KXGraphControl.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FGIconRadioButton;
class GameDocument;
class QLabel;

// How the local side's daily supply is shared between its entry points:
// one series per entry point over the scenario's days, in per cent. A
// click on a series selects its entry point on the map, centres the map on
// it and shows its name and how supply comes in; selecting an entry point
// on the map makes its series the active one. Three buttons switch the
// chart between stacked columns, columns and lines.
//
// It serves as the summary pane's "Sup" page and as the whole of the
// supply dialog.
class FGSupplyTab final : public QWidget, public FPObserver
{
public:
    static constexpr int kChartId = 6497;
    static constexpr int kStackedButtonId = 7388;
    static constexpr int kColumnsButtonId = 7389;
    static constexpr int kLinesButtonId = 7390;
    static constexpr int kNameId = 2491;
    static constexpr int kArrivalId = 2438;
    static constexpr int kRoadId = 2496;
    static constexpr int kMoveId = 2497;

    // What the chart is built from.
    struct EntryPointSource
    {
        std::int32_t objectID = 0;
        std::string name;
        std::int32_t arrivalType = 0;
        std::int32_t roadType = 0;
        std::int32_t moveType = 0;
        FPPoint<std::int32_t> location;
        // The point's daily priorities, in its order: (day, amount).
        std::vector<std::pair<std::int32_t, std::int32_t>> days;
    };
    struct Source
    {
        // The side's daily supply records, in order: (day, level; 1.0 full).
        std::vector<std::pair<std::int32_t, double>> days;
        std::vector<EntryPointSource> entryPoints;
    };
    // An entry point as the tab shows it beside its series.
    struct Record
    {
        std::string name;
        std::string arrivalType;
        std::string roadType;
        std::string moveType;
        std::int32_t objectID = 0;
        FPPoint<std::int32_t> location;
    };

    FGSupplyTab(GameDocument* document, QWidget* parent);
    ~FGSupplyTab() override;
    static FGSupplyTab* CreateInPane(GameDocument* document, QWidget* pane);
    static FGSupplyTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog);

    // The local side's records and entry points as the model holds them.
    static Source ReadSource(GameDocument& document);
    // Each entry point's series: on each of its days its amount's share of
    // the day's total amount, times the day's level, in per cent (0 on a
    // day the side has no record of or whose total is 0).
    static std::vector<KXGraphControl::Series> BuildSeries(const Source& source);
    static const char* ArrivalTypeText(std::int32_t type);
    static const char* RoadTypeText(std::int32_t type);
    static const char* MoveTypeText(std::int32_t type);

    // Builds the chart and the records (once: they are not rebuilt in a game).
    void BuildChartData(const Source& source);
    // The active series' entry point is selected, centred and described;
    // with none the fields are hidden. fromMap: the map's selection led
    // here, so it is left as it is.
    void ShowActiveSeries(bool fromMap = false);
    // The map's selection changed: the selected entry point's series
    // becomes the active one.
    void FollowSelection();
    void SetChartStyle(int style);

    void Update(std::int32_t code, void* data) override;

    KXGraphControl* GetChart() const noexcept { return m_chart; }
    const std::vector<std::unique_ptr<Record>>& GetRecords() const noexcept { return m_records; }
    FGIconRadioButton* GetStyleButton(int id) const;
    QLabel* GetField(int id) const;
    bool AreFieldsShown() const;

private:
    void BuildControls(bool inDialog);
    void ShowFields(bool show);

    GameDocument* m_document;
    std::vector<std::unique_ptr<Record>> m_records;
    KXGraphControl* m_chart = nullptr;
    FGIconRadioButton* m_buttons[3] = {nullptr, nullptr, nullptr};
};
