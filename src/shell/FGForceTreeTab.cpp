/*
 * Lists one side's units as a tree, with filter buttons and a unit count, and keeps that list in
 * step with the map selection and the game. The static creators store the observers and then run
 * InitControls, which builds the controls, attaches to the notice sources and does the first fill.
 * Later notices reach Update, which mostly leads to Rebuild: it picks a unit, stages its group's
 * rows under the map and state locks, and builds the tree items once both are released. The tree's
 * selecting-from-tree flag, shared by Update, SelectUnit and FollowSelection, suppresses rebuilds
 * that a mere change of mark does not need.
 */
#include "shell/FGForceTreeTab.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/ThreadResource.h"
#include "scenario/ScenSide.h"
#include "shell/FGForceTreeViewControlReplacer.h"
#include "shell/FGIconRadioButton.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <mutex>

namespace
{
struct FGForceTreeFilterButton
{
    int id;
    int bitmap;
    const char* tip;
};
// The buttons appear from left to right in this order. InitControls matches the first two ids by
// name and stores whatever is left as the dead button, so a fourth entry would overwrite m_dead.
constexpr FGForceTreeFilterButton kForceTreeFilterButtons[] = {
    {FGForceTreeTab::kOnMapButtonId, 2422, "On-map Units"},
    {FGForceTreeTab::kReinforcementButtonId, 2490, "Reinforcement Units"},
    {FGForceTreeTab::kDeadButtonId, 2425, "Dead Units"},
};

// A group can exist without a head; the mode's own group and the kind 5 group are passed over in
// that case.
bool FGForceTreeGroupIsValid(const ScenForceGroup* group)
{
    return group != nullptr && group->GetHead() != nullptr;
}

// The group a unit's tree shows in the mode: its own of that kind, the
// task's for a formation without one, else the side's.
const ScenForceGroup* FGForceTreeDisplayGroup(const GameAnimForceObject& unit, std::int32_t mode)
{
    const GameAnimForceData& data = unit.GetData();
    const GameAnimForceData::Context& context = unit.GetContext();
    const ScenForceGroup* group = data.GetForceGroupByKind(mode, false, context);
    // A missing group falls back to kind 5 in any mode, but one that merely lacks a head does so
    // only in mode 6. In mode 3, for example, a headless group skips this step and goes straight
    // to kind 0 below.
    if (group == nullptr || (!FGForceTreeGroupIsValid(group) && mode == 6))
        group = data.GetForceGroupByKind(5, false, context);
    if (!FGForceTreeGroupIsValid(group))
        group = data.GetForceGroupByKind(0, false, context);
    // The kind 0 group is returned unchecked, so the result can be null or headless; Rebuild tests
    // for null.
    return group;
}
} // namespace

FGForceTreeTab::FGForceTreeTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("forceTreeTab"));
}

FGForceTreeTab::~FGForceTreeTab()
{
    StopObserving();
    // The tree is a Qt child, deleted later by the QWidget base destructor, so it is still alive
    // here to let go of the observers that InitControls attached.
    if (m_tree != nullptr) {
        if (m_window != nullptr)
            m_tree->Detach(m_window);
        if (m_owner != nullptr && m_tree->IsAttached(m_owner))
            m_tree->Detach(m_owner);
    }
}

FGForceTreeTab* FGForceTreeTab::CreateInPane(GameDocument* document, QWidget* pane, FPObserver* owner,
                                             FPObserver* window)
{
    auto* tab = new FGForceTreeTab(document, pane);
    // Both observers must be set before InitControls, which attaches them to the tree and runs the
    // first Rebuild.
    tab->m_owner = owner;
    tab->m_window = window;
    tab->InitControls();
    tab->move(4, 4);
    tab->adjustSize();
    return tab;
}

FGForceTreeTab* FGForceTreeTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog,
                                               FPObserver* window)
{
    auto* tab = new FGForceTreeTab(document, dialog);
    // m_owner stays null in the dialog, so the attach and detach steps for it are skipped.
    tab->m_window = window;
    tab->InitControls();
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

void FGForceTreeTab::InitControls()
{
    m_tree = static_cast<FGForceTreeView*>(
        FGForceTreeViewControlReplacer::CreateReplacementControl(FGForceTreeView::kControlId, this));
    m_tree->SetOwnerTab(this);
    if (m_owner != nullptr)
        m_tree->Attach(m_owner);
    if (m_window != nullptr)
        m_tree->Attach(m_window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_tree, 1);
    auto* row = new QHBoxLayout();
    row->setSpacing(2);
    for (const FGForceTreeFilterButton& source : kForceTreeFilterButtons) {
        auto* button = new FGIconRadioButton(this);
        button->Create(QPoint(0, 0), source.id, source.bitmap);
        button->setCheckable(true);
        // Checked before toggled is connected: a Rebuild at this point would call GetFilter, which
        // reads all three buttons while some are still null.
        button->setChecked(true);
        button->setToolTip(QString::fromLatin1(source.tip));
        button->setFixedSize(button->size());
        row->addWidget(button);
        connect(button, &QAbstractButton::toggled, this, [this] { Rebuild(); });
        (source.id == kOnMapButtonId ? m_onMap : source.id == kReinforcementButtonId ? m_reinforcement : m_dead) =
            button;
    }
    row->addStretch(1);
    auto* label = new QLabel(QStringLiteral("Units:"), this);
    label->setObjectName(QStringLiteral("control%1").arg(kCountLabelId));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("control%1").arg(kCountId));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for five digits so that the row does not shift as the count changes.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    row->addWidget(label);
    row->addWidget(m_count);
    layout->addLayout(row);
    m_unitCount = 0;
    ShowUnitCount();
    m_side = m_document != nullptr ? m_document->GetSide() : nullptr;
    // With no map view the mode reads as 1, which hides the buttons.
    ShowFilterButtons(ReadMode(1) == 0);
    if (m_document != nullptr)
        m_document->Attach(this);
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
    Rebuild();
}

