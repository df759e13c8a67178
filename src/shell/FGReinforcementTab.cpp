/*
 * Shows the side's coming reinforcements with the figures of the chosen group, and ties the chosen
 * row to the map selection. Refresh copies the schedule into plain rows through ReadSchedule and
 * hands them to the list, which ignores a schedule it already holds. A click fills the detail
 * labels and selects the unit on the map; a double click scrolls the map to the entry point.
 * Update brings news the other way: a changed selection can clear the row, and each minute removes
 * arrived rows. Model data is read under the event thread's state lock, which is released before
 * the list is touched.
 */
#include "shell/FGReinforcementTab.h"

#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGReinforcementListControl.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <mutex>

namespace
{
struct FGReinforcementDetailRow
{
    int label;
    const char* text;
    int value;
};
// The order here is the order on screen. Both numbers become object names ("control6525"), by
// which GetDetail finds the labels again, so a changed value number must also change in
// OnReinforcementClicked, and both must stay within the range that ShowDetails walks.
constexpr FGReinforcementDetailRow kReinforcementDetailRows[] = {
    {6533, "Name", 6523},        {6535, "Pers", 6525},       {6526, "AFVs", 6516},   {6532, "Non-AFVs", 6522},
    {6527, "Guns", 6517},        {6534, "Bridges", 6524},    {6528, "Anti-Persnl", 6518},
    {6529, "Anti-Armour", 6519}, {6531, "Armour", 6521},     {6530, "Bombard", 6520},
};
} // namespace

FGReinforcementTab::FGReinforcementTab(GameDocument* document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("reinforcementTab"));
}

FGReinforcementTab::~FGReinforcementTab()
{
    StopObserving();
}

FGReinforcementTab* FGReinforcementTab::CreateInPane(GameDocument* document, QWidget* pane)
{
    auto* tab = new FGReinforcementTab(document, pane);
    // Without the heading the details go below the list, not beside it. The controls must exist
    // before adjustSize() can measure them.
    tab->BuildControls(false);
    tab->move(4, 4);
    tab->adjustSize();
    return tab;
}

FGReinforcementTab* FGReinforcementTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog)
{
    auto* tab = new FGReinforcementTab(document, dialog);
    tab->BuildControls(true);
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

void FGReinforcementTab::BuildControls(bool withHeading)
{
    m_list = new FGReinforcementListControl(this);
    auto* details = new QWidget(this);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    if (withHeading) {
        auto* heading = new QLabel(QStringLiteral("Arriving group"), details);
        heading->setObjectName(QStringLiteral("control%1").arg(kHeadingId));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
    }
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const FGReinforcementDetailRow& detail : kReinforcementDetailRows) {
        auto* label = new QLabel(QString::fromLatin1(detail.text), details);
        label->setObjectName(QStringLiteral("control%1").arg(detail.label));
        auto* value = new QLabel(details);
        value->setObjectName(QStringLiteral("control%1").arg(detail.value));
        // Room for six digits keeps the column from shifting as ordinary figures change.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        if (detail.value == 6523) {
            // The name takes a row of its own under its label.
            value->setWordWrap(true);
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("2nd Battalion HQ (Motor)")));
            // The name uses grid rows 0 and 1 across both columns, so "Pers" lands in row 2 and
            // "Bombard" in row 10.
            grid->addWidget(label, row++, 0, 1, 2);
            grid->addWidget(value, row++, 0, 1, 2);
            continue;
        }
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    column->addLayout(grid);
    column->addStretch(1);
    auto* layout = withHeading ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The list alone has a stretch factor, so it takes the spare space while the details keep
    // their size.
    layout->addWidget(m_list, 1);
    layout->addWidget(details, 0, Qt::AlignTop);
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnReinforcementClicked(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnReinforcementDoubleClicked(); });
    ShowDetails(false);
    // Attaching comes last because Update works on the list and the detail labels, which must
    // exist by then.
    if (m_document != nullptr)
        m_document->Attach(this);
    GetToolSelections().Attach(this);
}

