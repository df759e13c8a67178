/*
 * Lays out the map-tool and path buttons and keeps them in step with the tool in use. A press
 * selects a tool through the shared tool functions; the change comes back through Update, which
 * sets the checked states from the active tool's id. Selection changes enable or disable the unit
 * row, and a found path sets the time shown. The methods use the button pointers directly, so
 * Create must run before Clear, PressPathButton or Update. Detach ends the hearing early; the
 * destructor ends it in any case.
 */
#include "shell/FGToolsTab.h"

#include "app/ScenarioDocument.h"
#include "shell/FGCancelToolButtons.h"
#include "shell/FGToolButtons.h"
#include "tools/ToolPath.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include <QLabel>

namespace
{
// The table and m_paths share one index, and that index also fixes the row: 0 to 2, 3 to 5, and 6
// onwards. The route kind and movement go unchanged to SelectPathTool.
struct PathButton
{
    std::int32_t id;
    const char* label;
    const char* tip;
    std::int32_t routeKind;
    std::int32_t movement;
};

// Row 1 for motorised movement, row 2 on foot, row 3 as the selected unit moves.
constexpr std::array<PathButton, FGToolsTab::kPathButtons> kPathButtonsTable = {{
    {32776, " Q", "Quickest Path", 0, 5},
    {32777, " S", "Shortest Path", 2, 5},
    {32778, " C", "Covered Path", 1, 5},
    {32779, " Q", "Quickest Path", 0, 1},
    {32780, " S", "Shortest Path", 2, 1},
    {32781, " C", "Covered Path", 1, 1},
    {32782, " Q", "Quickest Path", 3, 1},
    {32783, " S", "Shortest Path", 5, 1},
    {32784, " C", "Covered Path", 4, 1},
    {32785, " A", "Avoidance Path", 6, 1},
    {32786, " SF", "Safest Path", 7, 1},
}};

// Exactly one force is selected, as a unit (kind 4) or among added ones (17).
bool ToolsTabOneForceSelected()
{
    const ToolSelections& selections = GetToolSelections();
    return (selections.HasSelection(ToolSelectionKind::kForce) ||
            selections.HasSelection(ToolSelectionKind::kForceAdded)) &&
           selections.GetSelectedForces().size() == 1;
}

QLabel* ToolsTabLabel(QWidget* parent, const QString& text, const QRect& place, std::int32_t id = -1)
{
    auto* label = new QLabel(text, parent);
    if (id != -1)
        label->setObjectName(QStringLiteral("control%1").arg(id));
    QFont small = label->font();
    small.setPixelSize(10);
    label->setFont(small);
    label->setGeometry(place);
    return label;
}
} // namespace

// Four buttons share 90 pixels, and the integer division spreads the remainder: the heights are
// 22, 23, 22 and 23. With the gaps of 2 the tops fall at 0, 24, 49 and 73.
QRect GetButtonColumnRect(int index)
{
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += (90 * (i + 1)) / 4 - (90 * i) / 4 + 2;
    const int height = (90 * (index + 1)) / 4 - (90 * index) / 4;
    return QRect(151, top, 74, height);
}

FGToolsTab::FGToolsTab()
{
    setObjectName(QStringLiteral("toolsTab"));
}

FGToolsTab::~FGToolsTab()
{
    StopObserving();
}