void FGForceTreeTab::ShowFilterButtons(bool show)
{
    for (FGIconRadioButton* button : {m_onMap, m_reinforcement, m_dead}) {
        button->setEnabled(show);
        button->setVisible(show);
    }
}

FGIconRadioButton* FGForceTreeTab::GetFilterButton(int id) const
{
    return id == kOnMapButtonId ? m_onMap : id == kReinforcementButtonId ? m_reinforcement
                                          : id == kDeadButtonId          ? m_dead
                                                                         : nullptr;
}

std::int32_t FGForceTreeTab::ReadMode(std::int32_t fallback)
{
    const auto& views = ToolView::GetViews();
    if (views.empty() || views.front()->GetMapViewOptions() == nullptr)
        return fallback;
    return views.front()->GetMapViewOptions()->GetCommandLevel();
}

FGForceTreeView::Filter FGForceTreeTab::GetFilter(std::int32_t mode) const
{
    FGForceTreeView::Filter filter;
    filter.mode = mode;
    filter.onMap = m_onMap->isChecked();
    filter.reinforcement = m_reinforcement->isChecked();
    filter.dead = m_dead->isChecked();
    return filter;
}

void FGForceTreeTab::ShowUnitCount()
{
    m_count->setText(QString::number(m_unitCount));
}

GameAnimForceObject* FGForceTreeTab::GetSelectedUnitForce() const
{
    GameAnimForceObject* senior = nullptr;
    const auto& forces = GetToolSelections().GetSelectedForces();
    // A single selection is returned without taking the state lock and without asking for its
    // model force; the seniority comparison below needs both.
    if (forces.size() == 1) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(forces.front().get());
        return force != nullptr ? force->GetAnimForce() : nullptr;
    }
    // The lock stays empty when there is no document or event thread. Callers must not already
    // hold the state lock, since std::mutex is not recursive.
    std::unique_lock<std::mutex> lock;
    if (m_document != nullptr)
        if (GameEventThread* thread = m_document->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    for (const auto& entry : forces) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        GameAnimForceObject* unit = force != nullptr ? force->GetAnimForce() : nullptr;
        // Entries without a display object or a model force cannot be ranked and are skipped; if
        // none is left, the result is null.
        if (unit == nullptr || unit->GetForce() == nullptr)
            continue;
        if (senior == nullptr || unit->GetForce()->IsSeniorTo(senior->GetForce()))
            senior = unit;
    }
    return senior;
}

