/*
 * Builds the controls for editing one order and carries each edit back to the plan. UpdatePane
 * picks the order, and Fill copies it into the animated task's settings and from there into the
 * controls. The handlers go the other way: they change the settings, then call ApplyDisplayData,
 * which writes them to the order. CreateControls must run before UpdatePane, since both showing
 * and clearing look the controls up. The timing controls limit one another in OnTimingChanged; the
 * frontage and depth controls step through values worked out from the formation and the number of
 * men.
 */
#include "shell/FGTaskEditDlgPane.h"

#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"
#include "shell/FGAngleControl.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGFormationButtonControl.h"
#include "shell/FGLockableCheckBox.h"
#include "shell/FGTaskDateTimeControl.h"
#include "shell/FGTaskDurationControl.h"
#include "shell/FGTaskEditDialog.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelections.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
// Dialog units of the pane's layout to pixels: wide enough for the
// buttons' texts in the pane's small font.
QRect EditPaneRect(int x, int y, int w, int h)
{
    // Each value is rounded down on its own: (41, 45, 78, 11) becomes (82, 78, 156, 19).
    return QRect(x * 2, y * 7 / 4, w * 2, h * 7 / 4);
}

// The width a choice button needs to show its whole text in its font: the
// text, the bevel the style draws on each side and a pixel clear of it.
int EditPaneButtonWidth(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const int bevel = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    // A text 40 pixels wide with a bevel of 1 needs 40 + 2 * 2 = 44 pixels.
    return button.fontMetrics().horizontalAdvance(button.text()) + 2 * (bevel + 1);
}

// The formation types of the ten buttons, left to right.
constexpr std::array<std::int32_t, 10> kEditPaneFormations = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11};

// A choice among buttons: each button's id, in the order of the values it
// writes (value = index).
struct EditPaneChoice
{
    const char* letters;
    // Sized for the longest choice, the route. Shorter choices leave the rest of both arrays zero,
    // so loops must stop at count.
    std::array<int, 6> ids;
    std::array<const char*, 6> labels;
    int count;
    // The top of the choice's row in dialog units, to be put through EditPaneRect.
    int row;
};

// These numbers index kEditPaneChoices and the button lists in CreateControls, so they must match
// the table's order. kRest has to stay last, as the loops run up to it, and kAggression to kFuel
// must stay together, as their rows share one column width.
constexpr int kMoveRate = 0;
constexpr int kRoute = 1;
constexpr int kAggression = 2;
constexpr int kRateOfFire = 3;
constexpr int kLosses = 4;
constexpr int kAmmunition = 5;
constexpr int kBasics = 6;
constexpr int kFuel = 7;
constexpr int kRest = 8;

// Value order of each choice (the index a button writes); the labels are
// what the buttons read after their group's letters.
const EditPaneChoice kEditPaneChoices[] = {
    {"M", {1150, 1149}, {"Max", "Normal"}, 2, 85},
    {"R", {1157, 1159, 1158, 1161, 1160, 1155}, {"Quickest", "Covered", "Avoidance", "Safest", "Shortest", "Unspecified"}, 6, 94},
    {"A", {1185, 1186, 1182}, {"Max", "Norm", "Min"}, 3, 121},
    {"F", {1166, 1168, 1170}, {"Min", "Norm", "Max"}, 3, 130},
    {"L", {1175, 1176, 1172}, {"Max", "Norm", "Min"}, 3, 139},
    {"AM", {2478, 2476, 2474}, {"Max", "Norm", "Min"}, 3, 151},
    {"B", {2483, 2481, 2479}, {"Max", "Norm", "Min"}, 3, 160},
    {"FL", {2488, 2486, 2484}, {"Max", "Norm", "Min"}, 3, 169},
    {"RAN", {2547, 2548, 2549, 2550}, {"None", "Min", "Norm", "Max"}, 4, 265},
};

// Tasks of these types are timed by a duration instead of an H-hour and show no frontage, depth or
// facing.
bool EditPaneIsFireType(std::int32_t type)
{
    return type == TaskType::kFire || type == TaskType::kBombard;
}

// The lock lasts as long as the caller keeps the returned object. Without a document or an event
// thread it is empty and the caller goes on without one. A std::mutex cannot be taken twice by the
// same thread, so code holding this lock must not call Now or ApplyDisplayData, which take it
// themselves.
std::unique_lock<std::mutex> EditPaneLockState(GameDocument* document)
{
    if (document != nullptr)
        if (GameEventThread* thread = document->GetEventThread())
            return std::unique_lock<std::mutex>(thread->GetStateLock());
    return {};
}

FPDateTime EditPaneLater(FPDateTime a, FPDateTime b)
{
    return a < b ? b : a;
}
FPDateTime EditPaneEarlier(FPDateTime a, FPDateTime b)
{
    return a < b ? a : b;
}
} // namespace

// Takes its first order from the first selected waypoint and its unit from the first selected
// force; either may be missing. There are no controls yet, so the order is only noted here and
// CreateControls attaches it at its end.
FGTaskEditDlgPane::FGTaskEditDlgPane(GameDocument* document, QWidget* parent)
    : FGTaskPane(parent), m_document(document)
{
    setObjectName(QStringLiteral("taskEditPane"));
    ToolSelections& selections = GetToolSelections();
    if (!selections.GetSelectedWayPoints().empty())
        if (const auto* selected =
                dynamic_cast<const ToolSelectedWayPoint*>(selections.GetSelectedWayPoints().front().get()))
            if (const GameAnimWayPoint* waypoint = selected->GetWayPoint())
                if (waypoint->GetRoute() != nullptr && waypoint->GetRoute()->HasGameTask())
                    m_shown = m_offered = const_cast<GameAnimTask*>(waypoint->GetRoute());
    const auto& units = selections.GetSelectedForces();
    m_selectedUnitCount = static_cast<std::int32_t>(units.size());
    if (!units.empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(units.front().get()))
            if (const GameAnimForceObject* object = force->GetAnimForce())
                if (const ScenBaseForce* unit = object->GetForce())
                    m_selectedUnit = unit->GetObjectID();
}

// Matches the Attach calls in CreateControls and UpdatePane for a pane destroyed while it shows an
// order.
FGTaskEditDlgPane::~FGTaskEditDlgPane()
{
    Detach();
}




// ----- Making the controls -----

