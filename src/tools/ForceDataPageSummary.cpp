/*
 * Shows the unit's main facts on one page and lets the displayed status be set to inactive.
 * BuildControls makes the controls and gives them ids, InitPage then hands the rating controls
 * their scales, and DoDataExchange moves values between the controls and the window's record. The
 * superior and the three combat figures come from the window's UnitFigures instead, which are read
 * together with the record. The table of ratings drives all three steps, so layout, scales and
 * values stay in line with each other.
 */
#include "tools/ForceDataPageSummary.h"

#include "mapview/ForceEditRecord.h"

#include "forces/ScenBaseForce.h"
#include "frontend/DataExchange.h"
#include "frontend/DeploymentCtrl.h"
#include "frontend/DialogItem.h"
#include "frontend/PercentageLevelCtrl.h"
#include "scenario/ScenRatingScales.h"
#include "tools/EstabForceBox.h"
#include "tools/ForceDataExchange.h"
#include "tools/ForceDataWindow.h"
#include "tools/ForceIconCtrl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
// Ties a rating's control id to its caption and to the scale the control uses. The scale is only
// pointed to, so it has to outlive the page.
struct SummaryRating
{
    std::int32_t id;
    const char* label;
    const FPRatingScale* scale;
};

// The order counts twice: an entry's index is its slot in the record's ratings array and also
// fixes its place in the grid. Morale, at index 2, is exchanged with ratings[2]. Moving an entry
// without moving the slot in the record would show one rating under another's caption.
const SummaryRating kSummaryRatings[] = {
    {1794, "Cohesion", &ScenRatingScales::CohesionScale},
    {1795, "Fatigue", &ScenRatingScales::FatigueScale},
    {1796, "Morale", &ScenRatingScales::MoraleScale},
    {1797, "Experience", &ScenRatingScales::ExperienceScale},
    {1798, "Training", &ScenRatingScales::TrainingScale},
    {1799, "Fitness", &ScenRatingScales::FitnessScale},
    {1800, "Aggro", &ScenRatingScales::AggressionScale},
    {1801, "Stubbornness", &ScenRatingScales::StubbornnessScale},
};

constexpr std::int32_t kSummaryStatusId = 1590;
constexpr std::int32_t kSummaryRemoveId = 1844;
} // namespace

ForceDataPageSummary::ForceDataPageSummary(ForceDataWindow& window) : ForceDataPage("Summary", 1996, window) {}

// Status values index the table directly, so its order has to follow the status codes. Values 0 to
// 5 give a name; -1 or 6 gives the empty string instead of reading outside the array. Two codes, 1
// and 5, share the same text.
const char* ForceDataPageSummary::StatusName(std::int32_t status)
{
    static const char* const names[] = {"On Map", "Destroyed", "Reinforcement", "WITHDRAWAL - BAD VALUE",
                                         "Inactive", "Destroyed"};
    return status >= 0 && status < 6 ? names[status] : "";
}

void ForceDataPageSummary::BuildControls(QGridLayout& grid, int row)
{
    AddReadOnlyEdit(grid, row, 0, "Command", 1584);
    grid.addWidget(AddLabel("Estab"), row + 1, 0);
    auto* estab = new EstabForceBox(this);
    SetDialogItemId(estab, 1582);
    grid.addWidget(estab, row + 1, 1);
    auto* superior = new ForceIconCtrl(this);
    SetDialogItemId(superior, 1611);
    // The icon spans two rows, beside both the command and the establishment, so its label sits
    // only in the first of them.
    grid.addWidget(AddLabel("Super Force"), row, 2, Qt::AlignRight);
    grid.addWidget(superior, row, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);

    auto* figures = new QHBoxLayout();
    figures->setSpacing(8);
    // The three figures share one nested row, so their widths do not affect the four columns of
    // the page grid. The ids are the ones DoDataExchange fills from UnitFigures.
    for (const auto& [id, label] : {std::pair{1622, "APer"}, std::pair{1623, "AArm"}, std::pair{1624, "Arm"}}) {
        figures->addWidget(AddLabel(label));
        figures->addWidget(AddNumberEdit(this, id, true));
    }
    figures->addStretch(1);
    grid.addLayout(figures, row + 2, 0, 1, 4);

    grid.addWidget(AddLabel("Status"), row + 3, 0);
    // The label starts empty; DoDataExchange writes the status name into it through its id.
    auto* status = AddLabel("", kSummaryStatusId);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid.addWidget(status, row + 3, 1);
    auto* remove = new QPushButton(QStringLiteral("Remove From Map"), this);
    SetDialogItemId(remove, kSummaryRemoveId);
    remove->setToolTip(QStringLiteral("Shows the unit as taken off the map; the unit itself is not changed"));
    connect(remove, &QPushButton::clicked, this, [this] { RemoveFromMap(); });
    grid.addWidget(remove, row + 3, 2, 1, 2);

    grid.addWidget(AddLabel("Personnel"), row + 4, 0);
    grid.addWidget(AddNumberEdit(this, 1619, true), row + 4, 1);
    grid.addWidget(AddLabel("% of Estab"), row + 4, 2);
    grid.addWidget(AddNumberEdit(this, 1695, true), row + 4, 3);
    grid.addWidget(AddLabel("Deployment"), row + 5, 0);
    auto* deployment = new DeploymentCtrl(this);
    SetDialogItemId(deployment, 1575);
    deployment->setEnabled(false);
    deployment->setToolTip(QStringLiteral("The unit's deployment state"));
    grid.addWidget(deployment, row + 5, 1);
    grid.addWidget(AddLabel("Staff Cap"), row + 5, 2);
    grid.addWidget(AddNumberEdit(this, 1668, true), row + 5, 3);
    grid.addWidget(AddLabel("Staff Qual %"), row + 6, 2);
    grid.addWidget(AddNumberEdit(this, 1670, true), row + 6, 3);

    int at = row + 7;
    // Ratings go two to a row, each taking a caption column and a control column. Index 5,
    // Fitness, lands in row at + 2 (5 / 2) with its caption in column 2 (5 % 2 * 2) and its
    // control in column 3.
    for (std::size_t index = 0; index < std::size(kSummaryRatings); ++index) {
        const SummaryRating& rating = kSummaryRatings[index];
        const int ratingRow = at + static_cast<int>(index / 2);
        const int column = static_cast<int>(index % 2) * 2;
        grid.addWidget(AddLabel(rating.label), ratingRow, column);
        auto* level = new PercentageLevelCtrl(this);
        level->SetControlId(rating.id);
        level->setMinimumSize(140, 18);
        level->setToolTip(QString::fromLatin1(kViewOnlyTip));
        grid.addWidget(level, ratingRow, column + 1);
    }
    // Eight ratings at two to a row fill four rows. A ninth entry in the table would need a fifth
    // row here, or the history label would share a row with it.
    at += 4;
    grid.addWidget(AddLabel("Unit History"), at, 0, 1, 4);
    auto* history = new QPlainTextEdit(this);
    history->setReadOnly(true);
    SetDialogItemId(history, 1676);
    grid.addWidget(history, at + 1, 0, 1, 4);
    grid.setRowStretch(at + 1, 1);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
}

