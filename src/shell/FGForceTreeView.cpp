/*
 * Shows the units of a force group as a tree and keeps the tree's selection in step with the
 * map's, in both directions. Fill walks a group and stages rows, TakeStagedRows hands them over,
 * and Populate turns them into items, so the walk and the rebuild are separate steps. The entries,
 * the unit lookup and the selection order all point to the tree's items, so they are emptied and
 * refilled together with them. While m_quiet is set, OnTreeSelectionChanged ignores selection
 * signals, which keeps the code's own changes from being taken for the player's clicks.
 */
#include "shell/FGForceTreeView.h"

#include "anim/GameAnimForceObject.h"
#include "forcegroups/ScenForceGroup.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace
{
// The lowest byte is red, the reverse of Qt's usual order. For example 0x0000B1E4 gives red 228,
// green 177 and blue 0.
QColor FGTreeColour(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The unit's small symbol: a framed box in its side's colour, crossed for a
// unit that has an establishment's icon.
QIcon FGTreeSymbol(const FPColor& colour, std::int32_t icon)
{
    // One icon serves every unit with the same colour and the same zero or non-zero icon number,
    // so rebuilding a large tree paints few pixmaps. The number itself is not part of the key
    // because it only decides whether the cross is drawn.
    static std::map<std::pair<std::uint32_t, bool>, QIcon> cache;
    const auto key = std::make_pair(colour.GetValue(), icon != 0);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    QPixmap pixmap(14, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 13, 9), QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()));
    painter.setPen(Qt::black);
    // With a one pixel pen the outline covers one pixel more than the rectangle each way, so 13 by
    // 9 fills the 14 by 10 pixmap exactly.
    painter.drawRect(QRect(0, 0, 13, 9));
    if (icon != 0) {
        painter.drawLine(0, 0, 13, 9);
        painter.drawLine(0, 9, 13, 0);
    }
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return cache.emplace(key, QIcon(pixmap)).first->second;
}
} // namespace

FGForceTreeView::FGForceTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(14, 10));
    setIndentation(12);
    setUniformRowHeights(true);
    // A double click activates the unit, so it must not fold or open the branch as well.
    setExpandsOnDoubleClick(false);
    // The names' colours are light: the tree is dark behind them.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(44, 52, 44));
    colours.setColor(QPalette::Text, QColor(255, 255, 224));
    // The branches' marks are drawn in the window's text colour.
    colours.setColor(QPalette::WindowText, QColor(230, 230, 210));
    colours.setColor(QPalette::ButtonText, QColor(230, 230, 210));
    colours.setColor(QPalette::Highlight, QColor(70, 96, 150));
    colours.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    setPalette(colours);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelectionChanged(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { OnItemActivated(item); });
}

FGForceTreeView::~FGForceTreeView()
{
    m_quiet = true;
}

QSize FGForceTreeView::sizeHint() const
{
    // Thirty characters of a line wide, 400 pixels high.
    const int width = fontMetrics().horizontalAdvance(QString(30, QLatin1Char('n')));
    return QSize(width + 18, 400);
}

bool FGForceTreeView::IsListed(std::int32_t status, const Filter& filter)
{
    if (filter.mode != 0)
        return status == GameAnimForceData::kOnMap;
    return (filter.onMap && status == GameAnimForceData::kOnMap) ||
           (filter.reinforcement && status == GameAnimForceData::kReinforcement) ||
           (filter.dead && status == GameAnimForceData::kDestroyed);
}

std::uint32_t FGForceTreeView::TextColour(const Row& row)
{
    // The status is tested before the rest: a destroyed static unit gets the destroyed colour, and
    // a static unit with an order still gets the static one.
    if (row.status == GameAnimForceData::kReinforcement)
        return kReinforcementColour;
    if (row.status == GameAnimForceData::kDestroyed)
        return kDestroyedColour;
    if (row.isStatic)
        return kStaticColour;
    return row.hasOrder ? kOrderColour : kOnMapColour;
}