void FGTaskEditDlgPane::CreateControls(int x, int y, FGTaskEditDialog* dialog)
{
    m_dialog = dialog;
    move(x, y);
    QFont small = font();
    small.setPixelSize(10);
    // Set before the buttons are measured below, since their widths depend on this font.
    setFont(small);
    // EditPaneButtonWidth allows for the text and bevel but no padding, so padding from the style
    // would cut texts short.
    setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    // An order remembered by the dialog wins over the one the constructor took from the selection.
    // If it has gone or is finished, the constructor's choice stands.
    if (dialog != nullptr && dialog->GetRememberedTask() != 0) {
        GameAnimTask* remembered = FGAnimLookup::FindOrderRoute(dialog->GetRememberedTask());
        if (remembered != nullptr && !remembered->IsFinished()) {
            m_shown = remembered;
            if (dialog->GetRememberedUnit() != 0)
                m_selectedUnit = dialog->GetRememberedUnit();
        }
    }
    const auto text = [this](int id, QRect rect, bool sunken) {
        auto* label = new QLabel(this);
        // This name is how controls are found again, here through findChild and in Fill by
        // comparison, so an id must be used once only within the pane.
        label->setObjectName(QStringLiteral("control%1").arg(id));
        label->setGeometry(rect);
        if (sunken) {
            label->setFrameShape(QFrame::StyledPanel);
            label->setFrameShadow(QFrame::Sunken);
        }
        return label;
    };
    const auto caption = [this](const char* words, QRect rect, int id = -1) {
        auto* label = new QLabel(QString::fromLatin1(words), this);
        // A caption made without an id gets no name and cannot be looked up later. Those that are
        // hidden or disabled along with their controls need one.
        if (id >= 0)
            label->setObjectName(QStringLiteral("control%1").arg(id));
        label->setGeometry(rect);
        return label;
    };
    const auto box = [this](int id, const char* words, QRect rect) {
        auto* check = new FGLockableCheckBox(QString::fromLatin1(words), this);
        check->setObjectName(QStringLiteral("control%1").arg(id));
        check->setGeometry(rect);
        check->setFocusPolicy(Qt::NoFocus);
        return check;
    };

    text(kTypeId, EditPaneRect(0, 0, 131, 12), true);
    caption("Formation:", EditPaneRect(1, 20, 40, 8));
    text(kFormationNameId, EditPaneRect(41, 18, 90, 12), true);
    const QRect formations = EditPaneRect(4, 32, 127, 11);
    caption("Start:", EditPaneRect(1, 46, 35, 8), 2335);
    caption("End:", EditPaneRect(1, 59, 35, 8), 2399);
    caption("Assault At:", EditPaneRect(1, 72, 40, 8), kHHourLabelId);
    for (const auto& [id, row] : {std::pair{1224, 46}, std::pair{2502, 59}, std::pair{kAutoHHourId, 72}}) {
        FGLockableCheckBox* automatic = box(id, "Auto", EditPaneRect(122, row, 28, 10));
        // The Auto boxes beside Start and End stay hidden and disabled; Fill leaves both out when
        // it enables the controls.
        if (id != kAutoHHourId) {
            automatic->hide();
            automatic->setEnabled(false);
        }
    }
    CreateTimingControls();

    // The choices: push-like buttons, those of one parameter excluding each other.
    caption("Rate:", EditPaneRect(14, 85, 28, 8));
    caption("Route:", EditPaneRect(14, 94, 28, 8));
    caption("Aggr:", EditPaneRect(14, 121, 28, 8));
    caption("ROF:", EditPaneRect(14, 130, 28, 8));
    caption("Losses:", EditPaneRect(14, 139, 28, 8));
    caption("Ammo:", EditPaneRect(14, 151, 28, 8));
    caption("Basics:", EditPaneRect(14, 160, 28, 8));
    caption("Fuel:", EditPaneRect(14, 169, 28, 8));
    caption("Rest:", EditPaneRect(6, 264, 36, 8), 2336);
    // The buttons are created first and placed in a second pass, because a column's width is known
    // only once all the texts that share it can be measured.
    std::array<std::vector<QPushButton*>, kRest + 1> choiceButtons;
    for (int choice = 0; choice <= kRest; ++choice) {
        const EditPaneChoice& c = kEditPaneChoices[choice];
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (int i = 0; i < c.count; ++i) {
            auto* button = new QPushButton(QStringLiteral("%1:%2").arg(c.letters, c.labels[i]), this);
            button->setObjectName(QStringLiteral("control%1").arg(c.ids[i]));
            button->setCheckable(true);
            button->setFocusPolicy(Qt::NoFocus);
            // The group uses the control ids as button ids, so OnChoice gets an id it can find in
            // kEditPaneChoices.
            group->addButton(button, c.ids[i]);
            choiceButtons[static_cast<std::size_t>(choice)].push_back(button);
        }
        // A click on the button already down is an edit too.
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { OnChoice(id); });
    }
    // The buttons' columns are as wide as their longest text needs, never
    // narrower than the pane's grid: the rating rows' letters and levels
    // ("AM:Norm", "FL:Norm") and the rest row's ("RAN:None") are wider than
    // their cells. Every rating row shares its columns, so the levels stand in
    // line down the pane, and the option boxes beside them move right as far
    // as the columns grow.
    const auto columnWidth = [&choiceButtons](int first, int last, int gridWidth) {
        // Starting from the grid width keeps a column from becoming narrower than the grid when
        // the texts are short.
        int width = gridWidth;
        for (int choice = first; choice <= last; ++choice)
            for (const QPushButton* button : choiceButtons[static_cast<std::size_t>(choice)])
                width = std::max(width, EditPaneButtonWidth(*button));
        return width;
    };
    const int left = EditPaneRect(42, 0, 0, 0).x();
    const int pairWidth = columnWidth(kMoveRate, kRoute, EditPaneRect(0, 0, 44, 0).width());
    const int pairStep = pairWidth + EditPaneRect(0, 0, 2, 0).width();
    const int ratingWidth = columnWidth(kAggression, kFuel, EditPaneRect(0, 0, 17, 0).width());
    const int restWidth = columnWidth(kRest, kRest, EditPaneRect(0, 0, 24, 0).width());
    const int height = EditPaneRect(0, 0, 0, 8).height();
    for (int choice = 0; choice <= kRest; ++choice) {
        const EditPaneChoice& c = kEditPaneChoices[choice];
        for (int i = 0; i < c.count; ++i) {
            QPushButton* button = choiceButtons[static_cast<std::size_t>(choice)][static_cast<std::size_t>(i)];
            if (choice == kMoveRate) {
                // Normal first, then Max, as the pane reads.
                button->setGeometry(left + (i == 1 ? 0 : pairStep), EditPaneRect(0, c.row, 0, 0).y(), pairWidth,
                                    height);
            } else if (choice == kRoute) {
                // Unspecified and Quickest, Avoidance and Shortest, Covered and Safest.
                const int id = c.ids[static_cast<std::size_t>(i)];
                // Even places go to the left column and odd ones to the right, and place / 2 gives
                // the row: Shortest (1160) is place 3, so it stands on the right at 94 + 8 = 102
                // units.
                const int place = id == 1155 ? 0 : id == 1157 ? 1 : id == 1158 ? 2 : id == 1160 ? 3 : id == 1159 ? 4 : 5;
                const int top = EditPaneRect(0, 94 + 8 * (place / 2), 0, 0).y();
                button->setGeometry(left + (place % 2 == 0 ? 0 : pairStep), top, pairWidth, height);
            } else if (choice == kRest) {
                button->setGeometry(EditPaneRect(44, 0, 0, 0).x() + restWidth * i, EditPaneRect(0, c.row, 0, 0).y(),
                                    restWidth, height);
            } else {
                // Min, Norm, Max from the left.
                const int column = c.count - 1 - i;
                // The rate of fire lists its values from Min to Max, the other rating rows from
                // Max to Min. Those are mirrored so that every row reads the same way: index 0
                // (Max) of three buttons goes to column 2.
                const bool ascending = choice == kRateOfFire;
                button->setGeometry(left + ratingWidth * (ascending ? i : column), EditPaneRect(0, c.row, 0, 0).y(),
                                    ratingWidth, height);
            }
        }
    }
    // The option boxes keep to the grid at 210 pixels until the rating columns push them on.
    // Columns of 34 pixels end at 84 + 102 + 12 = 198, so 210 holds; columns of 40 give 216.
    const int optionsLeft =
        std::max(EditPaneRect(105, 0, 0, 0).x(), left + 3 * ratingWidth + EditPaneRect(0, 0, 6, 0).width());

    // The option flags.
    box(6706, "Ambush", EditPaneRect(0, 121, 48, 8).translated(optionsLeft, 0));
    box(6703, "Attack", EditPaneRect(0, 130, 48, 8).translated(optionsLeft, 0));
    box(6704, "Avoid", EditPaneRect(0, 139, 48, 8).translated(optionsLeft, 0));
    box(6705, "Stragglers", EditPaneRect(0, 151, 48, 8).translated(optionsLeft, 0));
    box(6702, "Offset", EditPaneRect(0, 160, 48, 8).translated(optionsLeft, 0));
    box(1253, "Arty support", EditPaneRect(9, 226, 78, 8));
    box(1266, "Seize bridges", EditPaneRect(88, 226, 64, 8));
    box(1449, "Avoid friendlies", EditPaneRect(9, 235, 78, 8));
    box(2512, "Retake position", EditPaneRect(88, 235, 64, 8));
    box(6790, "Defend in place", EditPaneRect(9, 246, 78, 8));
    for (const auto& [id, flag] : kOptionBoxes) {
        auto* check = Get<FGLockableCheckBox>(id);
        // The clicked signal comes from the user and not from setChecked, so Fill and ClearPane
        // can set the boxes without causing an edit.
        connect(check, &QCheckBox::clicked, this, [this, id = id](bool checked) { OnOption(id, checked); });
    }

    // Frontage, depth and facing.
    caption("Frontage:", EditPaneRect(7, 184, 34, 8), 1220);
    caption("Depth:", EditPaneRect(16, 197, 25, 8), 1221);
    // Both controls get the address of a step array owned by the pane, and
    // ComputeFrontageDepthSteps refills those arrays in place.
    m_frontage = new FGFrontageDepthControl(this, FGFrontageDepthControl::kFrontage, &m_frontageSteps);
    m_frontage->setObjectName(QStringLiteral("control%1").arg(kFrontageId));
    m_frontage->setGeometry(EditPaneRect(42, 182, 38, 11));
    m_depth = new FGFrontageDepthControl(this, FGFrontageDepthControl::kDepth, &m_depthSteps);
    m_depth->setObjectName(QStringLiteral("control%1").arg(kDepthId));
    m_depth->setGeometry(EditPaneRect(42, 196, 38, 11));
    // One handler serves both controls, because frontage and depth are stored together and leave
    // the automatic mode together.
    for (FGFrontageDepthControl* control : {m_frontage, m_depth})
        control->SetStepHandler([this](FGFrontageDepthControl&) { OnFrontageDepthStepped(); });
    FGLockableCheckBox* autoExtent = box(kAutoFrontageDepthId, "Auto", EditPaneRect(45, 209, 30, 10));
    connect(autoExtent, &QCheckBox::clicked, this, [this](bool checked) { OnAutoFrontageDepth(checked); });
    caption("Facing:", EditPaneRect(92, 179, 30, 8), 1223);
    m_facing = new FGAngleControl(this);
    m_facing->setObjectName(QStringLiteral("control%1").arg(kFacingId));
    m_facing->move(EditPaneRect(91, 187, 25, 21).topLeft());
    m_facing->SetSetHandler([this](FGAngleControl&) { OnFacingTurned(); });
    FGLockableCheckBox* autoFacing = box(kAutoFacingId, "Auto", EditPaneRect(92, 209, 30, 10));
    connect(autoFacing, &QCheckBox::clicked, this, [this](bool checked) { OnAutoFacing(checked); });
    FGLockableCheckBox* autoHHour = Get<FGLockableCheckBox>(kAutoHHourId);
    connect(autoHHour, &QCheckBox::clicked, this, [this](bool checked) { OnAutoHHour(checked); });

    // The estimates and the fire status.
    caption("Est. order delay:", EditPaneRect(5, 282, 70, 8), 6812);
    text(kOrderDelayId, EditPaneRect(77, 283, 54, 10), true);
    caption("Est. start:", EditPaneRect(6, 294, 70, 8), 6813);
    text(kEstimatedStartId, EditPaneRect(77, 295, 54, 10), true);
    text(kFireStatusId, EditPaneRect(13, 307, 127, 11), true);

    CreateFormationButtons(formations);

    // The lower group: every control below the facing's "Auto"; it moves up
    // over the frontage rows when they do not apply.
    const int bottom = autoFacing->geometry().bottom();
    // Runs after all the controls are made and placed, since one added later would stay behind
    // when the group moves. Direct children are enough, because nested widgets move with their
    // parent.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->geometry().top() > bottom)
            m_lowerGroup.push_back(child);
    // The fuel row's top less that of the facing's Auto box: 295 - 365 = -70 pixels. Moved by
    // this, the first lower row goes from 395 up to 325, into the space of the hidden frontage
    // rows.
    m_facingRowOffset = Get<QPushButton>(2484)->geometry().top() - autoFacing->geometry().top();
    // The controls and captions that RefreshTiming hides for fire tasks.
    for (int id : {kFrontageId, 1220, 1221, kDepthId, kAutoFrontageDepthId, 1223, kFacingId, kAutoFacingId})
        m_frontageGroup.push_back(findChild<QWidget*>(QStringLiteral("control%1").arg(id)));
    // Wider than the grid when the columns grew: as far as its widest row.
    QSize size = EditPaneRect(0, 0, 154, 321).size();
    for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        size.setWidth(std::max(size.width(), child->geometry().right() + 1 + EditPaneRect(0, 0, 1, 0).width()));
    resize(size);
    // Attaching waits until every control exists. The member is emptied first, so that Attach
    // starts with no order shown.
    if (m_shown != nullptr) {
        GameAnimTask* shown = m_shown;
        m_shown = nullptr;
        Attach(shown);
    }
}

