/*
 * Lists the side's objectives and shows figures for the selected one. A refresh copies the
 * conditions and side totals out of the model under the state lock, fills the list without it, and
 * then writes the detail labels from the row the list has selected. The labels are found by object
 * name, built from a control number, so the numbers in the table, the lookups and the display code
 * must agree. A click on a row selects the objective's last marker on the map, and a refresh finds
 * the row again through that marker.
 */
#include "shell/FGScenarioTab.h"

#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimTaskData.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "estab/EstabForce.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "shell/FGAnimLookup.h"
#include "tasks/ScenTask.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <iomanip>
#include <mutex>
#include <sstream>

namespace
{
// The detail labels and their values, as the rows of the details.
struct FGScenarioDetailRow
{
    int label;
    const char* text;
    int value;
};
// The order here is the order on screen. From and To share grid row 0, Occupation takes row 1, and
// so on down to Kills on row 7. The first number names the caption and the last its value.
constexpr FGScenarioDetailRow kScenarioDetailRows[] = {
    {6498, "From", 6499},      {6500, "To", 6501},       {6502, "Occupation", 6503}, {6504, "Completion", 6505},
    {6506, "APerFP", 6507},    {6508, "Armour", 6509},   {6510, "Bombard", 6511},    {6512, "No of Units", 6513},
    {6514, "Kills", 6515},
};

// Forces a 64-bit sum into the unsigned range instead of letting it wrap: -5 becomes 0, and 60
// stays 60.
std::uint32_t FGScenarioPoints(std::int64_t value)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}
} // namespace

FGScenarioTab::FGScenarioTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("scenarioTab"));
}

FGScenarioTab::~FGScenarioTab() = default;

FGScenarioTab* FGScenarioTab::CreateInPane(GameDocument* document, QWidget* pane)
{
    // The constructor makes no list or labels, so BuildControls has to run before the tab is sized
    // or used. Until then m_list is null, which is why the methods that use it test it.
    auto* tab = new FGScenarioTab(document, pane);
    tab->BuildControls(false);
    tab->move(4, 4);
    tab->adjustSize();
    return tab;
}

