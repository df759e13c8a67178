/*
 * Charts how the side's daily supply is shared among its entry points and shows the details of the
 * chosen one. ReadSource copies the scenario data under the state lock, BuildSeries turns it into
 * percentages, and BuildChartData fills the chart and m_records in the same order, so one index
 * serves both. Choosing a series runs ShowActiveSeries, which selects the entry point on the map.
 * A change of the map's selection runs the other way, through Update and FollowSelection, and
 * leaves that selection untouched.
 */
#include "shell/FGSupplyTab.h"

#include "anim/GameAnimSupplyEntryPoint.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "scenario/ScenSide.h"
#include "shell/FGIconRadioButton.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"
#include "tools/Win32ToolView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <map>
#include <mutex>

namespace
{
constexpr const char* kSupplyArrivalTexts[] = {"Ground", "Air Drop", "Air Landing"};
constexpr const char* kSupplyRoadTexts[] = {"Nil", "Track", "Minor Road", "Road", "Highway"};
constexpr const char* kSupplyMoveTexts[] = {"Bicycle", "Foot", "Half-Tracked", "Horse", "Tracked", "Wheeled"};

// N is deduced from the array, so the bound follows the table when texts are added. An index
// outside it, negative ones included, gives an empty text.
template <std::size_t N>
const char* FGSupplyText(const char* const (&texts)[N], std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : "";
}

struct FGSupplyStyleButton
{
    int id;
    int bitmap;
    const char* tip;
    int style;
};
// BuildControls relies on this order: the first entry is the button checked at the start, so it
// has to match the style set there.
constexpr FGSupplyStyleButton kSupplyStyleButtons[] = {
    {FGSupplyTab::kStackedButtonId, 2418, "Stacked Columns", KXGraphControl::kStackedColumns},
    {FGSupplyTab::kColumnsButtonId, 2420, "Columns", KXGraphControl::kColumns},
    {FGSupplyTab::kLinesButtonId, 2419, "Lines", KXGraphControl::kLines},
};

struct FGSupplyField
{
    int label;
    const char* text;
    int value;
};
constexpr FGSupplyField kSupplyFields[] = {{6459, "Name", FGSupplyTab::kNameId},
                                           {6460, "Arrival Type", FGSupplyTab::kArrivalId},
                                           {6461, "Road Type", FGSupplyTab::kRoadId},
                                           {6462, "Move Type", FGSupplyTab::kMoveId}};
} // namespace

FGSupplyTab::FGSupplyTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("supplyTab"));
}

FGSupplyTab::~FGSupplyTab()
{
    StopObserving();
}

// The pane becomes the Qt parent and so deletes the tab; callers must not delete it separately
// while the parent still owns it.
FGSupplyTab* FGSupplyTab::CreateInPane(GameDocument* document, QWidget* pane)
{
    auto* tab = new FGSupplyTab(document, pane);
    tab->BuildControls(false);
    tab->move(4, 4);
    tab->adjustSize();
    return tab;
}