// Searches through all levels of children, which is needed as the labels sit inside the details
// widget. The result is null for a control that was not built, such as the heading in a pane, so
// callers test it.
QLabel* FGReinforcementTab::GetDetail(int id) const
{
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

void FGReinforcementTab::ShowDetails(bool show)
{
    // Covers captions and values alike; numbers in the range without a label are skipped.
    for (int id = kFirstDetail; id <= kLastDetail; ++id)
        if (QLabel* label = GetDetail(id))
            label->setVisible(show);
    // Without figures the heading says where they come from.
    if (QLabel* heading = GetDetail(kHeadingId))
        heading->setText(show ? QStringLiteral("Arriving group") : QStringLiteral("Choose a row to see\nthe arriving group"));
}

std::int32_t FGReinforcementTab::ReadSchedule(GameDocument& document,
                                              std::vector<FGReinforcementItem>& reinforcements, FPDateTime& end)
{
    // Output starts empty, so a missing side or schedule gives no rows and the return value 0,
    // which the list takes as no schedule. The rows hold copies of names, times and figures and no
    // model pointers, so they stay usable after the lock is gone.
    reinforcements.clear();
    // Starts without a mutex and takes the state lock only when there is an event thread; once
    // taken, it is held until the function returns, over every model read below.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenScenario* scenario = document.GetScenario();
    end = scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
    ScenSide* side = document.GetSide();
    const ScenReinforcementSchedule* schedule =
        side != nullptr ? side->GetReinforcementScheduleReference().Get() : nullptr;
    if (schedule == nullptr)
        return 0;
    for (const CPodIDPtr<ScenReinforcement>& entry : schedule->GetReinforcements()) {
        const ScenReinforcement* reinforcement = entry.Get();
        if (reinforcement == nullptr)
            continue;
        FGReinforcementItem item;
        item.arrivalType = reinforcement->GetKind();
        item.earliestArrival = reinforcement->GetEarliestArrival();
        item.latestArrival = reinforcement->GetLatestArrival();
        item.entryLocation = reinforcement->GetArrivalLocation();
        // Without a unit both IDs stay 0 and the name stays empty, but the row is still passed on.
        if (const ScenRealForce* unit = reinforcement->GetForce()) {
            item.unitClassID = ScenRealForce::GetStaticClassID();
            item.unitObjectID = unit->GetObjectID();
            item.name = unit->GetName();
            // The group's values keep no bombardment figure: the heading
            // unit's own is shown.
            item.bombard = unit->GetBombardFirepower(1);
        }
        // Without an event the time stays unset, and the list's Fill then leaves the row out.
        if (const ScenReinforcementEvent* event = reinforcement->GetEvent()) {
            item.eventTime = event->GetTime();
            if (ScenForceGroup* group = event->GetForceGroup())
                if (const ScenForceGroupValues* values = group->GetValues(false)) {
                    item.unitCount = values->forceCount;
                    item.personnel = values->personnel;
                    item.afvs = values->afvCount;
                    item.guns = values->heavyWeaponCount;
                    item.antiPersonnel = values->GetAntiPersonnelValue(1, 100);
                    item.antiArmour = values->GetAntiArmourValue(1, 100);
                    item.armour = values->armour;
                    item.nonAfvs = values->otherVehicleCount;
                    item.bridges = values->bridgeCount;
                }
        }
        reinforcements.push_back(std::move(item));
    }
    return schedule->GetObjectID();
}

void FGReinforcementTab::Refresh()
{
    if (m_document == nullptr || m_list == nullptr)
        return;
    std::vector<FGReinforcementItem> reinforcements;
    FPDateTime end;
    // The lock taken in ReadSchedule is already released here, so filling the list does not hold
    // up the event thread.
    const std::int32_t schedule = ReadSchedule(*m_document, reinforcements, end);
    m_list->Fill(schedule, std::move(reinforcements), end);
}

void FGReinforcementTab::OnReinforcementClicked()
{
    const FGReinforcementItem* row = m_list->GetSelectedReinforcement();
    // A click can leave no row selected; the old figures are then hidden.
    if (row == nullptr) {
        ShowDetails(false);
        return;
    }
    ShowDetails(true);
    const auto set = [this](int id, const QString& text) {
        if (QLabel* label = GetDetail(id))
            label->setText(text);
    };
    set(6525, QString::number(row->personnel));
    set(6516, QString::number(row->afvs));
    set(6517, QString::number(row->guns));
    set(6518, QString::number(row->antiPersonnel));
    set(6519, QString::number(row->antiArmour));
    set(6520, QString::number(row->bombard));
    set(6521, QString::number(row->armour));
    set(6522, QString::number(row->nonAfvs));
    set(6524, QString::number(row->bridges));
    set(6523, QString::fromStdString(row->name));
    // The figures come from the row alone, so they show even for a unit without a map object. Such
    // a unit cannot be selected, and one already selected needs no change to the selection.
    GameAnimForceObject* unit = GameAnimForceObject::FindLive(row->unitClassID, row->unitObjectID);
    if (unit == nullptr || unit->IsSelected())
        return;
    ToolSelections& selections = GetToolSelections();
    // The unit replaces the whole selection of every kind and is entered as a reinforcement.
    selections.ClearSelection(ToolSelectionKind::kAll);
    selections.Select(ToolSelectedForce(unit, ToolSelectionKind::kReinforcement));
}

void FGReinforcementTab::OnReinforcementDoubleClicked()
{
    const FGReinforcementItem* row = m_list->GetSelectedReinforcement();
    // Only the first map view is moved, and nothing happens while there is none.
    if (row != nullptr && !ToolView::GetViews().empty())
        ToolView::GetViews().front()->EnsureVisible(row->entryLocation);
}

// Lets go of the row once its unit is no longer selected on the map, so that list and map do not
// name different units.
void FGReinforcementTab::DropDeselected()
{
    const FGReinforcementItem* row = m_list != nullptr ? m_list->GetSelectedReinforcement() : nullptr;
    if (row == nullptr)
        return;
    // A unit the map has no object for was never selected there.
    const GameAnimForceObject* unit = GameAnimForceObject::FindLive(row->unitClassID, row->unitObjectID);
    if (unit == nullptr || unit->IsSelected())
        return;
    // Qt keeps the current row and the selection apart, so both are cleared.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    ShowDetails(false);
}

void FGReinforcementTab::Update(std::int32_t code, void*)
{
    if (m_list == nullptr)
        return;
    if (code == ToolSelections::kChangedCode) {
        DropDeselected();
    } else if (code == kMinuteCode && m_document != nullptr) {
        // Stays unset without a scenario, and RemoveArrived then does nothing. The inner block
        // ends the lock once the time is copied, before any widget work.
        FPDateTime now;
        {
            std::unique_lock<std::mutex> lock;
            if (GameEventThread* thread = m_document->GetEventThread())
                lock = std::unique_lock<std::mutex>(thread->GetStateLock());
            if (const ScenScenario* scenario = m_document->GetScenario())
                now = scenario->GetCurrentTime();
        }
        m_list->RemoveArrived(now);
        if (m_list->GetSelectedReinforcement() == nullptr)
            ShowDetails(false);
    }
}
