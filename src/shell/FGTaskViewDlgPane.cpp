/*
 * Shows the settings of one simulated task in labels, locked check boxes and a facing dial. The
 * constructor notes the selected waypoint's route, and CreateControls may replace it with the
 * dialog's remembered one before it starts watching it. From then on UpdatePane decides whether to
 * keep the route, take the offered one or show none, and ends in Fill or ClearPane. Both find the
 * controls by id, so CreateControls must have run first.
 */
#include "shell/FGTaskViewDlgPane.h"

#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "estab/EstabForce.h"
#include "mapview/GameTimeText.h"
#include "shell/FGAngleControl.h"
#include "shell/FGFormationButtonControl.h"
#include "shell/FGLockableCheckBox.h"
#include "shell/FGTaskEditDlgPane.h"
#include "shell/FGTaskViewDialog.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

#include <QLabel>

namespace
{
QRect ViewPaneRect(int x, int y, int w, int h)
{
    // Scales layout units to pixels, by 3/2 across and 13/8 down, in whole numbers rounded down.
    // The rectangle 46, 18, 60, 12 becomes 69, 29, 90, 19.
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

// The texts of the column, with their labels and rows.
struct ViewPaneRow
{
    int id;
    const char* label;
    int row;
};
// CreateControls makes a caption and a value label for each entry, and ClearPane empties the value
// labels. Fill names the same ids one by one, so a changed id must be changed there too.
constexpr ViewPaneRow kViewPaneRows[] = {
    {1593, "Formation:", 18}, {1591, "Start:", 29},   {1592, "End:", 40},      {1587, "Duration:", 51},
    {1594, "Aggr:", 63},      {1607, "Route:", 74},   {1595, "Rate:", 85},     {1602, "ROF:", 96},
    {1603, "Losses:", 107},   {1675, "Ammo:", 118},   {1673, "Basics:", 130},  {1674, "Fuel:", 141},
    {1676, "Rest:", 152},
};
// Paired by position with kFlagBoxes in CreateControls, so both must keep the same order.
constexpr const char* kViewPaneBoxTexts[] = {"Ambush", "Attack",           "Avoid",         "Stragglers",     "Offset",
                                             "Arty support", "Avoid friendlies", "Seize bridges", "Retake position"};
// In this and the next three tables the setting's value is the index, so the order of the names
// matters.
constexpr const char* kViewPaneRouteNames[] = {"Quickest", "Covered", "Avoidance", "Safest", "Shortest", "Unspecified"};
constexpr const char* kViewPaneMoveRateNames[] = {"Max", "Normal"};
constexpr const char* kViewPaneRateOfFireNames[] = {"Slow", "Normal", "Rapid"};
constexpr const char* kViewPaneRestNames[] = {"No Rest", "Min Rest", "Normal Rest", "Max Rest"};

template <std::size_t N> const char* ViewPaneName(const char* const (&names)[N], std::int32_t index)
{
    // A value outside the table gives an empty text: with the three rates of fire, 0 gives "Slow"
    // and 3 gives nothing.
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "";
}
} // namespace

// Only notes the route and does not watch it yet, as the labels that ClearPane would need do not
// exist. A route that belongs to an order is passed over.
FGTaskViewDlgPane::FGTaskViewDlgPane(QWidget* parent) : FGTaskPane(parent)
{
    setObjectName(QStringLiteral("taskViewPane"));
    const auto& waypoints = GetToolSelections().GetSelectedWayPoints();
    if (!waypoints.empty())
        if (const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(waypoints.front().get()))
            if (const GameAnimWayPoint* waypoint = selected->GetWayPoint())
                if (waypoint->GetRoute() != nullptr && !waypoint->GetRoute()->HasGameTask())
                    m_shown = m_offered = const_cast<GameAnimTask*>(waypoint->GetRoute());
}

FGTaskViewDlgPane::~FGTaskViewDlgPane()
{
    // This clears m_attached, so the Detach in the base destructor does nothing more.
    Detach();
}




void FGTaskViewDlgPane::CreateControls(int x, int y, FGTaskViewDialog* dialog)
{
    m_dialog = dialog;
    move(x, y);
    // An unfinished remembered route takes precedence over the one from the selection.
    if (dialog != nullptr && dialog->GetRememberedTask() != nullptr && !dialog->GetRememberedTask()->IsFinished())
        m_shown = dialog->GetRememberedTask();
    const auto text = [this](int id, QRect rect) {
        auto* label = new QLabel(this);
        // The name carries the control id, as with the check boxes and the dial.
        label->setObjectName(QStringLiteral("control%1").arg(id));
        label->setGeometry(rect);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    };
    text(kTypeId, ViewPaneRect(0, 0, 131, 16));
    for (const ViewPaneRow& row : kViewPaneRows) {
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setGeometry(ViewPaneRect(2, row.row + 1, 44, 10));
        text(row.id, ViewPaneRect(46, row.row, 60, 12));
    }
    // Boxes stand 11 units apart from 65 down, so the ninth is at 153.
    for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
        auto* check = new FGLockableCheckBox(QString::fromLatin1(kViewPaneBoxTexts[i]), this);
        check->setObjectName(QStringLiteral("control%1").arg(kFlagBoxes[i].first));
        check->setGeometry(ViewPaneRect(110, 65 + 11 * static_cast<int>(i), 80, 10));
        check->setFocusPolicy(Qt::NoFocus);
        check->SetLocked(true);
    }
    (new QLabel(QStringLiteral("Frontage:"), this))->setGeometry(ViewPaneRect(0, 169, 40, 10));
    text(1599, ViewPaneRect(42, 168, 40, 12));
    (new QLabel(QStringLiteral("Depth:"), this))->setGeometry(ViewPaneRect(0, 183, 40, 10));
    text(1601, ViewPaneRect(42, 182, 40, 12));
    (new QLabel(QStringLiteral("Facing:"), this))->setGeometry(ViewPaneRect(95, 166, 30, 8));
    m_facing = new FGAngleControl(this);
    m_facing->setObjectName(QStringLiteral("control%1").arg(kFacingId));
    m_facing->move(ViewPaneRect(95, 174, 25, 21).topLeft());
    // Read-only: the dial shows the facing and takes no drag.
    m_facing->setEnabled(false);
    // Lies in the same corner as the dial; Fill shows one of the two and hides the other.
    QLabel* automatic = text(kAutoFacingId, ViewPaneRect(94, 184, 25, 12));
    automatic->setText(QStringLiteral("Auto"));
    resize(ViewPaneRect(0, 0, 190, 200).size());
    // Watching starts only now that all controls exist, because a route's end makes Update call
    // ClearPane at once.
    if (m_shown != nullptr) {
        GameAnimTask* shown = m_shown;
        m_shown = nullptr;
        Attach(shown);
    }
}