void FGTaskEditDlgPane::CreateTimingControls()
{
    // The duration and the H-hour share one rectangle. RefreshTiming hides both and then shows at
    // most one, depending on the task type.
    m_duration = new FGTaskDurationControl(this);
    m_duration->Create(EditPaneRect(41, 71, 78, 11), kDurationId);
    // The three time controls start with default times; RefreshTiming gives them the order's
    // values and bounds.
    m_hHour = new FGTaskDateTimeControl(this, FPDateTime(), FPDateTime());
    m_hHour->Create(EditPaneRect(41, 71, 78, 11), kHHourId);
    m_start = new FGTaskDateTimeControl(this, FPDateTime(), FPDateTime());
    m_start->Create(EditPaneRect(41, 45, 78, 11), kStartId);
    m_end = new FGTaskDateTimeControl(this, FPDateTime(), FPDateTime());
    m_end->Create(EditPaneRect(41, 58, 78, 11), kEndId);
    // OnTimingChanged tells the four controls apart by address, so they can share one handler.
    for (FGTaskTimingControl* control : std::initializer_list<FGTaskTimingControl*>{m_duration, m_hHour, m_start, m_end})
        control->SetChangedHandler([this](FGTaskTimingControl& changed) { OnTimingChanged(changed); });
}

void FGTaskEditDlgPane::CreateFormationButtons(const QRect& placeholder)
{
    m_formationGroup = new QButtonGroup(this);
    m_formationGroup->setExclusive(true);
    // Only the top left corner of the placeholder counts; the buttons are placed as 19-pixel
    // squares in a row, 190 pixels for all ten.
    QRect rect(placeholder.topLeft(), QSize(19, 19));
    for (const std::int32_t type : kEditPaneFormations) {
        auto* button = new FGFormationButtonControl(this, type);
        button->setObjectName(QStringLiteral("formation%1").arg(type));
        button->move(rect.topLeft());
        // The formation type doubles as the button's id, so a click passes the type straight to
        // OnFormationChosen.
        m_formationGroup->addButton(button, type);
        m_formations.push_back(button);
        rect.translate(19, 0);
    }
    connect(m_formationGroup, &QButtonGroup::idClicked, this, [this](int type) { OnFormationChosen(type); });
}

