/*
 * Gathers the units with orders that can bombard and paints each as a symbol beside three lines of
 * text. Fill collects the rows under the map and state locks and passes them to FillWith, which
 * sorts them and rebuilds the widget's items so that a row number indexes both the items and
 * m_items. The delegate calls back into DrawItemContent, which resolves the unit again, so
 * activity and colour are current at each painting while names and group totals date from the last
 * fill.
 */
#include "shell/FGArtyListControl.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/ThreadResource.h"
#include "shell/FGForceSummaryDlgPane.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <mutex>

namespace
{
// The base class paints the background and the selection, then the list draws its content on top;
// the items themselves carry no text.
class FGArtyRowDelegate final : public QStyledItemDelegate
{
public:
    explicit FGArtyRowDelegate(FGArtyListControl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // DrawItemContent changes the font, pen and brush of a painter the view goes on using, so
        // its state is put back afterwards.
        painter->save();
        m_list->DrawItemContent(*painter, option.rect, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The third text line starts 12 pixels past the symbol's column, so the 14 added here
        // leave 2 pixels free at its right.
        return QSize(FGArtyListControl::kIconWidth + m_list->GetTextSize().width() + 14,
                     std::max(FGArtyListControl::kIconHeight, m_list->GetTextSize().height()));
    }

private:
    FGArtyListControl* m_list;
};

// Collects the units of a group.
class FGArtyGroupMembers final : public ForceGroupProcessFunction
{
public:
    // The pointers gathered here are used only within Fill, while its locks are held.
    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t) override
    {
        members.push_back(&force);
        return false;
    }
    std::vector<ScenRealForce*> members;
};

// Sample texts that set the width kept for the rows; a longer name or activity does not widen
// them.
constexpr const char* kArtyLongestActivity = "Constructing Bridge";
constexpr const char* kArtyLongestName = "3rd Heavy Field Battery";
constexpr const char* kArtyLongestLine = "Out of Ammo - single shot";
} // namespace

FGArtyListControl::FGArtyListControl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view may then measure one row and use its size for the rest, which holds because
    // sizeHint ignores the index.
    setUniformItemSizes(true);
    setItemDelegate(new FGArtyRowDelegate(this));
    const QFontMetrics metrics(font());
    QSize first = metrics.size(Qt::TextSingleLine, QString::fromLatin1(kArtyLongestActivity));
    // The name is measured in the plain font but drawn bold; the 8 extra pixels are the room it
    // has to grow.
    first.setWidth(std::max(first.width(), metrics.horizontalAdvance(QString::fromLatin1(kArtyLongestName)) + 8));
    const QSize second = metrics.size(Qt::TextSingleLine, QString::fromLatin1(kArtyLongestLine));
    // Three lines and 2 spare pixels: a line height of 15 gives 47, which then outweighs the
    // symbol's 33 in sizeHint. The 10 matches the indent of the last line.
    m_textSize = QSize(std::max(first.width(), second.width() + 10), 3 * first.height() + 2);
    // Wide enough for the rows' texts beside the symbol.
    setMinimumWidth(kIconWidth + m_textSize.width() + 24 + verticalScrollBar()->sizeHint().width());
}

bool FGArtyListControl::ListsBefore(const FGArtyItem& a, const FGArtyItem& b)
{
    if (a.size != b.size)
        return a.size < b.size;
    if (a.groupUnits > 0 && b.groupUnits > 0 && a.groupBombard != b.groupBombard)
        return a.groupBombard < b.groupBombard;
    return a.unit.objectID < b.unit.objectID;
}

// A null document gives an empty list. The rows are complete copies by the time FillWith touches
// the widget, so both locks are released before that.
void FGArtyListControl::Fill(GameDocument* document)
{
    std::vector<FGArtyItem> rows;
    if (document != nullptr) {
        // The map lock comes before the state lock. Code that takes both has to keep this order,
        // or two threads can each wait for the other.
        std::lock_guard<ThreadResource> map(GetGameAnimManager().GetLock());
        std::unique_lock<std::mutex> state;
        // Without an event thread the state lock stays empty and the tasks are read under the map
        // lock alone.
        if (GameEventThread* thread = document->GetEventThread())
            state = std::unique_lock<std::mutex>(thread->GetStateLock());
        for (const auto& task : document->GetGamePlan().GetTasks()) {
            ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
            const auto* unit = force != nullptr ? dynamic_cast<GameAnimForceObject*>(force->GetAnimForce()) : nullptr;
            const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
            // A task is passed over if it has no force, or if its force has no map object, no
            // establishment or no enabled bombard capability.
            if (unit == nullptr || estab == nullptr || !estab->GetCapability(kEstabTaskBombard).IsEnabled())
                continue;
            FGArtyItem row;
            row.unit = unit->GetUnitLink();
            // A unit with several orders is one row.
            if (std::any_of(rows.begin(), rows.end(), [&row](const FGArtyItem& r) { return r.unit == row.unit; }))
                continue;
            row.size = estab->GetSize();
            row.name = force->GetName();
            // A group without a head counts as no group and leaves the three totals at 0.
            if (const ScenForceGroup* group = unit->GetData().GetTaskGroup(); group != nullptr && group->GetHead()) {
                FGArtyGroupMembers members;
                ProcessForceGroup(*group, members);
                // Counts the members whether or not they have a map object, while the sums below
                // need one: with four members and three map objects, groupUnits is 4 but the guns
                // are those of three.
                row.groupUnits = static_cast<std::int32_t>(members.members.size());
                for (const ScenRealForce* member : members.members) {
                    const auto* object = dynamic_cast<const GameAnimForceObject*>(member->GetAnimForce());
                    if (object == nullptr)
                        continue;
                    row.groupGuns += object->GetData().GetHeavyWeaponCount();
                    // The arguments match those in FGArtyTab::ShowUnitDetails, so a group's total
                    // and a unit's own value are in the same measure. Change them together.
                    row.groupBombard += object->GetData().GetScaledFirepower(2, 1, 0);
                }
            }
            rows.push_back(row);
        }
    }
    FillWith(std::move(rows));
}