std::int64_t FGForceTreeView::KeyOf(const GameAnimForceData::Link& unit)
{
    // The class fills the upper 32 bits and the object number the lower, so class 2, object 5
    // becomes 0x0000000200000005. The unsigned cast keeps a negative object number from spreading
    // its sign over the class bits.
    return (static_cast<std::int64_t>(unit.classID) << 32) | static_cast<std::uint32_t>(unit.objectID);
}

void FGForceTreeView::Fill(const ScenForceGroup& group, const GamePlan* plan)
{
    // Fill does not empty the staged rows first, so two fills without TakeStagedRows between them
    // would be listed together.
    CopyFGtoTreeFunction copy(*this, plan);
    ProcessForceGroup(group, copy);
}

std::vector<FGForceTreeView::Row> FGForceTreeView::TakeStagedRows()
{
    std::vector<Row> rows;
    // The swap leaves the staging list empty for the next walk.
    rows.swap(m_staged);
    return rows;
}

void FGForceTreeView::ClearAll()
{
    // Clearing can signal a selection change while the entries still point to items being deleted,
    // so the handler is silenced until it is done. The flag then ends up false whatever it was
    // before; a caller that needs quiet afterwards must set it again, as Populate does.
    m_quiet = true;
    clear();
    m_quiet = false;
    m_entries.clear();
    m_listing.clear();
    m_itemOfUnit.clear();
    m_selectionOrder.clear();
}

// Works in two passes: the first settles which units are listed and under which index, without
// touching the tree; the second builds items only if that result differs from the last one.
bool FGForceTreeView::Populate(const std::vector<Row>& rows, const Filter& filter)
{
    std::vector<Placed> listing;
    listing.reserve(rows.size());
    std::unordered_map<std::int64_t, int> indexOf;
    indexOf.reserve(rows.size());
    for (const Row& row : rows) {
        if (!IsListed(row.status, filter) || row.unit.IsNull())
            continue;
        // A unit listed twice (a group never holds one so) keeps its first place.
        if (indexOf.count(KeyOf(row.unit)) != 0)
            continue;
        Placed placed{row, -1};
        // Only units already placed can be found here, so a superior has to come before its
        // subordinates in the rows. If C's superior B is filtered out, C goes to the top, even
        // when B's own superior A is listed.
        if (!listing.empty() && (filter.mode == 0 || !row.hasOrder) && !row.superior.IsNull()) {
            const auto found = indexOf.find(KeyOf(row.superior));
            if (found != indexOf.end())
                placed.parent = found->second;
        }
        indexOf.emplace(KeyOf(row.unit), static_cast<int>(listing.size()));
        listing.push_back(std::move(placed));
    }
    // The comparison covers the parent index as well as the row, so a unit that only moves under
    // another superior still causes a rebuild.
    if (listing == m_listing && m_entries.size() == listing.size())
        return false;
    // The units listed before keep their expansion; new ones come open.
    std::unordered_map<std::int64_t, bool> expanded;
    // This has to be read before ClearAll deletes the items. Items without children are left out,
    // so a unit that gains its first subordinate comes open.
    for (const ForceTreeEntry& entry : m_entries)
        if (entry.item != nullptr && entry.item->childCount() > 0)
            expanded.emplace(KeyOf(entry.unit), entry.item->isExpanded());
    ClearAll();
    // ClearAll has just dropped the flag, and building the items must be quiet too.
    m_quiet = true;
    m_entries.reserve(listing.size());
    std::vector<QTreeWidgetItem*> items;
    items.reserve(listing.size());
    QList<QTreeWidgetItem*> top;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const Placed& placed = listing[i];
        // A parent's index is always lower than its child's, so the parent item already exists at
        // this point.
        QTreeWidgetItem* parent = placed.parent >= 0 ? items[static_cast<std::size_t>(placed.parent)] : nullptr;
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        if (parent == nullptr)
            top.append(item);
        item->setText(0, QString::fromStdString(placed.row.name));
        item->setForeground(0, FGTreeColour(TextColour(placed.row)));
        item->setIcon(0, FGTreeSymbol(placed.row.colour, placed.row.icon));
        // The item carries its index into m_entries, which FindEntry reads back; both lists must
        // therefore stay in listing order.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        items.push_back(item);
        m_entries.push_back(ForceTreeEntry{placed.row.unit, placed.row.name, item});
        m_itemOfUnit.emplace(KeyOf(placed.row.unit), item);
    }
    addTopLevelItems(top);
    // Expansion belongs to the view, so it can be set only once the items have been added to the
    // tree.
    for (std::size_t i = 0; i < items.size(); ++i) {
        QTreeWidgetItem* item = items[i];
        if (item->childCount() == 0)
            continue;
        const auto found = expanded.find(KeyOf(listing[i].row.unit));
        item->setExpanded(found == expanded.end() || found->second);
    }
    m_quiet = false;
    m_listing = std::move(listing);
    ++m_populateCount;
    return true;
}