// ----- Reading the order -----

GameTask* FGTaskEditDlgPane::FindOrder() const
{
    // Null means there is nothing to edit: no task, a finished one, or one that belongs to no
    // order. The order is looked up by number on each call and no pointer to it is kept, so the
    // edit handlers test this before they change anything.
    if (m_shown == nullptr || m_document == nullptr || m_shown->IsFinished() || !m_shown->HasGameTask())
        return nullptr;
    return m_document->GetGamePlan().FindTaskByNumber(m_shown->GetTaskKey());
}

GameAnimTaskSettings* FGTaskEditDlgPane::Settings() const
{
    // These settings belong to the shown task and are the pane's working copy of the order. The
    // pointer is good only while m_shown stays the same.
    return m_shown != nullptr ? &m_shown->GetData().GetSettings() : nullptr;
}

std::int32_t FGTaskEditDlgPane::TaskType() const
{
    // Returns -1 when no task is shown.
    const GameAnimTaskSettings* settings = Settings();
    return settings != nullptr ? settings->taskType : -1;
}

FPDateTime FGTaskEditDlgPane::Now() const
{
    // Takes the state lock to read the clock, so call it before locking, as RefreshTiming does.
    // Without a scenario the result is a default time.
    const auto lock = EditPaneLockState(m_document);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

FPDateTime FGTaskEditDlgPane::ScenarioEnd() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
}

// ----- Showing -----

bool FGTaskEditDlgPane::UpdatePane()
{
    // Returns true when an order is shown and filled in, false when the pane was cleared.
    if (m_shown == nullptr && m_offered == nullptr) {
        ClearPane();
        return false;
    }
    // While the dialog remembers an order, the block below is skipped, so neither the selection
    // nor an offer can replace the order being restored.
    const bool remembered = m_dialog != nullptr && m_dialog->GetRememberedTask() != 0;
    const bool loading = m_dialog != nullptr && m_dialog->IsLoadingObject();
    bool taken = false;
    if (!remembered) {
        // A finished order is let go at any time, an unfinished one only when the dialog is
        // loading a different one. A plain refresh therefore keeps the order on show.
        if (m_shown != nullptr && (m_shown->IsFinished() || (loading && m_shown != m_offered))) {
            Detach();
            m_shown = nullptr;
        }
        if (loading && m_offered != nullptr && !m_offered->IsFinished() && m_offered != m_shown) {
            Attach(m_offered);
            taken = true;
        }
    }
    // The plan must still hold the order: an animated task alone is not enough, because Fill reads
    // its values from the order.
    if (m_shown != nullptr && (!m_shown->IsFinished() || taken) && FindOrder() != nullptr) {
        if (!m_attached)
            Attach(m_shown);
        Fill();
        return true;
    }
    // The offer is dropped too, so that later updates do not try it again.
    m_offered = nullptr;
    ClearPane();
    return false;
}

void FGTaskEditDlgPane::Fill()
{
    GameTask* order = FindOrder();
    GameAnimTaskSettings* d = Settings();
    if (order == nullptr || d == nullptr)
        return;
    // The order's values overwrite the working copy on every fill, so a change that has not gone
    // through ApplyDisplayData is lost here.
    d->CopyFrom(*order);
    const std::int32_t type = d->taskType;
    // 1. Every control enabled, then each step narrows it down.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->objectName() != QLatin1String("control1224") && child->objectName() != QLatin1String("control2502"))
            child->setEnabled(true);
    Get<QLabel>(kTypeId)->setText(QString::fromLatin1(GetTaskTypeName(type)));
    ShowFormation();
    // Must come after the controls are enabled above, since it disables the times that can no
    // longer be changed.
    RefreshTiming();
    // Checking a button in code does not send the group's idClicked, so filling the pane never
    // counts as an edit. The exclusive group unchecks the previous button.
    const auto select = [this](int id) {
        if (auto* button = Get<QPushButton>(id))
            button->setChecked(true);
    };
    // Turns a value into a button id. A value out of range is moved to the nearest end, so a move
    // rate of 5 selects index 1, Normal.
    const auto chosen = [](int choice, int index) {
        const EditPaneChoice& c = kEditPaneChoices[choice];
        return c.ids[static_cast<std::size_t>(std::clamp(index, 0, c.count - 1))];
    };
    select(chosen(kMoveRate, d->moveRate));
    select(chosen(kRoute, d->routeType));
    select(chosen(kRateOfFire, d->rateOfFire));
    // The ratings and supply levels are stored as fractions, so BandOf first reduces them to an
    // index: an aggression of 0.5 gives 1, Norm.
    select(chosen(kAggression, BandOf(Scale::Rating, d->aggression)));
    select(chosen(kLosses, BandOf(Scale::Rating, d->losses)));
    select(chosen(kAmmunition, BandOf(Scale::Supply, d->ammunition)));
    select(chosen(kBasics, BandOf(Scale::Supply, d->basics)));
    select(chosen(kFuel, BandOf(Scale::Supply, d->fuel)));
    select(chosen(kRest, d->restSetting));

    // This also sets both controls to the formation's defaults, so the order's own values have to
    // be written after it.
    ComputeFrontageDepthSteps();
    m_frontage->SetValue(d->frontage);
    m_depth->SetValue(d->depth);
    // A frontage of 0 stands for automatic. RoundStep never returns less than 10, so no step can
    // be mistaken for it.
    Get<QCheckBox>(kAutoFrontageDepthId)->setChecked(d->frontage == 0);
    Get<QCheckBox>(kAutoFacingId)->setChecked(d->facingAuto);
    m_facing->SetAngle(d->facing.ToDouble());
    m_facing->SetNoAngle(d->facingAuto);

    // Undoes the lock that ClearPane puts on the boxes.
    SetLocked(false);
    for (const auto& [id, flag] : kOptionBoxes)
        Get<QCheckBox>(id)->setChecked(d->optionFlags[static_cast<std::size_t>(flag - 1)]);
    // Each option box is enabled only for the task types it applies to. A box disabled here still
    // shows the order's flag, because the flags were set just before.
    const bool assault = type == TaskType::kProbe || type == TaskType::kAttack;
    const bool still = EditPaneIsFireType(type) || type == TaskType::kRest || type == TaskType::kReorg;
    Get<QCheckBox>(1266)->setEnabled(assault);
    Get<QCheckBox>(6790)->setEnabled(assault);
    Get<QCheckBox>(2512)->setEnabled(type == TaskType::kDefend);
    Get<QCheckBox>(6702)->setEnabled(!still);
    Get<QCheckBox>(6705)->setEnabled(!still);
    for (int id : {6703, 6704, 6706})
        Get<QCheckBox>(id)->setEnabled(!still && !assault);

    ShowEstimates();

    QLabel* fireStatus = Get<QLabel>(kFireStatusId);
    if (type == TaskType::kBombard) {
        // Of the two fire types only bombardment can use this option; a fire task falls to the
        // branch below, where the box is disabled.
        Get<QCheckBox>(1449)->setEnabled(true);
        // The fire status of the bombarding unit (of the first of several).
        std::int32_t status = 0;
        // With no such unit the status stays 0, which hides the field just as a unit without a
        // status does.
        if (GameAnimForceObject* unit = FGAnimLookup::FindRealForce(m_selectedUnit))
            status = unit->GetData().GetBombardTarget();
        if (status != 0) {
            fireStatus->setText(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(ScenFireStatus::GetName(status))).arg(status));
            fireStatus->show();
        } else {
            fireStatus->clear();
            fireStatus->hide();
        }
    } else {
        Get<QCheckBox>(1449)->setEnabled(false);
        fireStatus->hide();
    }
}