void FGForceTreeTab::Rebuild()
{
    ++m_rebuildCount;
    // The two reads differ only when there is no map view: the group is then chosen as for mode 1,
    // while the filter gets mode 0.
    const std::int32_t mode = ReadMode(1);
    const FGForceTreeView::Filter filter = GetFilter(ReadMode(0));
    ScenSide* playerSide = m_document != nullptr ? m_document->GetSide() : nullptr;
    // Read before the tree is refilled, so that the end of the method can tell whether the unit
    // was already the current one.
    const GameAnimForceData::Link saved = m_tree->GetCurrentUnit();
    // Must come before the locks below, because with several units selected this call takes the
    // state lock itself.
    GameAnimForceObject* unit = GetSelectedUnitForce();
    // Recorded now because unit may be replaced below by the head of the player's side, which must
    // not count as a selection.
    const bool selected = unit != nullptr;
    ScenSide* side = playerSide;
    bool listsUnit = false;
    GameAnimForceData::Link unitLink;
    std::int32_t unitStatus = -1;
    bool filled = false;
    {
        // The map's lock first, then the state lock, as the map takes them.
        std::lock_guard<ThreadResource> map(GetGameAnimManager().GetLock());
        std::unique_lock<std::mutex> state;
        if (m_document != nullptr)
            if (GameEventThread* thread = m_document->GetEventThread())
                state = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (unit == nullptr) {
            ScenRealForce* root = side != nullptr ? side->GetOnMapRootForce() : nullptr;
            unit = root != nullptr ? dynamic_cast<GameAnimForceObject*>(root->GetAnimForce()) : nullptr;
        } else {
            // The listed side follows the selected unit, so it can differ from the player's side.
            side = unit->GetData().GetSide();
        }
        if (unit != nullptr) {
            if (const ScenForceGroup* group = FGForceTreeDisplayGroup(*unit, mode)) {
                m_tree->Fill(*group, m_document != nullptr ? &m_document->GetGamePlan() : nullptr);
                filled = true;
                const auto* real = dynamic_cast<const ScenRealForce*>(unit->GetForce());
                listsUnit = real != nullptr && group->ContainsForce(real);
            }
            // The link and status are taken while the locks are held, so the marking step after
            // their release need not touch the unit object again.
            unitLink = unit->GetUnitLink();
            unitStatus = unit->GetData().GetStatus();
        }
    }
    m_side = side;
    // Fill only staged the rows; the widget work from here on runs without holding up the map or
    // the simulation.
    const std::vector<FGForceTreeView::Row> rows = m_tree->TakeStagedRows();
    if (filled)
        m_tree->Populate(rows, filter);
    else
        m_tree->ClearAll();
    m_unitCount = static_cast<std::int32_t>(m_tree->GetEntries().size());
    ShowUnitCount();
    m_tree->SyncSelection();
    // With nothing marked, the first top-level item is opened so that the tree does not show only
    // closed roots.
    if (m_tree->selectedItems().isEmpty() && m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
    // The side's head stands in for a selection only to choose the group:
    // no item is marked for a unit the player did not select.
    if (selected && m_unitCount != 0 && !(saved == unitLink) && listsUnit &&
        (mode != 0 || FGForceTreeView::IsListed(unitStatus, filter)))
        m_tree->SelectUnit(unitLink);
}

void FGForceTreeTab::SelectUnit(GameAnimForceObject* unit)
{
    const GameAnimForceData::Link link = unit != nullptr ? unit->GetUnitLink() : GameAnimForceData::Link{};
    if (!ToolView::GetViews().empty()) {
        // The flag is read before the mark is attempted. The rebuild is skipped only if it was set
        // and the unit's item was found.
        const bool fromTree = m_tree->IsSelectingFromTree();
        if (!m_tree->SelectUnit(link) || !fromTree)
            Rebuild();
    } else {
        m_tree->SelectUnit(link);
    }
    update();
}

void FGForceTreeTab::FollowSelection()
{
    const GameAnimForceData::Link current = m_tree->GetCurrentUnit();
    const std::int32_t mode = ReadMode(0);
    ScenSide* shown = m_side;
    ScenSide* side = m_document != nullptr ? m_document->GetSide() : nullptr;
    if (GameAnimForceObject* unit = GetSelectedUnitForce()) {
        {
            // Taken only after GetSelectedUnitForce has returned and released its state lock, so
            // the two locks are never nested in the reverse of Rebuild's order.
            std::lock_guard<ThreadResource> map(GetGameAnimManager().GetLock());
            side = unit->GetData().GetSide();
        }
        if (current.IsNull() || !(current == unit->GetUnitLink())) {
            // Setting the flag makes SelectUnit keep the present tree when the unit is listed in
            // it. The check afterwards rebuilds if the unit still did not become current.
            m_tree->SetSelectingFromTree(true);
            SelectUnit(unit);
            if (!(m_tree->GetCurrentUnit() == unit->GetUnitLink()))
                Rebuild();
            return;
        }
    }
    // Reached with no unit selected, or with the selected one already current. On an unchanged
    // side, mode 1 returns here, while mode 4 goes on to rebuild.
    if (side == shown && (mode < 3 || mode > 6))
        return;
    Rebuild();
}

void FGForceTreeTab::Update(std::int32_t code, void*)
{
    const std::int32_t mode = ReadMode(1);
    switch (code) {
    case ToolSelections::kChangedCode:
        // A selection notice that finds the flag set uses it up instead of rebuilding, so the next
        // notice rebuilds again unless the flag is set anew.
        if (m_tree->IsSelectingFromTree())
            m_tree->SetSelectingFromTree(false);
        else
            Rebuild();
        break;
    case kPlanChangedCode:
        // Plan changes matter only in mode 1, and only while the listed side is the player's own.
        if (mode == 1 && m_document != nullptr && m_side == m_document->GetSide())
            Rebuild();
        break;
    case kModeChangedCode:
        // Mode 2 leaves the buttons as they were; the rebuild follows in every mode.
        if (mode == 0)
            ShowFilterButtons(true);
        else if (mode == 1 || (mode >= 3 && mode <= 6))
            ShowFilterButtons(false);
        Rebuild();
        break;
    case kUnitDestroyedCode:
    case kUnitLeftPlayCode:
    case kReinforcementsArrivedCode:
        Rebuild();
        break;
    case kDisplayRefreshedCode:
        // Display refreshes rebuild only in modes 3 to 6, the same range that FollowSelection
        // treats as depending on the selection.
        if (mode >= 3 && mode <= 6)
            Rebuild();
        break;
    case kOrbatKeyCode:
        FollowSelection();
        break;
    default:
        break;
    }
}