bool ForceDataPageSummary::InitPage()
{
    // The scales are set here rather than in BuildControls, finding each control by its id. An id
    // that finds no control, or one of another type, is skipped.
    for (const SummaryRating& rating : kSummaryRatings)
        if (auto* level = dynamic_cast<PercentageLevelCtrl*>(GetDialogItem(this, rating.id)))
            level->SetRatingScale(rating.scale);
    return true;
}

// Changes only the window's record and the two controls that depend on the status, so no full
// exchange is needed. The unit keeps its own status, and its next status notification puts that
// status back into the record.
void ForceDataPageSummary::RemoveFromMap()
{
    GetRecord().status = kScenForceInactive;
    if (auto* status = dynamic_cast<QLabel*>(GetDialogItem(this, kSummaryStatusId)))
        status->setText(QString::fromLatin1(StatusName(kScenForceInactive)));
    if (QWidget* button = GetDialogItem(this, kSummaryRemoveId))
        button->setEnabled(false);
}

void ForceDataPageSummary::DoDataExchange(DataExchange& exchange)
{
    ForceDataPage::DoDataExchange(exchange);
    ForceEditRecord& record = GetRecord();
    DDX_Text(exchange, 1584, record.commandName);
    DDX_EstabForce(exchange, 1582, record.establishment);
    const ForceDataWindow::UnitFigures& figures = GetWindow().GetFigures();
    DDX_ForceIconFromForce(exchange, 1611, figures.superior.Get());
    // When the establishment did not resolve, the figures hold only their zero defaults, so the
    // three fields are left alone rather than shown as 0.
    if (figures.known) {
        DDX_ShortText(exchange, 1622, figures.antiPersonnel);
        DDX_ShortText(exchange, 1623, figures.antiArmour);
        DDX_ShortText(exchange, 1624, figures.armour);
    }
    // The status has no editable control, so it goes one way, from record to label. Saving skips
    // this block and leaves record.status as RemoveFromMap or the last load set it. The button is
    // enabled only while the status is on map, so a unit already off it cannot be removed again.
    if (!exchange.IsSaving()) {
        if (auto* status = dynamic_cast<QLabel*>(GetDialogItem(this, kSummaryStatusId)))
            status->setText(QString::fromLatin1(StatusName(record.status)));
        if (QWidget* button = GetDialogItem(this, kSummaryRemoveId))
            button->setEnabled(record.status == kScenForceOnMap);
    }
    DDX_Text(exchange, 1619, record.personnel);
    DDX_Percent(exchange, 1695, record.percentOfEstab);
    // The index picks both the control id and the slot in the record, which is why the table and
    // the array must share one order.
    for (std::size_t index = 0; index < std::size(kSummaryRatings); ++index)
        DDX_PercentageLevel(exchange, kSummaryRatings[index].id, record.ratings[index]);
    DDX_Deployment(exchange, 1575, record.deployment);
    DDX_CPodFloatAsReal(exchange, 1668, record.staffCapacity);
    DDX_Percent(exchange, 1670, record.staffQuality);
    DDX_Text(exchange, 1676, record.unitHistory);
}