void FGTaskEditDlgPane::ShowEstimates()
{
    // The selected unit's orders delay by its establishment's size; nothing
    // without a unit (a route picked on its own).
    QLabel* delayText = Get<QLabel>(kOrderDelayId);
    QLabel* startText = Get<QLabel>(kEstimatedStartId);
    // Each link from the unit to its service may be missing. One test on the service covers them
    // all and clears both fields, so that no estimate from an earlier unit stays behind.
    const GameAnimForceObject* unit = FGAnimLookup::FindRealForce(m_selectedUnit);
    const EstabForce* estab = unit != nullptr ? unit->GetData().GetEstab() : nullptr;
    const EstabService* service = estab != nullptr ? estab->GetService() : nullptr;
    if (service == nullptr) {
        delayText->clear();
        startText->clear();
        return;
    }
    const FPDuration delay = service->GetTime(4, estab->GetSize());
    delayText->setText(QString::fromStdString(DurationText(delay)));
    // The estimate counts from the current time, not from the start set in the order.
    startText->setText(QString::fromStdString(GameTimeText::Format(Now() + delay)));
}

void FGTaskEditDlgPane::ShowFormation()
{
    const GameAnimTaskSettings* d = Settings();
    if (d == nullptr)
        return;
    Get<QLabel>(kFormationNameId)->setText(QString::fromStdString(FGFormationButtonControl::GetFormationName(d->formationType)));
    // If no button has the order's type, the loop ends without a match and the button checked
    // before stays checked; the name above is right in either case.
    for (FGFormationButtonControl* button : m_formations)
        if (button->GetFormationType() == d->formationType) {
            button->setChecked(true);
            break;
        }
}

void FGTaskEditDlgPane::SetLocked(bool locked)
{
    // ClearPane unchecks the boxes of this same list, so a new option box belongs in both.
    for (int id : {1224, 2502, 2503, 6706, 6703, 6704, 6705, 6702, 1253, 1449, 1266, 2512, 6790})
        if (auto* check = Get<FGLockableCheckBox>(id))
            check->SetLocked(locked);
}

void FGTaskEditDlgPane::ClearPane()
{
    Get<QLabel>(kTypeId)->setText(QStringLiteral("No task"));
    Get<QLabel>(kFormationNameId)->clear();
    // The last button, type 11, serves as the neutral choice. An exclusive group cannot be cleared
    // by unchecking its button, so another one has to be checked.
    if (!m_formations.empty())
        m_formations.back()->setChecked(true);
    m_duration->SetDuration(FPDuration(0));
    for (FGTaskDateTimeControl* control : {m_start, m_end, m_hHour})
        control->SetUnset(true);
    // The neutral button of each choice: Normal or Norm for the ratings, supplies and rest, and
    // Unspecified for the route.
    for (int id : {1149, 1155, 1186, 1168, 1176, 2476, 2481, 2486, 2549})
        Get<QPushButton>(id)->setChecked(true);
    for (int id : {1224, 2502, 2503, 6706, 6703, 6704, 6705, 6702, 1253, 1449, 1266, 2512, 6790})
        Get<QCheckBox>(id)->setChecked(false);
    SetLocked(true);
    m_frontage->SetAutomatic(true);
    m_depth->SetAutomatic(true);
    Get<QLabel>(kOrderDelayId)->clear();
    Get<QLabel>(kEstimatedStartId)->clear();
    // The search also reaches widgets inside the composite controls. A widget disabled by itself
    // stays so when its parent is enabled, which is why Fill searches in the same way.
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(false);
}

// ----- Formation, frontage and depth -----

int FGTaskEditDlgPane::BandOf(Scale scale, CPodFloat value)
{
    // Returns the index used in kEditPaneChoices: 0 for Max, 1 for Norm, 2 for Min. The two scales
    // differ, so 0.5 is Norm as a rating but Min as a supply level.
    const int percent = (value * CPodFloat(100)).ToInt();
    if (scale == Scale::Rating) {
        if (percent >= 31 && percent <= 70)
            return 1;
        if (percent >= 0 && percent <= 30)
            return 2;
        return 0;
    }
    if (percent >= 73 && percent <= 127)
        return 1;
    if (percent >= 28 && percent <= 72)
        return 2;
    return 0;
}

// The reverse of BandOf, used when a button is clicked. Each value lies inside its own band, so
// the next Fill selects the same button: Min as a rating gives 0.15, which is 15 per cent and band
// 2 again. The exact value is not kept: clicking Norm on a rating of 0.62 makes it 0.50.
CPodFloat FGTaskEditDlgPane::BandMidpoint(Scale scale, int band)
{
    // The middle of each band, (low + (high - low) / 2) percent: 71..100,
    // 31..70, 0..30 and 128..273, 73..127, 28..72.
    static constexpr CPodFloat kRating[3] = {CPodFloat(0.85), CPodFloat(0.50), CPodFloat(0.15)};
    static constexpr CPodFloat kSupply[3] = {CPodFloat(2.00), CPodFloat(1.00), CPodFloat(0.50)};
    // A band outside 0 to 2 is moved to the nearest end, so the tables are never read out of
    // range.
    const std::size_t index = static_cast<std::size_t>(std::clamp(band, 0, 2));
    return scale == Scale::Rating ? kRating[index] : kSupply[index];
}