FGSupplyTab* FGSupplyTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog)
{
    auto* tab = new FGSupplyTab(document, dialog);
    tab->BuildControls(true);
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

const char* FGSupplyTab::ArrivalTypeText(std::int32_t type)
{
    return FGSupplyText(kSupplyArrivalTexts, type);
}

const char* FGSupplyTab::RoadTypeText(std::int32_t type)
{
    return FGSupplyText(kSupplyRoadTexts, type);
}

const char* FGSupplyTab::MoveTypeText(std::int32_t type)
{
    return FGSupplyText(kSupplyMoveTexts, type);
}

// Called once, by the two Create functions, straight after construction. The order matters towards
// the end: FollowSelection needs the chart, the records and the fields to exist already.
void FGSupplyTab::BuildControls(bool inDialog)
{
    m_chart = new KXGraphControl(this);
    m_chart->setObjectName(QStringLiteral("control%1").arg(kChartId));
    m_chart->SetEmptyText(QStringLiteral("No supply entry points"));
    if (inDialog) {
        m_chart->SetDataPlotSize(QSize(400, 300));
        m_chart->AllowToExpand(true);
    } else {
        // The pane is narrow: the names go under the plot.
        m_chart->SetDataPlotSize(QSize(160, 110));
        m_chart->SetLegendBelow(true);
    }
    m_chart->SetNotificationHandler([this](int code) {
        if (code == KXGraphControl::kSeriesChosenCode)
            ShowActiveSeries();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_chart, 1);
    auto* row = new QHBoxLayout();
    row->setSpacing(5);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (std::size_t i = 0; i < 3; ++i) {
        const FGSupplyStyleButton& source = kSupplyStyleButtons[i];
        auto* button = new FGIconRadioButton(this);
        button->Create(QPoint(0, 0), source.id, source.bitmap);
        button->setCheckable(true);
        button->setToolTip(QString::fromLatin1(source.tip));
        // Fixes the size the button has after Create, so the row's layout cannot stretch or
        // squeeze it.
        button->setFixedSize(button->size());
        group->addButton(button);
        row->addWidget(button);
        const int style = source.style;
        connect(button, &QAbstractButton::clicked, this, [this, style] { SetChartStyle(style); });
        m_buttons[i] = button;
    }
    row->addStretch(1);
    layout->addLayout(row);
    auto* fields = new QGridLayout();
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(2);
    int line = 0;
    for (const FGSupplyField& source : kSupplyFields) {
        auto* label = new QLabel(QString::fromLatin1(source.text), this);
        label->setObjectName(QStringLiteral("control%1").arg(source.label));
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("control%1").arg(source.value));
        fields->addWidget(label, line, 0);
        fields->addWidget(value, line, 1);
        ++line;
    }
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    if (!inDialog)
        layout->addStretch(1);
    // The data is read here once. Without a document the chart has no series and m_records stays
    // empty.
    if (m_document != nullptr)
        BuildChartData(ReadSource(*m_document));
    // The chart starts as stacked columns.
    m_buttons[0]->setChecked(true);
    SetChartStyle(KXGraphControl::kStackedColumns);
    // Hidden until an entry point is active; the FollowSelection call below shows them at once if
    // one is already selected on the map.
    ShowFields(false);
    GetToolSelections().Attach(this);
    FollowSelection();
}

FGIconRadioButton* FGSupplyTab::GetStyleButton(int id) const
{
    for (FGIconRadioButton* button : m_buttons)
        if (button != nullptr && button->objectName() == QStringLiteral("control%1").arg(id))
            return button;
    return nullptr;
}

QLabel* FGSupplyTab::GetField(int id) const
{
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

// isHidden looks at the label's own flag, so this still answers true while the tab itself is off
// screen, where isVisible would give false.
bool FGSupplyTab::AreFieldsShown() const
{
    const QLabel* name = GetField(kNameId);
    return name != nullptr && !name->isHidden();
}

void FGSupplyTab::ShowFields(bool show)
{
    for (const FGSupplyField& field : kSupplyFields) {
        GetField(field.label)->setVisible(show);
        GetField(field.value)->setVisible(show);
    }
}

void FGSupplyTab::SetChartStyle(int style)
{
    m_chart->SetStyle(style);
}

// Returns plain copies, so the chart can be computed after the lock is released without touching
// scenario objects that the event thread may change. Null records are skipped, and a document with
// no side gives an empty source.
FGSupplyTab::Source FGSupplyTab::ReadSource(GameDocument& document)
{
    Source source;
    std::unique_lock<std::mutex> lock;
    // The lock object outlives this if and holds until the function returns, covering the whole
    // walk over the side's records.
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenSide* side = document.GetSide();
    if (side == nullptr)
        return source;
    for (const auto& entry : side->GetDailySupplyPriorities())
        if (const ScenDailySupplyPriority* record = entry.Get())
            source.days.emplace_back(record->GetDay(), record->GetLevel().ToDouble());
    for (const auto& entry : side->GetEntryPoints()) {
        const ScenSupplyEntryPoint* point = entry.Get();
        if (point == nullptr)
            continue;
        EntryPointSource out;
        out.objectID = point->GetObjectID();
        out.name = point->GetName();
        out.arrivalType = point->GetArrivalType();
        out.roadType = point->GetRoadType();
        out.moveType = point->GetOffMapMoveType();
        out.location = point->GetLocation();
        for (const auto& day : point->GetDailyPriorities())
            if (const ScenDailySEPPriority* priority = day.Get())
                out.days.emplace_back(priority->GetDay(), priority->GetPriority());
        source.entryPoints.push_back(std::move(out));
    }
    return source;
}

// A day's level is split among the entry points in proportion to their amounts. With level 0.8 and
// amounts 30 and 10, the total is 40, one unit is worth 0.8 * 100 / 40 = 2, and the points get 60
// and 20 per cent, together the 80 per cent of the level. The result has one series for each entry
// point, in the order of the source, which BuildChartData depends on.
std::vector<KXGraphControl::Series> FGSupplyTab::BuildSeries(const Source& source)
{
    // Each day of the side's records: the per cent one unit of amount gets.
    std::map<std::int32_t, double> perUnit;
    for (const auto& [day, level] : source.days) {
        // If a day has several records, the first one decides.
        if (perUnit.count(day) != 0)
            continue;
        // Summed in 64 bits so that many large amounts do not overflow.
        std::int64_t total = 0;
        for (const EntryPointSource& point : source.entryPoints)
            for (const auto& [pointDay, amount] : point.days)
                if (pointDay == day) {
                    total += amount;
                    break;
                }
        // No amount on the day: nothing comes in, and nothing is divided by it.
        perUnit.emplace(day, total > 0 ? level * 100.0 / static_cast<double>(total) : 0.0);
    }
    std::vector<KXGraphControl::Series> series;
    for (const EntryPointSource& point : source.entryPoints) {
        KXGraphControl::Series out;
        out.name = point.name;
        for (const auto& [day, amount] : point.days) {
            const auto found = perUnit.find(day);
            // A day for which the side has no record is plotted as 0 rather than left out, so the
            // point's line keeps that day.
            out.points.emplace_back(day, found != perUnit.end() ? amount * found->second : 0.0);
        }
        series.push_back(std::move(out));
    }
    return series;
}

// Clears the chart and the records together and refills them in one loop, because entry i of
// m_records must describe series i. Adding or reordering one without the other would show the
// wrong details for a chosen series.
void FGSupplyTab::BuildChartData(const Source& source)
{
    m_chart->ClearSeries();
    m_records.clear();
    m_chart->SetAxisLabels(QStringLiteral("Days"), QStringLiteral("%"));
    std::vector<KXGraphControl::Series> series = BuildSeries(source);
    for (std::size_t i = 0; i < source.entryPoints.size(); ++i) {
        const EntryPointSource& point = source.entryPoints[i];
        auto record = std::make_unique<Record>();
        record->name = point.name;
        record->arrivalType = ArrivalTypeText(point.arrivalType);
        record->roadType = RoadTypeText(point.roadType);
        record->moveType = MoveTypeText(point.moveType);
        record->objectID = point.objectID;
        record->location = point.location;
        m_records.push_back(std::move(record));
        m_chart->AddSeries(std::move(series[i]));
    }
}

// Brings the fields, the highlighted entry point and the views in line with the chart's active
// series. With fromMap true the map's selection and position are left alone, since the change came
// from there. With no records there is nothing to show, and it returns before touching the
// selection.
void FGSupplyTab::ShowActiveSeries(bool fromMap)
{
    if (m_records.empty())
        return;
    const int active = m_chart->GetActiveSeries();
    ToolSelections& selections = GetToolSelections();
    if (active < 0 || static_cast<std::size_t>(active) >= m_records.size()) {
        ShowFields(false);
        // An id of 0 stands for no entry point, as it does in FollowSelection.
        GameAnimSupplyEntryPoint::SetSelectedEntryPoint(0);
        // The map's selection moved elsewhere: it stays where the player put it.
        if (!fromMap)
            selections.ClearSelection(ToolSelectionKind::kAll);
    } else {
        const Record& record = *m_records[static_cast<std::size_t>(active)];
        ShowFields(true);
        GetField(kNameId)->setText(QString::fromStdString(record.name));
        GetField(kArrivalId)->setText(QString::fromStdString(record.arrivalType));
        GetField(kRoadId)->setText(QString::fromStdString(record.roadType));
        GetField(kMoveId)->setText(QString::fromStdString(record.moveType));
        GameAnimSupplyEntryPoint::SetSelectedEntryPoint(record.objectID);
        if (!fromMap) {
            // Everything else is deselected first, so the entry point chosen in the chart becomes
            // the sole selection.
            selections.ClearSelection(ToolSelectionKind::kAll);
            selections.Select(ToolSelectedSupplyEntryPoint(record.objectID));
            // Only the first view is moved, and only if it is a Win32ToolView that has a scenario
            // view. Passing its current zoom back centres the map without changing the scale.
            if (!ToolView::GetViews().empty())
                if (auto* tool = dynamic_cast<Win32ToolView*>(ToolView::GetViews().front()))
                    if (Win32ScenarioView* view = tool->GetView())
                        view->ZoomToCentreOn(view->GetZoom(), record.location);
        }
    }
    // Runs for both directions, since the highlighted entry point may have changed even when the
    // selection itself did not.
    ToolView::InvalidateAllViews();
    update();
}

// Turns the selected object id into a series index. With records for ids 12 and 15, a selected 15
// gives index 1, while 0 or an id not in the records gives -1, meaning no active series.
void FGSupplyTab::FollowSelection()
{
    const std::int32_t selected = GetToolSelections().GetSelectedSupplyEntryPoint();
    int index = -1;
    for (std::size_t i = 0; i < m_records.size() && selected != 0; ++i)
        if (m_records[i]->objectID == selected) {
            index = static_cast<int>(i);
            break;
        }
    // Stops the round trip: when the selection came from choosing a series here, the chart already
    // has that index and nothing is done again.
    if (index == m_chart->GetActiveSeries())
        return;
    // The index must be set first, because ShowActiveSeries reads it back from the chart.
    m_chart->SetActiveSeries(index);
    ShowActiveSeries(true);
}

void FGSupplyTab::Update(std::int32_t code, void*)
{
    if (code == ToolSelections::kChangedCode)
        FollowSelection();
}