void FGToolsTab::Create(QPoint point, QWidget* parent)
{
    setParent(parent);
    setGeometry(QRect(QPoint(point.x() - 4, point.y()), QSize(kWidth, kHeight)));
    const auto toolButton = [this](int row, std::int32_t tool, const char* label, std::int32_t id) {
        auto* button = new FGToolButtons(this, tool, QString::fromLatin1(label), QString());
        button->setObjectName(QStringLiteral("control%1").arg(id));
        button->setGeometry(GetButtonColumnRect(row).translated(4, 0));
        connect(button, &QAbstractButton::clicked, this, [tool] { SelectTool(tool); });
        return button;
    };
    m_lineOfSight = toolButton(0, ToolId::kLOS, "LOS", 1488);
    m_area = toolButton(1, ToolId::kLOSArea, "LOS Area", 32787);
    m_threats = toolButton(2, ToolId::kUnitToUnitLOS, "Threats", 1490);
    m_cancel = new FGCancelToolButtons(this);
    m_cancel->setGeometry(GetButtonColumnRect(3).translated(4, 0));
    // Clear is called here as well as on the change to the arrow, so the tab empties even if no
    // tool change is reported.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        SelectTool(ToolId::kArrow);
        Clear();
    });
    // The rows' labels beside their buttons, the path time over them.
    const int rowTops[3] = {m_area->y(), m_threats->y(), m_cancel->y()};
    ToolsTabLabel(this, QStringLiteral("Path time"), QRect(2, 4, 60, 14));
    m_pathTime = ToolsTabLabel(this, QString::fromLatin1("00:00:00"), QRect(64, 4, 70, 14), kPathTimeId);
    m_pathTime->setToolTip(QStringLiteral("Travel time of the last path"));
    ToolsTabLabel(this, QStringLiteral("Mot"), QRect(1, rowTops[0] + 3, 19, 14), 2434)
        ->setToolTip(QStringLiteral("Paths for motorised movement"));
    ToolsTabLabel(this, QStringLiteral("Ft"), QRect(1, rowTops[1] + 3, 19, 14), 6696)
        ->setToolTip(QStringLiteral("Paths on foot"));
    ToolsTabLabel(this, QStringLiteral("Unit"), QRect(1, rowTops[2] + 3, 19, 14), 6697)
        ->setToolTip(QStringLiteral("Paths as the one selected unit moves"));
    const int height = m_cancel->height();
    for (int i = 0; i < kPathButtons; ++i) {
        const PathButton& entry = kPathButtonsTable[static_cast<std::size_t>(i)];
        const int row = i < 3 ? 0 : i < kUnitRowFirst ? 1 : 2;
        const int first = row == 0 ? 0 : row == 1 ? 3 : kUnitRowFirst;
        const int column = i - first;
        // The first column is 22 wide and the others 24, each with a gap of 1. Button 8 is column
        // 2 of the unit row, so its left edge is 20 + 22 + 1 + 25 = 68; the fifth column ends at
        // 142, short of the tool buttons at 155.
        const int left = column == 0 ? 20 : 20 + 22 + 1 + (column - 1) * 25;
        auto* button = new FGToolButtons(this, ToolId::kPath, QString::fromLatin1(entry.label),
                                         QString::fromLatin1(entry.tip));
        button->setObjectName(QStringLiteral("control%1").arg(entry.id));
        button->setGeometry(left, rowTops[row], column == 0 ? 22 : 24, height);
        connect(button, &QAbstractButton::clicked, this, [this, i] { PressPathButton(i); });
        if (row == 2)
            button->setEnabled(false);
        m_paths[static_cast<std::size_t>(i)] = button;
    }
    // Hearing starts only after all buttons are made, because Update uses them without a null
    // check. With no current document the tab hears just the tools and the selection.
    GetToolSubject().Attach(this);
    GetToolSelections().Attach(this);
    if (ScenarioDocument* document = ScenarioDocument::GetCurrent())
        document->Attach(this);
    m_attached = true;
    ShowPathTime(FPDuration());
    UpdateUnitRow();
    // In Qt setParent hides the widget, and a child added to a visible parent stays hidden until
    // it is shown.
    show();
}

// The flag makes a second call do nothing.
void FGToolsTab::Detach()
{
    if (m_attached)
        StopObserving();
    m_attached = false;
}

// setChecked does not emit clicked, so releasing the buttons here selects no tool and cannot loop
// back.
void FGToolsTab::Clear()
{
    for (FGToolButtons* button : {m_lineOfSight, m_area, m_threats})
        button->setChecked(false);
    for (FGToolButtons* button : m_paths)
        button->setChecked(false);
    ShowPathTime(FPDuration());
}

void FGToolsTab::ShowPathTime(FPDuration duration)
{
    m_pathDuration = duration;
    if (m_pathTime != nullptr)
        m_pathTime->setText(QString::fromStdString(duration.GetClockText()));
}

void FGToolsTab::UpdateUnitRow()
{
    const bool one = ToolsTabOneForceSelected();
    for (int i = kUnitRowFirst; i < kPathButtons; ++i)
        m_paths[static_cast<std::size_t>(i)]->setEnabled(one);
}

void FGToolsTab::PressPathButton(int index)
{
    if (index < 0 || index >= kPathButtons)
        return;
    // The selection is read afresh, so the row's state is right even if no change was heard.
    UpdateUnitRow();
    const PathButton& entry = kPathButtonsTable[static_cast<std::size_t>(index)];
    // The unit's row needs the one unit whose movement it plans with.
    if (index >= kUnitRowFirst && !ToolsTabOneForceSelected()) {
        // The click has already checked the button, so a refused press must release it again.
        m_paths[static_cast<std::size_t>(index)]->setChecked(false);
        return;
    }
    // The choice is marked before the tool is selected. All path buttons carry the same tool
    // index, so Update cannot tell which one was pressed and leaves them alone while the path tool
    // is active. Index 4, for example, is the shortest path on foot and passes kind 2 with
    // movement 1.
    for (int i = 0; i < kPathButtons; ++i)
        m_paths[static_cast<std::size_t>(i)]->setChecked(i == index);
    SelectPathTool(entry.routeKind, entry.movement);
}

void FGToolsTab::Update(std::int32_t code, void*)
{
    switch (code) {
    case ToolSelections::kChangedCode:
        UpdateUnitRow();
        break;
    case ToolState::kToolChangedCode: {
        const std::int32_t id = GetActiveToolId();
        // When the path tool becomes active none of these three matches, so a press on a path
        // button releases them.
        for (FGToolButtons* button : {m_lineOfSight, m_area, m_threats})
            button->setChecked(button->GetIndex() == id);
        // The arrow also resets the path time, while a change to another tool releases the path
        // buttons and keeps the time.
        if (id == ToolId::kArrow)
            Clear();
        else if (id != ToolId::kPath)
            for (FGToolButtons* button : m_paths)
                button->setChecked(false);
        break;
    }
    case ToolPath::kPathFoundCode:
        ShowPathTime(ToolPath::GetLastPathDuration());
        break;
    default:
        break;
    }
}