// Rounds to a step that suits the size of the number: 47 gives 50, 130 gives 100, 1300 gives 1500
// and 2600 gives 3000. Anything up to 9, zero and below included, gives 10.
std::int32_t FGTaskEditDlgPane::RoundStep(std::int32_t v)
{
    if (v <= 9)
        return 10;
    if (v < 100)
        return (v + 5) / 10 * 10;
    if (v < 1000)
        return (v + 50) / 100 * 100;
    if (v < 2000)
        return (v + 250) / 500 * 500;
    return (v + 500) / 1000 * 1000;
}

// Offers half to double the normal extent. At 0.5 metres a man and 600 men the normal extent is
// 300, and the five products 150, 225, 300, 450 and 600 round to 200, 200, 300, 500 and 600.
// Neighbouring steps can be equal, and with no men all five are 10.
FGFrontageDepthControl::Steps FGTaskEditDlgPane::ComputeSteps(CPodFloat perMan, std::int32_t men)
{
    static const CPodFloat kMultipliers[5] = {CPodFloat(0.5), CPodFloat(0.75), CPodFloat(1.0), CPodFloat(1.5),
                                              CPodFloat(2.0)};
    FGFrontageDepthControl::Steps steps{};
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = RoundStep(((kMultipliers[i] * perMan) * CPodFloat(men)).ToInt());
    return steps;
}

// Finds the first step strictly greater than the given length. With steps of 200, 200, 300, 500
// and 600, a length of 300 gives 500, and 700, above them all, gives the last one, 600. The steps
// must be in rising order.
std::int32_t FGTaskEditDlgPane::StepAbove(std::int32_t metres, const FGFrontageDepthControl::Steps& steps)
{
    for (const std::int32_t step : steps)
        if (step > metres)
            return step;
    return steps.back();
}

// Counts the men in the order's force group, derives the steps from them and the formation, and
// sets both controls to the step above the default extent. A caller that wants the order's own
// values on show must set them again afterwards.
void FGTaskEditDlgPane::ComputeFrontageDepthSteps()
{
    GameTask* order = FindOrder();
    const GameAnimTaskSettings* d = Settings();
    if (order == nullptr || d == nullptr)
        return;
    std::int32_t frontageDefault = 0;
    std::int32_t depthDefault = 0;
    {
        // The scenario and the force group are read under the lock, which ends with this block,
        // before the controls are updated.
        const auto lock = EditPaneLockState(m_document);
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        // Declared outside the condition because group may point to it until the block ends.
        ScenForceGroup offsetGroup;
        ScenForceGroup* group = &order->GetForceGroup();
        // The cull works on a copy, so the units it leaves out stay in the order's own group.
        if (d->optionFlags[4]) {
            // Supply and firebase units stand apart: the steps count without them.
            order->GetForceGroup().CopyTo(offsetGroup);
            CullSupplyAndFirebasingUnits(offsetGroup);
            group = &offsetGroup;
        }
        // A group without a head counts as no men.
        const ScenForceGroupValues* values = group->HasHead() ? group->GetValues(false) : nullptr;
        const std::int32_t men = values != nullptr ? values->personnel : 0;
        // An unspecified formation is measured as type 8.
        const std::int32_t type = d->formationType == GameTask::kFormationUnspecified ? 8 : d->formationType;
        const EstabFormationEffects* effects = scenario != nullptr ? scenario->GetFormationEffects(type) : nullptr;
        if (effects != nullptr) {
            m_frontageSteps = ComputeSteps(effects->GetFrontagePerUnit(men, true), men);
            m_depthSteps = ComputeSteps(effects->GetDepthPerUnit(men, true), men);
            frontageDefault = effects->GetFrontage(men, true).ToInt();
            depthDefault = effects->GetDepth(men, true).ToInt();
        } else {
            // Without effects for the formation every step is 10. The defaults stay 0, so both
            // controls end up at 10.
            m_frontageSteps = ComputeSteps(CPodFloat(), 0);
            m_depthSteps = ComputeSteps(CPodFloat(), 0);
        }
    }
    m_frontage->SetValue(StepAbove(frontageDefault, m_frontageSteps));
    m_depth->SetValue(StepAbove(depthDefault, m_depthSteps));
}

void FGTaskEditDlgPane::OnFormationChosen(std::int32_t formationType)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    const std::int32_t type = d->taskType;
    const bool moving = type == TaskType::kMove || type == TaskType::kProbe || type == TaskType::kAttack ||
                        type == TaskType::kDelay || type == TaskType::kWithdraw;
    // The click has already checked the new button, so ShowFormation checks the order's own again.
    // Nothing has been written to the settings at this point.
    if (formationType == GameTask::kFormationInSitu && moving) {
        // A unit on the move cannot stay where it stands.
        ShowFormation();
        QApplication::beep();
        return;
    }
    Get<QLabel>(kFormationNameId)->setText(QString::fromStdString(FGFormationButtonControl::GetFormationName(formationType)));
    d->formationType = formationType;
    ApplyDisplayData();
    // The steps depend on the formation type, so they are worked out again once the new type is
    // stored.
    ComputeFrontageDepthSteps();
    // The controls show the order's own frontage and depth again.
    if (const GameAnimTaskSettings* now = Settings()) {
        // One value of 0 is enough to put both controls back to automatic, since the two are
        // switched as a pair.
        if (now->frontage == 0 || now->depth == 0) {
            m_frontage->SetAutomatic(true);
            m_depth->SetAutomatic(true);
        }
    }
}

void FGTaskEditDlgPane::OnFrontageDepthStepped()
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    // If either control was still automatic, both are set to the formation's default steps first.
    // The first click out of automatic therefore starts from those defaults.
    if (m_frontage->IsAutomatic() || m_depth->IsAutomatic())
        ComputeFrontageDepthSteps();
    m_frontage->SetAutomatic(false);
    m_depth->SetAutomatic(false);
    Get<QCheckBox>(kAutoFrontageDepthId)->setChecked(false);
    // Both values are stored even if only one control was stepped; otherwise the other could stay
    // 0, and the order would count as automatic again.
    d->frontage = m_frontage->GetValue();
    d->depth = m_depth->GetValue();
    ApplyDisplayData();
}

void FGTaskEditDlgPane::OnAutoFrontageDepth(bool checked)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    // Unticking the box needs real values to start from, so the steps and defaults are worked out
    // before the mode changes.
    if (m_frontage->IsAutomatic() || m_depth->IsAutomatic())
        ComputeFrontageDepthSteps();
    m_frontage->SetAutomatic(checked);
    m_depth->SetAutomatic(checked);
    // Read after SetAutomatic, so that the stored pair matches the new mode.
    d->depth = m_depth->GetValue();
    d->frontage = m_frontage->GetValue();
    ApplyDisplayData();
}

// ----- Timing -----