FGScenarioTab* FGScenarioTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog)
{
    auto* tab = new FGScenarioTab(document, dialog);
    tab->BuildControls(true);
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

void FGScenarioTab::BuildControls(bool besideList)
{
    // Beside its details in a dialog the list shows every name whole; above
    // them in the side bar's narrow pane it fits the pane and cuts names.
    m_list = new FGObjectiveListBoxControl(this, !besideList);
    auto* details = new QWidget(this);
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // The active period on the first row, then a label and its value a row.
    int row = 0;
    int column = 0;
    for (const FGScenarioDetailRow& detail : kScenarioDetailRows) {
        auto* label = new QLabel(QString::fromLatin1(detail.text), details);
        // GetDetail finds the label by this name, so the two formats must stay the same.
        label->setObjectName(QStringLiteral("control%1").arg(detail.label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* value = new QLabel(QStringLiteral("-"), details);
        value->setObjectName(QStringLiteral("control%1").arg(detail.value));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Reserves room for a long pair of figures, so ordinary changes in the numbers do not
        // alter the column's width.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000.0 / 00000.0")));
        grid->addWidget(label, row, column);
        grid->addWidget(value, row, column + 1);
        // After the From pair the column moves to 2 and the row stays, which puts the To pair in
        // columns 2 and 3. All other entries go back to column 0 and on to the next row.
        if (detail.label == 6498) {
            column = 2;
            continue;
        }
        column = 0;
        ++row;
    }
    // The casts give both branches of the conditional one pointer type, which it needs because
    // neither layout class converts to the other.
    auto* layout = besideList ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                              : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The list gets the stretch, so extra room goes to it and the details keep their own size.
    layout->addWidget(m_list, 1);
    layout->addWidget(details, 0, Qt::AlignTop);
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnObjectiveClicked(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnObjectiveDoubleClicked(); });
    // Nothing is selected yet, so the details start hidden.
    ShowDetails(false);
}

QLabel* FGScenarioTab::GetDetail(int id) const
{
    // findChild searches nested children too, which matters because the labels sit inside the
    // details widget. The result is null for a number that has no label.
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

void FGScenarioTab::SetDetail(int id, const std::string& text, const QString& tip)
{
    if (QLabel* label = GetDetail(id)) {
        label->setText(QString::fromStdString(text));
        // The tip is replaced along with the text, so a time's tip does not linger when the label
        // later shows a dash.
        label->setToolTip(tip);
    }
}

void FGScenarioTab::EnableDetail(int id, bool enable)
{
    if (QLabel* label = GetDetail(id))
        label->setEnabled(enable);
}

void FGScenarioTab::ShowDetails(bool show)
{
    // The range is walked number by number, and one without a label is passed over.
    for (int id = kFirstDetail; id <= kLastDetail; ++id)
        if (QLabel* label = GetDetail(id))
            label->setVisible(show);
}

void FGScenarioTab::EnableDetails(bool enable)
{
    for (int id = kFirstDetail; id <= kLastDetail; ++id)
        EnableDetail(id, enable);
}

std::string FGScenarioTab::CountText(std::int64_t count)
{
    return std::to_string(count);
}

std::string FGScenarioTab::PairText(std::int64_t a, std::int64_t b)
{
    return std::to_string(a) + " / " + std::to_string(b);
}

std::string FGScenarioTab::PercentPairText(std::int64_t a, std::int64_t b, std::int32_t total)
{
    // Points are shown as a share of the side's total: 25 and 50 out of 200 give a factor of 0.5
    // and the text "12.5 / 25.0". A total below 1 gives "0.0 / 0.0" rather than a division by
    // zero.
    const double factor = total < 1 ? 0.0 : 100.0 / total;
    std::ostringstream text;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << static_cast<double>(a) * factor << " / "
         << static_cast<double>(b) * factor;
    return text.str();
}

bool FGScenarioTab::ReadObjectives(GameDocument& document, FGObjectiveListBoxControl::SideFigures& figures,
                                   std::vector<FGObjectiveItem>& objectives)
{
    // Both outputs are emptied first, so a false result leaves no rows or figures from an earlier
    // read.
    objectives.clear();
    figures = {};
    // Held to the end of the method, so the totals, the time and the conditions agree with one
    // another. The caller must not hold the state lock already, as this mutex cannot be taken
    // twice by one thread.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenSide* side = document.GetSide();
    const ScenScenario* scenario = document.GetScenario();
    if (side == nullptr)
        return false;
    const ScenSide::VictoryFigures victory = side->GetVictoryFigures();
    figures.totalPoints = victory.totalPoints;
    figures.destroyEnemyPoints = victory.destroyEnemyPoints;
    figures.destroyEnemyEarned = victory.destroyEnemyEarned;
    figures.killRatio = victory.killRatio;
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const bool over = scenario != nullptr && scenario->IsGameOver();
    // Every condition worth points is a row; conditions on one task share
    // its marker on the map and are listed once, as the map marks them.
    std::vector<const ScenTask*> seen;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : side->GetVictoryConditions()) {
        ScenVictoryCondition* condition = entry.Get();
        // The sum is made in 64 bits so two large values cannot overflow. Points of 0 and 30 keep
        // the condition, while 0 and 0 drop it.
        if (condition == nullptr ||
            std::int64_t{condition->GetOccupationPoints()} + condition->GetTimePoints() <= 0)
            continue;
        const ScenTask* task = condition->GetObjective().Get();
        // The first condition with points stands for its task. One without points was dropped
        // above and so cannot keep a later one on the same task from being listed. A condition
        // with no task is not compared and always gets its own row.
        if (task != nullptr) {
            if (std::find(seen.begin(), seen.end(), task) != seen.end())
                continue;
            seen.push_back(task);
        }
        FGObjectiveItem item;
        item.conditionKey = condition->GetObjectID();
        item.name = condition->GetDescription();
        if (task != nullptr) {
            GameAnimTaskData data;
            data.CopyFromScenTask(*task);
            item.taskKey = task->GetObjectID();
            item.taskType = data.GetTaskType();
            item.hHour = data.GetStartTime();
            // A task without an activation time counts as active from its start time.
            item.activationTime = data.GetActivationTime().IsSet() ? data.GetActivationTime() : data.GetStartTime();
            item.endTime = data.GetEndTime();
            // The condition's own description comes first and the task type's name is only a
            // fallback. If there is no type name either, the name stays empty.
            if (item.name.empty())
                if (const char* typeName = GetTaskTypeName(task->GetType()))
                    item.name = typeName;
        }
        item.occupationEarned = side->GetBestOccupationPointsScored(condition);
        item.completionEarned = side->GetBestTimePointsScored(condition);
        item.occupationPossible = condition->GetOccupationPoints();
        item.completionPossible = condition->GetTimePoints();
        // The combined figures feed the row, while the separate ones above feed the details: 40
        // for occupation and 20 for completion make 60 possible points.
        item.points = FGScenarioPoints(std::int64_t{item.occupationPossible} + item.completionPossible);
        item.earned = FGScenarioPoints(std::int64_t{item.occupationEarned} + item.completionEarned);
        // The numbers 1, 2 and 3 pick the same categories here and in the GetExited calls below.
        // They must match, or a quota would be shown against another category's count.
        item.antiPersonnelQuota = condition->GetExitQuota(1);
        item.armourQuota = condition->GetExitQuota(2);
        item.bombardQuota = condition->GetExitQuota(3);
        item.unitsExited = condition->GetExitedUnits();
        item.antiPersonnelExited = condition->GetExited(1);
        item.armourExited = condition->GetExited(2);
        item.bombardExited = condition->GetExited(3);
        item.held = condition->IsHeld();
        item.chain = condition->GetConditionGroup();
        item.ae = condition->GetEndsBattle();
        // Needs both times, so an objective without an end never counts as ended. The end minute
        // itself still belongs to the objective.
        const bool ended = item.endTime.IsSet() && now.IsSet() && now > item.endTime;
        item.live = !over && !ended;
        // With activation at 100 and the end at 200, time 50 is live but not active, 100 to 200 is
        // both, and 201 is neither. An unset activation or game time counts as active. The end of
        // the game clears only the live flag.
        item.active = !ended && (!item.activationTime.IsSet() || !now.IsSet() || now >= item.activationTime);
        objectives.push_back(std::move(item));
    }
    return true;
}

void FGScenarioTab::RefreshDetails()
{
    FGObjectiveListBoxControl::SideFigures figures;
    std::vector<FGObjectiveItem> objectives;
    // The result is not needed: without a side, the figures and rows are empty and the list is
    // filled from those. The state lock is released on return, before any widget is touched.
    if (m_document != nullptr)
        ReadObjectives(*m_document, figures, objectives);
    RefreshWith(figures, std::move(objectives));
}

void FGScenarioTab::RefreshWith(const FGObjectiveListBoxControl::SideFigures& side,
                                std::vector<FGObjectiveItem> objectives)
{
    if (m_list == nullptr)
        return;
    // A row follows its objective's marker on the map: the first, which the
    // player picks, or the last, which a click on the row selects.
    const GameAnimGameTaskHandler* handler = FGAnimLookup::FindTaskHandler();
    // Matches the row to a route by task key, and the first match settles the answer. Looking at
    // both ends keeps the row selected after a click on it as well as after a pick on the map.
    const auto selectedOnMap = [handler](const FGObjectiveItem& item) {
        if (handler == nullptr)
            return false;
        for (const auto& route : handler->GetObjectiveRoutes()) {
            if (route == nullptr || route->GetTaskKey() != item.taskKey)
                continue;
            const GameAnimWayPoint* first = FGAnimLookup::FirstWayPoint(route.get());
            const GameAnimWayPoint* last = FGAnimLookup::LastWayPoint(route.get());
            return (first != nullptr && first->IsSelected()) || (last != nullptr && last->IsSelected());
        }
        return false;
    };
    // The order counts: ShowSelectedDetails reads the selected row and side figures from the
    // refilled list, and the total from m_totalVictoryPoints, so both must be new before it runs.
    m_list->Refill(FGObjectiveListBoxControl::BuildItems(side, std::move(objectives)), side, selectedOnMap);
    m_totalVictoryPoints = side.totalPoints;
    ShowSelectedDetails();
}

void FGScenarioTab::ShowSelectedDetails()
{
    if (m_list == nullptr)
        return;
    const FGObjectiveListBoxControl::SideFigures& side = m_list->GetSideFigures();
    const std::int32_t total = m_totalVictoryPoints;
    // The row for destroying the enemy changes this caption, so it is put back before any other
    // row is shown.
    SetDetail(6512, "No of Units");
    const FGObjectiveItem* row = m_list->GetSelectedObjective();
    if (row == nullptr) {
        // With no row selected the details are hidden rather than left showing the previous row's
        // figures.
        ShowDetails(false);
        return;
    }
    ShowDetails(true);
    // A zero total makes this "0.0 / 0.0", the filler for values that do not apply to the row.
    const std::string zeros = PercentPairText(0, 0, 0);
    if (row->IsDestroyTheEnemy()) {
        // Greys out the whole range first, then enables again the captions and values that mean
        // something for this row. The two branches for task objectives work the same way with
        // other numbers.
        EnableDetails(false);
        for (int id : {6514, 6515, 6513, 6512})
            EnableDetail(id, true);
        SetDetail(6512, "% of Kills");
        // With 10 points earned of 50 and a side total of 200 this reads "5.0 / 25.0".
        SetDetail(6515, PercentPairText(row->earned, row->points, total));
        for (int id : {6503, 6505, 6507, 6509, 6511})
            SetDetail(id, zeros);
        SetDetail(6499, "-");
        SetDetail(6501, "-");
        // The ratio is a fixed-point number, so its raw value times 100, shifted down by the
        // fraction bits, is a whole percentage: a ratio of 1.5 gives 150. The product is made in
        // 64 bits to leave room for the factor, and the shift rounds down, so 0.999 gives 99.
        const std::int64_t percent = (std::int64_t{side.killRatio.GetRaw()} * 100) >> CPodFloat::kFractionBits;
        SetDetail(6513, CountText(percent));
        return;
    }
    // Returns the short text for the label and the long one for its tip. An unset time has an
    // empty tip, and an empty short text becomes a dash.
    const auto timeText = [](FPDateTime time) {
        std::string longText;
        if (time.IsSet())
            time.GetLongText(longText);
        const std::string shown = GameTimeText::Format(time);
        return std::pair{shown.empty() ? std::string("-") : shown, QString::fromStdString(longText)};
    };
    // Set before the branches, so an exit objective, which does not write this value again, shows
    // zeros and not the kills of the row before.
    SetDetail(6515, zeros);
    const auto [to, toTip] = timeText(row->endTime);
    SetDetail(6501, to, toTip);
    const auto [from, fromTip] = timeText(row->activationTime);
    SetDetail(6499, from, fromTip);
    // An objective that is not an exit has no exit figures, so those values are greyed and reset.
    // Its times, occupation and completion stay enabled.
    if (row->taskType != kExitTaskType) {
        EnableDetails(false);
        for (int id : {6502, 6503, 6504, 6505, 6500, 6501, 6498, 6499})
            EnableDetail(id, true);
        SetDetail(6503, PercentPairText(row->occupationEarned, row->occupationPossible, total));
        SetDetail(6505, PercentPairText(row->completionEarned, row->completionPossible, total));
        for (int id : {6507, 6509, 6511})
            SetDetail(id, zeros);
        SetDetail(6513, CountText(0));
        SetDetail(6515, zeros);
        return;
    }
    // Leaving the map scores an exit objective: holding it earns nothing and
    // nothing is killed there.
    EnableDetails(true);
    for (int id : {6514, 6515, 6502, 6503})
        EnableDetail(id, false);
    SetDetail(6503, PercentPairText(row->occupationEarned, row->occupationPossible, total));
    // The earned part is capped at what is possible: 70 earned of 50, with a total of 100, shows
    // as "50.0 / 50.0". The exit counts below are shown uncapped.
    SetDetail(6505, PercentPairText(std::min(row->completionEarned, row->completionPossible), row->completionPossible,
                                    total));
    SetDetail(6507, PairText(row->antiPersonnelExited, row->antiPersonnelQuota));
    SetDetail(6509, PairText(row->armourExited, row->armourQuota));
    SetDetail(6511, PairText(row->bombardExited, row->bombardQuota));
    SetDetail(6513, CountText(row->unitsExited));
}

void FGScenarioTab::OnObjectiveClicked()
{
    const FGObjectiveItem* row = m_list != nullptr ? m_list->GetSelectedObjective() : nullptr;
    ToolSelections& selections = GetToolSelections();
    if (row != nullptr && !row->IsDestroyTheEnemy()) {
        // The old selection goes first, so that only this objective's marker is selected
        // afterwards.
        selections.ClearSelection(ToolSelectionKind::kAll);
        // A key of 0 means the condition had no task, so there is no route to look for.
        GameAnimWayPoint* last = row->taskKey != 0
                                     ? FGAnimLookup::LastWayPoint(FGAnimLookup::FindObjectiveRoute(row->taskKey))
                                     : nullptr;
        // Selecting can reach RefreshDetails through the objectives dialog and refill the list, so
        // the row pointer is not read after this point.
        if (last != nullptr)
            selections.Select(ToolSelectedWayPoint(last, ToolSelectionKind::kObjectiveWayPoint));
        // The marker's selection brings the details back with the list;
        // an objective without one shows them now.
        ShowSelectedDetails();
        return;
    }
    // With no row, or the row for destroying the enemy, there is no marker to select. The map's
    // selection is emptied and the objectives are read again.
    selections.ClearSelection(ToolSelectionKind::kAll);
    RefreshDetails();
}

void FGScenarioTab::OnObjectiveDoubleClicked()
{
    const FGObjectiveItem* row = m_list != nullptr ? m_list->GetSelectedObjective() : nullptr;
    // The last test keeps front() below from being called on an empty list of views. An objective
    // whose marker is not found leaves the map where it is.
    if (row == nullptr || row->IsDestroyTheEnemy() || ToolView::GetViews().empty())
        return;
    if (const GameAnimWayPoint* last = FGAnimLookup::LastWayPoint(FGAnimLookup::FindObjectiveRoute(row->taskKey)))
        ToolView::GetViews().front()->EnsureVisible(last->GetData().location);
}
