/*
 * Shows the bombarding units with a block of figures for the chosen one, and keeps that choice in
 * step with the map's selection. Both Create methods go through BuildControls, which makes the
 * controls, attaches the tab to the document and the tool selections, and fills the list. Notices
 * arrive in Update, which turns them into a refill, a reread of the figures or a repaint. A click
 * goes the other way, from the row to the map, and m_ownSelection lets FollowSelection recognise
 * the notice that follows from it.
 */
#include "shell/FGArtyTab.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "estab/EstabForce.h"
#include "foundation/ThreadResource.h"
#include "shell/FGArtyControlReplacer.h"
#include "shell/FGArtyListControl.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"
#include "app/GameDocument.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include <mutex>

namespace
{
// Ties a caption to the control that shows its value. The table drives both the building and the
// hiding of the rows; a new row also needs its value set in ShowUnitDetails.
struct FGArtyDetailRow
{
    int label;
    const char* text;
    int value;
};
constexpr FGArtyDetailRow kArtyDetailRows[] = {{6540, "Ammunition", FGArtyTab::kAmmoBarId},
                                               {6541, "Min Range (m)", FGArtyTab::kMinRangeId},
                                               {6542, "Max Range (m)", FGArtyTab::kMaxRangeId},
                                               {6543, "Guns", FGArtyTab::kGunsId},
                                               {6544, "Bombard", FGArtyTab::kBombardId}};
} // namespace

// Makes no controls: the Create methods call BuildControls before the tab is handed out, and the
// other methods rely on that.
FGArtyTab::FGArtyTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("artyTab"));
}

FGArtyTab::~FGArtyTab()
{
    // Done while the tab is still whole, since a later notice would call Update on a destroyed
    // object.
    StopObserving();
}

FGArtyTab* FGArtyTab::CreateInPane(GameDocument* document, QWidget* pane)
{
    auto* tab = new FGArtyTab(document, pane);
    tab->BuildControls(false);
    tab->move(4, 4);
    tab->adjustSize();
    return tab;
}