// Rebuilding drops the selection, so a caller that wants to keep it saves the link first and
// selects the unit again afterwards.
void FGArtyListControl::FillWith(std::vector<FGArtyItem> rows)
{
    std::sort(rows.begin(), rows.end(), &ListsBefore);
    clear();
    m_items = std::move(rows);
    for (FGArtyItem& row : m_items) {
        // Converted once here, because the row's painting needs the text each time.
        row.nameText = QString::fromStdString(row.name);
        // Given the list as its parent, the item appends itself and belongs to the list, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(QString(), this);
        item->setToolTip(row.nameText);
    }
}

// The pointer leads into m_items and holds only until the next fill.
const FGArtyItem* FGArtyListControl::GetSelectedItem() const
{
    const int row = currentRow();
    // A row can stay current after its selection is cleared, so being current is not enough.
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || !item(row)->isSelected())
        return nullptr;
    return &m_items[static_cast<std::size_t>(row)];
}

// Gives a null link when nothing is selected, which callers test with IsNull.
GameAnimForceData::Link FGArtyListControl::GetSelectedUnit() const
{
    const FGArtyItem* row = GetSelectedItem();
    return row != nullptr ? row->unit : GameAnimForceData::Link{};
}

bool FGArtyListControl::Contains(const GameAnimForceData::Link& unit) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&unit](const FGArtyItem& row) { return row.unit == unit; });
}

void FGArtyListControl::SelectUnit(const GameAnimForceData::Link& unit)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].unit == unit) {
            // Under single selection this also selects the row. It does not send itemClicked, so
            // the tab's click handler does not run.
            setCurrentRow(static_cast<int>(i));
            return;
        }
}

QString FGArtyListControl::FirstLine(const GameAnimForceData& data)
{
    if (data.GetBombardTarget() != 0)
        return QStringLiteral("Bombarding");
    return QString::fromLatin1(data.GetActivityText());
}

QString FGArtyListControl::SecondLine(const GameAnimForceData& data)
{
    // A bombard target other than 0 also serves as the key to the fire status text; FirstLine
    // tests the same value, so the two lines change over together.
    if (data.GetBombardTarget() != 0)
        return QString::fromLatin1(FGForceSummaryDlgPane::GetFireStatusText(data.GetBombardTarget()));
    return QString::fromLatin1(data.GetPostureText());
}

void FGArtyListControl::DrawItemContent(QPainter& painter, const QRect& rect, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    QString first;
    QString second;
    QColor fill(90, 120, 170);
    {
        // Held only while the texts and the colour are copied out, so the drawing below does not
        // keep the map locked.
        std::lock_guard<ThreadResource> map(GetGameAnimManager().GetLock());
        const GameAnimForceObject* unit = m_items[static_cast<std::size_t>(index)].unit.Resolve();
        if (unit == nullptr)
            return;
        const GameAnimForceData& data = unit->GetData();
        first = FirstLine(data);
        second = SecondLine(data);
        const FPColor colour = data.GetPrimaryColour();
        fill = QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
    }
    // The unit's name heads the row: the symbols alone do not tell one
    // battery from another.
    const int line = painter.fontMetrics().height();
    const QString& name = m_items[static_cast<std::size_t>(index)].nameText;
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::Text));
    // The three lines start 1, 1 + line and 1 + 2 * line below the row's top: with a line height
    // of 15, at 1, 16 and 31.
    painter.drawText(QRect(rect.left() + kIconWidth + 2, rect.top() + 1, m_textSize.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    bold.setBold(false);
    painter.setFont(bold);
    painter.drawText(QRect(rect.left() + kIconWidth + 2, rect.top() + 1 + line, m_textSize.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, first);
    // Set 10 pixels further in than the two lines above, which the constructor allowed for in the
    // text width.
    painter.drawText(QRect(rect.left() + kIconWidth + 12, rect.top() + 1 + 2 * line, m_textSize.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, second);
    // The unit's symbol: a framed box in its side's colour with the dot of
    // a gun.
    const QRect icon(rect.left() + 3, rect.top() + 4, kIconWidth - 8, kIconHeight - 12);
    // The box is 36 - 8 = 28 by 33 - 12 = 21 pixels and stays at the top when the text makes the
    // row taller.
    painter.fillRect(icon, fill);
    painter.setPen(Qt::black);
    painter.drawRect(icon);
    painter.setBrush(Qt::black);
    painter.drawEllipse(icon.center(), 2, 2);
}

void FGArtyListControl::paintEvent(QPaintEvent* event)
{
    // A scroll area's paint events are meant for its viewport, so the hint below is painted there,
    // after the base class has drawn the empty view.
    QListWidget::paintEvent(event);
    if (count() != 0)
        return;
    // An empty list says what would fill it.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(6, 6, -6, -6), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("No unit with an order can bombard.\nGive an artillery unit an order to list it here."));
}