const ForceTreeEntry* FGForceTreeView::FindEntry(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    bool ok = false;
    const qulonglong index = item->data(0, Qt::UserRole).toULongLong(&ok);
    // The stored index counts only if the entry there points back to this same item. The pointer
    // returned is good until the next ClearAll or rebuild, since it points into the vector.
    if (!ok || index >= m_entries.size() || m_entries[index].item != item)
        return nullptr;
    return &m_entries[index];
}

QTreeWidgetItem* FGForceTreeView::FindItem(const GameAnimForceData::Link& unit) const
{
    const auto found = m_itemOfUnit.find(KeyOf(unit));
    return found != m_itemOfUnit.end() ? found->second : nullptr;
}

GameAnimForceData::Link FGForceTreeView::GetCurrentUnit() const
{
    const ForceTreeEntry* entry = FindEntry(currentItem());
    return entry != nullptr ? entry->unit : GameAnimForceData::Link{};
}

void FGForceTreeView::SetCurrentQuietly(QTreeWidgetItem* item)
{
    // The earlier value is put back rather than false, so a call made within a quiet stretch does
    // not end it. NoUpdate moves the current mark without changing which items are selected.
    const bool quiet = m_quiet;
    m_quiet = true;
    if (item == nullptr)
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    else
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_quiet = quiet;
}

bool FGForceTreeView::SelectUnit(const GameAnimForceData::Link& unit)
{
    if (unit.IsNull()) {
        m_selectingFromTree = false;
        SetCurrentQuietly(nullptr);
        return true;
    }
    QTreeWidgetItem* item = FindItem(unit);
    // The current item stays as it was when the unit is not listed.
    if (item == nullptr)
        return false;
    SetCurrentQuietly(item);
    scrollToItem(item);
    return true;
}

void FGForceTreeView::SyncSelection()
{
    const bool quiet = m_quiet;
    m_quiet = true;
    // The order is rebuilt from the map's own list, so it follows the order in which the map's
    // selection holds its units. Units the filter hides are passed over and stay selected on the
    // map.
    clearSelection();
    m_selectionOrder.clear();
    for (const auto& entry : GetToolSelections().GetSelectedForces()) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        if (force == nullptr || force->GetAnimForce() == nullptr)
            continue;
        if (QTreeWidgetItem* item = FindItem(force->GetAnimForce()->GetUnitLink())) {
            item->setSelected(true);
            m_selectionOrder.push_back(item);
        }
    }
    m_quiet = quiet;
}