void FGTaskEditDlgPane::MoveLowerGroup(int offset)
{
    // The offset counts from the original layout, not from the current place, so repeated calls do
    // not add up: -70 twice moves the group once, and 0 then brings it back by 70.
    const int by = offset - m_lowerGroupOffset;
    if (by != 0)
        for (QWidget* widget : m_lowerGroup)
            widget->move(widget->pos() + QPoint(0, by));
    m_lowerGroupOffset = offset;
}

// Sets the timing controls from the settings. The controls that depend on the task type are all
// hidden first, then the branch for the type shows its own: an H-hour for probes and attacks, a
// duration for fire tasks, neither for the rest.
void FGTaskEditDlgPane::RefreshTiming()
{
    GameTask* order = FindOrder();
    const GameAnimTaskSettings* d = Settings();
    if (order == nullptr || d == nullptr)
        return;
    const FPDateTime now = Now();
    const std::int32_t type = d->taskType;
    QLabel* hHourLabel = Get<QLabel>(kHHourLabelId);
    QCheckBox* autoHHour = Get<QCheckBox>(kAutoHHourId);
    m_hHour->hide();
    m_duration->hide();
    autoHHour->hide();
    hHourLabel->hide();
    for (QWidget* widget : m_frontageGroup)
        widget->show();

    m_start->show();
    // An order already under way shows its start but does not let it be changed.
    if (d->startAt < now) {
        m_start->SetValue(d->startAt);
        m_start->setEnabled(false);
    } else {
        m_start->setEnabled(true);
        const FPDuration margin(EditPaneIsFireType(type) ? 3 : 5);
        FPDuration delay(0);
        {
            // Held only for the two estimates. The current time was fetched before, because Now
            // takes the same lock.
            const auto lock = EditPaneLockState(m_document);
            if (const ScenRealForce* force = order->GetForce())
                delay = force->EstimateOrdersDelay(true, true) +
                        force->EstimateTaskTime(&order->GetForceGroup(), CPodFloat(1), true);
        }
        // The start cannot be stepped back below the time the orders need. For a fire task with
        // the current time and d->start both 10:00 and a delay of 20 minutes, the choice is
        // between 10:03 and 10:20, so 10:20 is the bound.
        const FPDateTime lower = EditPaneLater(now + margin, d->start + std::max(margin, delay));
        m_start->SetLowerBound(lower);
        m_start->SetValue(d->startAt);
    }
    m_end->show();
    // The end cannot be stepped back before the start.
    m_end->SetLowerBound(d->startAt);
    m_end->SetValue(d->end);

    if (type == TaskType::kProbe || type == TaskType::kAttack) {
        hHourLabel->setText(QStringLiteral("Assault At:"));
        hHourLabel->show();
        hHourLabel->setEnabled(true);
        autoHHour->show();
        autoHHour->setEnabled(!(d->startAt < now));
        m_hHour->show();
        // The flag marks an H-hour set by hand; the Auto box shows its opposite. An H-hour already
        // past can be seen but not changed.
        if (d->hHourFlag) {
            m_hHour->SetValue(d->hHour);
            m_hHour->setEnabled(!(d->hHour < now));
        } else {
            m_hHour->SetValue(FPDateTime());
            m_hHour->setEnabled(false);
        }
        m_hHour->SetLowerBound(d->startAt);
        autoHHour->setChecked(!d->hHourFlag);
        // Puts the lower rows back in case a fire task was shown before.
        MoveLowerGroup(0);
    } else if (EditPaneIsFireType(type)) {
        hHourLabel->setText(QStringLiteral("Duration:"));
        hHourLabel->show();
        hHourLabel->setEnabled(true);
        m_duration->show();
        m_hHour->setEnabled(true);
        // For a task under way the duration is what remains, counted from the current time.
        const FPDateTime from = EditPaneLater(d->startAt, now);
        // The end is the last minute of the task, hence the 1: from 10:00 to 10:29 is 30 minutes.
        // The sum uses 64 bits and is then held between 0 and 2^30, so an end already past gives 0
        // and the cast to int cannot overflow.
        const std::int64_t minutes = std::int64_t{d->end.GetMinutes()} + 1 - from.GetMinutes();
        m_duration->SetDuration(FPDuration(static_cast<int>(std::clamp<std::int64_t>(minutes, 0, 1 << 30))));
        MoveLowerGroup(m_facingRowOffset);
        for (QWidget* widget : m_frontageGroup)
            widget->hide();
    } else {
        hHourLabel->setEnabled(false);
        autoHHour->setEnabled(false);
        m_hHour->hide();
        m_hHour->setEnabled(false);
        m_hHour->SetLowerBound(d->start);
        // Keeps an H-hour from an order shown earlier from staying in the hidden control.
        m_hHour->SetUnset(true);
        autoHHour->setChecked(true);
        MoveLowerGroup(0);
    }
}

// Takes the value from the control that changed, brings it within its limits, stores it, and
// adjusts the others to fit. For fire tasks a change of start moves the end, a change of end moves
// the start, and a change of duration moves the end. The duration gives way only when the
// scenario's end or the current time is in the way.
void FGTaskEditDlgPane::OnTimingChanged(FGTaskTimingControl& control)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr || !control.isEnabled())
        return;
    const FPDateTime now = Now();
    // An order under way keeps its times.
    if (now > d->startAt)
        return;
    const FPDateTime end = ScenarioEnd();
    const bool fire = EditPaneIsFireType(d->taskType);
    QCheckBox* autoHHour = Get<QCheckBox>(kAutoHHourId);
    // Returns the H-hour to automatic in the control, the settings and the Auto box together, as
    // the three must agree.
    const auto clearHHour = [&] {
        m_hHour->SetValue(FPDateTime());
        m_hHour->SetUnset(true);
        m_hHour->setEnabled(false);
        d->hHour = d->start;
        d->hHourFlag = false;
        autoHHour->setChecked(true);
    };
    if (&control == m_start) {
        FPDateTime s = m_start->GetValue();
        // The start may go up to the end now shown, but not beyond the scenario's end.
        const FPDateTime high = EditPaneEarlier(end, m_end->GetValue());
        if (s < now)
            s = now;
        else if (s > high)
            s = high;
        d->startAt = s;
        ShowEstimates();
        if (s != m_start->GetValue())
            m_start->SetValue(s);
        m_start->SetUnset(false);
        // A start later than the H-hour would put the assault before the task, so the H-hour goes
        // back to automatic.
        if (d->hHourFlag && s > d->hHour)
            clearHHour();
        m_hHour->SetLowerBound(s);
        if (fire) {
            const FPDuration duration = m_duration->GetDuration();
            // Keeps the duration and moves the end: 30 minutes from 10:00 end at 10:29. If the
            // scenario ends at 10:19, the end stops there and the duration becomes 20.
            const FPDateTime wanted = s + duration - FPDuration(1);
            const FPDateTime finish = EditPaneEarlier(end, wanted);
            if (finish < wanted)
                m_duration->SetDuration(finish + FPDuration(1) - s);
            d->end = finish;
            m_end->SetValue(finish);
        }
    } else if (&control == m_end) {
        FPDateTime e = m_end->GetValue();
        const FPDateTime low = EditPaneLater(now, m_start->GetValue());
        if (e < low)
            e = low;
        else if (e > end)
            e = end;
        d->end = e;
        if (e != m_end->GetValue())
            m_end->SetValue(e);
        m_end->SetUnset(false);
        // An H-hour after the new end no longer fits and goes back to automatic.
        if (d->hHourFlag && e < d->hHour)
            clearHHour();
        if (fire) {
            FPDuration duration = m_duration->GetDuration();
            // The mirror image of the start's case: an end of 10:29 and 30 minutes give a start of
            // 10:00. If it is already 10:10, the start becomes 10:10 and the duration 20.
            const FPDateTime wanted = e + FPDuration(1) - duration;
            const FPDateTime s = EditPaneLater(now, wanted);
            if (s > wanted) {
                duration = e + FPDuration(1) - s;
                m_duration->SetDuration(duration);
            }
            d->startAt = s;
            m_start->SetValue(s);
        }
    } else if (&control == m_hHour) {
        FPDateTime h = m_hHour->GetValue();
        // Stepping the H-hour below its lower bound is taken as a return to automatic. One past
        // the end is pulled back to the end instead.
        if (h < m_hHour->GetLowerBound()) {
            clearHHour();
        } else {
            h = EditPaneEarlier(h, d->end);
            m_hHour->SetValue(h);
            m_hHour->setEnabled(true);
            d->hHour = h;
            d->hHourFlag = true;
            autoHHour->setChecked(false);
        }
    } else if (&control == m_duration) {
        // The start is left alone and only the end follows the new duration, cut off at the
        // scenario's end as above.
        const FPDateTime s = EditPaneLater(d->startAt, now);
        const FPDuration duration = m_duration->GetDuration();
        const FPDateTime wanted = s + duration - FPDuration(1);
        const FPDateTime finish = EditPaneEarlier(end, wanted);
        if (finish < wanted)
            m_duration->SetDuration(finish + FPDuration(1) - s);
        d->end = finish;
        m_end->SetValue(finish);
    }
    ApplyDisplayData();
}