QString FGTaskViewDlgPane::GetText(int id) const
{
    // An id without a label gives an empty string.
    const QLabel* label = Get<QLabel>(id);
    return label != nullptr ? label->text() : QString();
}

const char* FGTaskViewDlgPane::BandLabel(bool supply, CPodFloat value)
{
    // The same value can fall in different bands: 0.5 is 50 percent, "Minimum" for a supply and
    // "Normal" otherwise; 1.0 is "Normal" for a supply and "Max" otherwise. Supplies below 28 or
    // above 273 percent, and other values outside 0 to 100, give an empty text.
    const int percent = (value * CPodFloat(100)).ToInt();
    if (supply)
        return percent >= 128 && percent <= 273 ? "Max"
               : percent >= 73 && percent <= 127 ? "Normal"
               : percent >= 28 && percent <= 72  ? "Minimum"
                                                 : "";
    return percent >= 71 && percent <= 100 ? "Max"
           : percent >= 31 && percent <= 70 ? "Normal"
           : percent >= 0 && percent <= 30  ? "Minimum"
                                            : "";
}

// Returns true if a task is shown and false if the pane was cleared. An offered route is taken
// only while the dialog is loading; at other times a refresh keeps the present one until it
// finishes.
bool FGTaskViewDlgPane::UpdatePane()
{
    if (m_shown == nullptr && m_offered == nullptr) {
        ClearPane();
        return false;
    }
    const bool remembered = m_dialog != nullptr && m_dialog->GetRememberedTask() != nullptr;
    const bool loading = m_dialog != nullptr && m_dialog->IsLoadingObject();
    bool taken = false;
    // While the dialog remembers a route, the choice made in CreateControls stands and no offer is
    // taken.
    if (!remembered) {
        // While loading, a route other than the offered one is dropped even if unfinished, to make
        // way for the offer.
        if (m_shown != nullptr && (m_shown->IsFinished() || (loading && m_shown != m_offered))) {
            Detach();
            m_shown = nullptr;
        }
        if (loading && m_offered != nullptr && !m_offered->IsFinished() && m_offered != m_shown) {
            Attach(m_offered);
            taken = true;
        }
    }
    if (m_shown != nullptr && (!m_shown->IsFinished() || taken) && !m_shown->HasGameTask()) {
        // Covers a route that was noted but is not yet watched.
        if (!m_attached)
            Attach(m_shown);
        Fill();
        return true;
    }
    // The refused offer is forgotten, so a later call does not try it again.
    m_offered = nullptr;
    ClearPane();
    return false;
}