void FGForceTreeView::OnTreeSelectionChanged()
{
    if (m_quiet)
        return;
    // Qt's list does not tell the order of selection, so it is compared with the remembered order:
    // kept items hold their places and new ones go to the end. From A, B a Ctrl click on C gives
    // A, B, C; a plain click on C gives only C and counts as an addition, not a removal.
    const QList<QTreeWidgetItem*> now = selectedItems();
    std::vector<QTreeWidgetItem*> removed;
    for (QTreeWidgetItem* item : m_selectionOrder)
        if (!now.contains(item))
            removed.push_back(item);
    std::vector<QTreeWidgetItem*> order;
    for (QTreeWidgetItem* item : m_selectionOrder)
        if (now.contains(item))
            order.push_back(item);
    bool added = false;
    for (QTreeWidgetItem* item : now)
        if (std::find(order.begin(), order.end(), item) == order.end()) {
            order.push_back(item);
            added = true;
        }
    m_selectionOrder = std::move(order);
    // Only a change that purely takes items away is handled as a deselection; a mixed change goes
    // on as a new selection.
    if (!added && !removed.empty()) {
        for (QTreeWidgetItem* item : removed)
            OnItemDeselected(item);
        return;
    }
    if (!added)
        return;
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if ((keys & (Qt::ControlModifier | Qt::ShiftModifier)) != 0)
        OnSelectionChangedInPlace();
    else
        OnSelectionChanged();
}

void FGForceTreeView::SelectFromTree(bool inPlace)
{
    ToolSelections& selections = GetToolSelections();
    // This is a copy, so the loop is not disturbed if the remembered order changes while units are
    // being selected.
    const std::vector<QTreeWidgetItem*> items = SelectedInOrder();
    const bool single = items.size() == 1;
    for (QTreeWidgetItem* item : items) {
        const ForceTreeEntry* entry = FindEntry(item);
        GameAnimForceObject* unit = entry != nullptr ? entry->unit.Resolve() : nullptr;
        if (unit == nullptr)
            continue;
        // Set before the map's selection is touched, so that whoever handles the change can
        // already read it.
        m_selectingFromTree = inPlace;
        // Only a lone item clears the map's selection first; with several, their units are added
        // to what is selected there.
        if (single)
            selections.ClearSelection(ToolSelectionKind::kAll);
        selections.Select(ToolSelectedForce(unit, ToolSelectionKind::kForce));
    }
}

void FGForceTreeView::OnSelectionChanged()
{
    SelectFromTree(false);
}

void FGForceTreeView::OnSelectionChangedInPlace()
{
    SelectFromTree(true);
}

void FGForceTreeView::OnItemDeselected(QTreeWidgetItem* item)
{
    const ForceTreeEntry* entry = FindEntry(item);
    if (GameAnimForceObject* unit = entry != nullptr ? entry->unit.Resolve() : nullptr)
        GetToolSelections().Deselect(ToolSelectedForce(unit, ToolSelectionKind::kForce));
    // OnTreeSelectionChanged has already dropped the item from the order, so this matters when the
    // method is called directly.
    m_selectionOrder.erase(std::remove(m_selectionOrder.begin(), m_selectionOrder.end(), item),
                           m_selectionOrder.end());
    if (m_selectionOrder.empty()) {
        SetCurrentQuietly(nullptr);
        return;
    }
    // The earliest selected of the remaining items becomes the current one, and the rest are
    // selected again in place.
    SetCurrentQuietly(m_selectionOrder.front());
    OnSelectionChangedInPlace();
}

void FGForceTreeView::OnItemActivated(QTreeWidgetItem* item)
{
    const ForceTreeEntry* entry = FindEntry(item);
    GameAnimForceObject* unit = entry != nullptr ? entry->unit.Resolve() : nullptr;
    if (unit == nullptr)
        return;
    // The selection made below counts as a plain one, not as an in-place change.
    m_selectingFromTree = false;
    if (!ToolView::GetViews().empty())
        ToolView::GetViews().front()->EnsureVisible(unit->GetDisplayLocation());
    Notify(kDataShownCode, nullptr);
    Notify(kShowForceCode, nullptr);
    // The notices may have changed the tree: the unit is looked up again.
    unit = entry != nullptr && FindEntry(item) == entry ? entry->unit.Resolve() : nullptr;
    if (unit == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    selections.ClearSelection(ToolSelectionKind::kAll);
    selections.Select(ToolSelectedForce(unit, ToolSelectionKind::kForce));
    ToolView::InvalidateAllViews();
    // Called after both the clearing and the selecting, so one call covers the finished change.
    selections.NotifyIfChanged();
}