FGArtyTab* FGArtyTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog)
{
    auto* tab = new FGArtyTab(document, dialog);
    tab->BuildControls(true);
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

void FGArtyTab::BuildControls(bool beside)
{
    // The cast holds because the replacer makes an FGArtyListControl for exactly this ID.
    m_list = static_cast<FGArtyListControl*>(
        FGArtyControlReplacer::CreateReplacementControl(FGArtyListControl::kControlId, this));
    m_list->setMinimumHeight(beside ? 330 : 200);
    // In the pane the rows take the pane's width.
    if (!beside)
        m_list->setMinimumWidth(0);
    auto* details = new QWidget(this);
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const FGArtyDetailRow& source : kArtyDetailRows) {
        auto* label = new QLabel(QString::fromLatin1(source.text), details);
        label->setObjectName(QStringLiteral("control%1").arg(source.label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        // Ammunition is shown as a bar, which is kept in m_ammo instead of being looked up through
        // GetField.
        if (source.value == kAmmoBarId) {
            m_ammo = new KXPercentageBarControl(details);
            m_ammo->setObjectName(QStringLiteral("control%1").arg(kAmmoBarId));
            m_ammo->setFixedWidth(80);
            grid->addWidget(m_ammo, row, 1);
        } else {
            auto* value = new QLabel(details);
            value->setObjectName(QStringLiteral("control%1").arg(source.value));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Room for six digits keeps the column from shifting as the figures change.
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
            grid->addWidget(value, row, 1);
        }
        ++row;
    }
    // The casts give both branches one type; constructing with this installs the layout on the
    // tab.
    QBoxLayout* layout = beside ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Stretch 1 against 0 gives spare space to the list and leaves the figures at their own size.
    layout->addWidget(m_list, 1);
    layout->addWidget(details, 0, beside ? Qt::AlignTop : Qt::AlignRight);
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnUnitClicked(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnUnitDoubleClicked(); });
    ShowDetails(false);
    // Attached only once the controls exist, because the handlers behind Update use m_list and
    // m_ammo.
    if (m_document != nullptr)
        m_document->Attach(this);
    GetToolSelections().Attach(this);
    m_list->Fill(m_document);
}

QLabel* FGArtyTab::GetField(int id) const
{
    // Finds a field by the object name BuildControls gave it, so both places must build the name
    // alike.
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

void FGArtyTab::ShowDetails(bool show)
{
    for (const FGArtyDetailRow& row : kArtyDetailRows) {
        if (QLabel* label = GetField(row.label))
            label->setVisible(show);
        if (QLabel* value = GetField(row.value))
            value->setVisible(show);
    }
    m_ammo->setVisible(show);
}

bool FGArtyTab::AreDetailsShown() const
{
    // isHidden tells what ShowDetails last asked for, even while the pane around the tab is not on
    // screen; isVisible would be false then.
    return !m_ammo->isHidden();
}

void FGArtyTab::ShowUnitDetails(const GameAnimForceData::Link& link)
{
    std::int32_t percent = 0;
    std::int32_t minRange = 0;
    std::int32_t maxRange = 0;
    std::int32_t guns = 0;
    std::int32_t bombard = 0;
    {
        // The figures are copied into locals under the lock, and the widgets are set after it is
        // released.
        std::lock_guard<ThreadResource> map(GetGameAnimManager().GetLock());
        const GameAnimForceObject* unit = link.Resolve();
        if (unit == nullptr)
            return;
        const GameAnimForceData& data = unit->GetData();
        // The integer part of the level in per cent; none reads as empty.
        const std::int64_t raw = data.GetArtyAmmoLevel().GetRaw();
        // Three quarters of kOne gives 75. The division drops the fraction, so a level just below
        // full reads 99.
        percent = raw > 0 ? static_cast<std::int32_t>((raw * 100) / CPodFloat::kOne) : 0;
        if (const EstabForce* estab = data.GetEstab()) {
            minRange = estab->GetBombardMinRange(1);
            maxRange = estab->GetBombardMaxRange(1);
        }
        guns = data.GetHeavyWeaponCount();
        bombard = data.GetScaledFirepower(2, 1, 0);
    }
    // For a group of two or more, the totals from the last fill replace the unit's own guns and
    // bombardment value. A group of one keeps the figures just read, and ammunition and ranges are
    // the unit's own in either case.
    for (const FGArtyItem& row : m_list->GetItems())
        if (row.unit == link && row.groupUnits > 1) {
            guns = row.groupGuns;
            bombard = row.groupBombard;
            break;
        }
    m_ammo->SetPercentage(percent);
    m_ammo->setToolTip(QStringLiteral("%1 %").arg(percent));
    GetField(kMinRangeId)->setText(QString::number(minRange));
    GetField(kMaxRangeId)->setText(QString::number(maxRange));
    GetField(kGunsId)->setText(QString::number(guns));
    GetField(kBombardId)->setText(QString::number(bombard));
}

// Rereads the figures without rebuilding the rows; the repaint makes the visible rows fetch their
// texts again.
void FGArtyTab::RefreshSelectedUnit()
{
    const GameAnimForceData::Link unit = m_list->GetSelectedUnit();
    if (!unit.IsNull())
        ShowUnitDetails(unit);
    m_list->viewport()->update();
}

void FGArtyTab::RefreshList()
{
    // Kept as a link because the refill can move the unit to another row or drop it.
    const GameAnimForceData::Link selected = m_list->GetSelectedUnit();
    m_list->Fill(m_document);
    if (!selected.IsNull())
        m_list->SelectUnit(selected);
    // Nothing was selected or the unit is no longer listed, so the figures are hidden instead of
    // describing a unit without a row.
    if (m_list->GetSelectedItem() == nullptr) {
        m_list->setCurrentRow(-1);
        ShowDetails(false);
    }
}

void FGArtyTab::OnUnitClicked()
{
    const GameAnimForceData::Link link = m_list->GetSelectedUnit();
    if (link.IsNull()) {
        ShowDetails(false);
        return;
    }
    ShowUnitDetails(link);
    ShowDetails(true);
    GameAnimForceObject* unit = link.Resolve();
    // With the unit already selected on the map nothing is changed there, so the flag is not set
    // for a notice that would not come.
    if (unit == nullptr || unit->IsSelected())
        return;
    // Set before the map's selection changes: a notice sent after the clearing but before the new
    // selection would otherwise make FollowSelection drop the clicked row.
    m_ownSelection = true;
    ToolSelections& selections = GetToolSelections();
    selections.ClearSelection(ToolSelectionKind::kAll);
    selections.Select(ToolSelectedForce(unit, ToolSelectionKind::kForce));
}

// Brings the unit into sight in the first view; without a view, or once the unit has gone, nothing
// happens.
void FGArtyTab::OnUnitDoubleClicked()
{
    const GameAnimForceObject* unit = m_list->GetSelectedUnit().Resolve();
    if (unit != nullptr && !ToolView::GetViews().empty())
        ToolView::GetViews().front()->EnsureVisible(unit->GetDisplayLocation());
}

void FGArtyTab::FollowSelection()
{
    const GameAnimForceData::Link row = m_list->GetSelectedUnit();
    const GameAnimForceObject* rowUnit = row.Resolve();
    // Row and map already agree, so only a pending flag is used up.
    if (!row.IsNull() && rowUnit != nullptr && rowUnit->IsSelected()) {
        m_ownSelection = false;
        return;
    }
    // The tab's own click caused this notice and the row's unit is not selected on the map, so the
    // row is kept. The flag covers one notice; the next is judged by the map's selection.
    if (!row.IsNull() && m_ownSelection) {
        m_ownSelection = false;
        return;
    }
    GameAnimForceData::Link first;
    // Only the front entry counts. If it is not a ToolSelectedForce with a map object, the link
    // stays null and no row is chosen.
    const auto& forces = GetToolSelections().GetSelectedForces();
    if (!forces.empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(forces.front().get());
            force != nullptr && force->GetAnimForce() != nullptr)
            first = force->GetAnimForce()->GetUnitLink();
    if (!first.IsNull() && m_list->Contains(first)) {
        ShowUnitDetails(first);
        m_list->SelectUnit(first);
        ShowDetails(true);
        return;
    }
    // The map's selection is empty or led by something not listed, so the row is given up, both as
    // the current one and as the highlighted one.
    if (!row.IsNull()) {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        ShowDetails(false);
    }
}

void FGArtyTab::Update(std::int32_t code, void*)
{
    switch (code) {
    case ToolSelections::kChangedCode:
        FollowSelection();
        break;
    // A changed plan or a lost unit can change which rows exist, so the list is read anew and the
    // selection carried over.
    case kPlanChangedCode:
    case kUnitDestroyedCode:
    case kUnitLeftPlayCode:
        RefreshList();
        break;
    // A passing minute leaves the rows in place; only the figures and the painted texts are
    // brought up to date.
    case kMinuteCode:
        RefreshSelectedUnit();
        break;
    case kViewChangedCode:
        m_list->viewport()->update();
        break;
    default:
        break;
    }
}