// Needs m_shown to be set, which UpdatePane checks before the call.
void FGTaskViewDlgPane::Fill()
{
    const GameAnimTaskSettings& d = m_shown->GetData().GetSettings();
    const auto set = [this](int id, const std::string& value) { Get<QLabel>(id)->setText(QString::fromStdString(value)); };
    set(kTypeId, std::string(GetTaskTypeName(d.taskType)) + " task");
    set(1593, FGFormationButtonControl::GetFormationName(d.formationType));
    set(1591, GameTimeText::Format(d.startAt));
    set(1592, GameTimeText::Format(d.end));
    // The end minute counts as part of the task: from minute 600 to minute 659 is 60 minutes. The
    // result is used only if both times are set and it is not negative; otherwise the duration
    // stays blank.
    const std::int64_t minutes = std::int64_t{d.end.GetMinutes()} + 1 - d.start.GetMinutes();
    set(1587, d.end.IsSet() && d.start.IsSet() && minutes >= 0
                  ? FGTaskEditDlgPane::DurationText(FPDuration(static_cast<int>(minutes)))
                  : std::string());
    set(1594, BandLabel(false, d.aggression));
    set(1603, BandLabel(false, d.losses));
    set(1607, ViewPaneName(kViewPaneRouteNames, d.routeType));
    set(1595, ViewPaneName(kViewPaneMoveRateNames, d.moveRate));
    set(1602, ViewPaneName(kViewPaneRateOfFireNames, d.rateOfFire));
    set(1675, BandLabel(true, d.ammunition));
    set(1673, BandLabel(true, d.basics));
    set(1674, BandLabel(true, d.fuel));
    set(1676, ViewPaneName(kViewPaneRestNames, d.restSetting));
    for (const auto& [id, flag] : kFlagBoxes) {
        auto* check = Get<FGLockableCheckBox>(id);
        // Flags are numbered from 1 and stored from 0, so flag 1 is read at index 0.
        check->setChecked(d.optionFlags[static_cast<std::size_t>(flag - 1)]);
        check->SetLocked(true);
    }
    set(1599, d.frontage == 0 ? std::string("Auto") : std::to_string(d.frontage));
    set(1601, d.depth == 0 ? std::string("Auto") : std::to_string(d.depth));
    Get<QLabel>(kAutoFacingId)->setVisible(d.facingAuto);
    m_facing->setVisible(!d.facingAuto);
    // With automatic facing the hidden dial keeps its last angle, which is set anew before it
    // counts again.
    if (!d.facingAuto)
        m_facing->SetAngle(d.facing.ToDouble());
}

// Also called from the base's Update when the shown route goes, so it reads nothing from m_shown.
void FGTaskViewDlgPane::ClearPane()
{
    Get<QLabel>(kTypeId)->setText(QStringLiteral("No task"));
    for (const ViewPaneRow& row : kViewPaneRows)
        Get<QLabel>(row.id)->clear();
    for (const auto& [id, flag] : kFlagBoxes) {
        auto* check = Get<FGLockableCheckBox>(id);
        check->setChecked(false);
        check->SetLocked(true);
    }
    Get<QLabel>(1599)->setText(QStringLiteral("Auto"));
    Get<QLabel>(1601)->setText(QStringLiteral("Auto"));
    // Without a task the facing reads as automatic, like frontage and depth.
    Get<QLabel>(kAutoFacingId)->show();
    m_facing->hide();
}