// Switches the H-hour between automatic and set by hand. The control, the flag and the stored time
// change together, and an order under way is left as it is.
void FGTaskEditDlgPane::OnAutoHHour(bool checked)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    const FPDateTime now = Now();
    if (d->startAt < now)
        return;
    if (checked) {
        // Even in automatic mode a time is stored, the later of now and d->start; the cleared flag
        // marks it as not set by hand.
        d->hHour = EditPaneLater(now, d->start);
        d->hHourFlag = false;
        m_hHour->SetValue(FPDateTime());
        m_hHour->SetUnset(true);
        m_hHour->setEnabled(false);
    } else {
        // An unset control holds the unset time, later than every time: the
        // H-hour then becomes the end.
        const FPDateTime h = EditPaneEarlier(EditPaneLater(m_hHour->GetLowerBound(), m_hHour->GetValue()), d->end);
        m_hHour->SetValue(h);
        m_hHour->setEnabled(true);
        d->hHour = h;
        d->hHourFlag = true;
    }
    ApplyDisplayData();
}

// ----- The other edits -----

void FGTaskEditDlgPane::OnFacingTurned()
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    // Turning the dial ends the automatic facing, so the box and the flag follow.
    Get<QCheckBox>(kAutoFacingId)->setChecked(false);
    d->facingAuto = false;
    d->facing = CPodFloat(m_facing->GetAngle());
    ApplyDisplayData();
}

void FGTaskEditDlgPane::OnAutoFacing(bool checked)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    m_facing->SetNoAngle(checked);
    d->facingAuto = checked;
    // When the box is ticked the last angle stays in the settings; only the flag tells that it
    // does not apply.
    if (!checked)
        d->facing = CPodFloat(m_facing->GetAngle());
    ApplyDisplayData();
}

// Finds the clicked id in kEditPaneChoices and stores its position there as the new value. Id 1182
// is index 2 of the aggression row, so it stores the Min rating, 0.15. An id that is not in the
// table changes nothing.
void FGTaskEditDlgPane::OnChoice(int id)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    for (int choice = 0; choice <= kRest; ++choice) {
        const EditPaneChoice& c = kEditPaneChoices[choice];
        for (int index = 0; index < c.count; ++index) {
            if (c.ids[static_cast<std::size_t>(index)] != id)
                continue;
            // Move rate, route, rate of fire and rest store the index itself; the ratings and
            // supply levels store the middle of the chosen band. The default case is the rest
            // setting, so a new choice needs a case of its own.
            switch (choice) {
            case kMoveRate:
                d->moveRate = index;
                break;
            case kRoute:
                d->routeType = index;
                break;
            case kRateOfFire:
                d->rateOfFire = index;
                break;
            case kAggression:
                d->aggression = BandMidpoint(Scale::Rating, index);
                break;
            case kLosses:
                d->losses = BandMidpoint(Scale::Rating, index);
                break;
            case kAmmunition:
                d->ammunition = BandMidpoint(Scale::Supply, index);
                break;
            case kBasics:
                d->basics = BandMidpoint(Scale::Supply, index);
                break;
            case kFuel:
                d->fuel = BandMidpoint(Scale::Supply, index);
                break;
            default:
                d->restSetting = index;
                break;
            }
            ApplyDisplayData();
            return;
        }
    }
}

void FGTaskEditDlgPane::OnOption(int id, bool checked)
{
    GameAnimTaskSettings* d = Settings();
    if (d == nullptr || FindOrder() == nullptr)
        return;
    // The flags in kOptionBoxes count from 1 and the array from 0, so flag 5 is optionFlags[4].
    for (const auto& [box, flag] : kOptionBoxes)
        if (box == id)
            d->optionFlags[static_cast<std::size_t>(flag - 1)] = checked;
    ApplyDisplayData();
    // The offset changes which units the steps count.
    if (id == 6702) {
        // This sets both controls to the defaults for the new count of men, so the order's own
        // values are written back after it.
        ComputeFrontageDepthSteps();
        m_frontage->SetValue(d->frontage);
        m_depth->SetValue(d->depth);
    }
}

void FGTaskEditDlgPane::ApplyDisplayData()
{
    const GameAnimTaskSettings* d = Settings();
    if (d == nullptr)
        return;
    {
        // The order is looked up and written under one lock. The block ends before the
        // notifications below, so whatever they set off can take the lock itself.
        const auto lock = EditPaneLockState(m_document);
        GameTask* order = FindOrder();
        if (order == nullptr)
            return;
        d->ApplyToGameTask(*order);
    }
    // Looked up again, because the pointer found under the lock is not carried past it.
    if (GameTask* order = FindOrder())
        order->NotifyRedraw();
    if (m_document != nullptr)
        m_document->NotifyPlanChanged();
}

// Writes days, hours and minutes with two digits each: 1530 minutes gives 01:01:30. A count of
// days above 99 simply takes more digits.
std::string FGTaskEditDlgPane::DurationText(FPDuration duration)
{
    const std::uint32_t minutes = duration.GetMinutes();
    char text[48];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", minutes / 1440, (minutes / 60) % 24, minutes % 60);
    return text;
}
