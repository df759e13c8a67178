/*
 * Lays out and exchanges the commander's name, rank, ratings and biography. One table drives the
 * ratings through three steps: BuildControls makes a level control for each entry, InitPage finds
 * it again by ID and gives it its scale, and DoDataExchange ties it to the record by position. The
 * base class runs the first two in that order when the page is created.
 */
#include "tools/ForceDataPageCommander.h"

#include "mapview/ForceEditRecord.h"

#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "frontend/PercentageLevelCtrl.h"
#include "scenario/ScenRatingScales.h"
#include "tools/RankComboBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{
// Ties a rating's control ID to its caption and its scale. The scale is only pointed to, not
// owned.
struct CommanderRating
{
    std::int32_t id;
    const char* label;
    const FPRatingScale* scale;
};

// In the record's order of the five commander ratings.
const CommanderRating kCommanderRatings[] = {
    {1693, "Leadership", &ScenRatingScales::LeadershipScale},
    {1690, "Aggression", &ScenRatingScales::AggressionScale},
    {1691, "Determination", &ScenRatingScales::DeterminationScale},
    {1667, "Efficiency", &ScenRatingScales::EfficiencyScale},
    {1692, "Judgement", &ScenRatingScales::JudgementScale},
};
} // namespace

ForceDataPageCommander::ForceDataPageCommander(ForceDataWindow& window) : ForceDataPage("Commander", 2003, window) {}

void ForceDataPageCommander::BuildControls(QGridLayout& grid, int row)
{
    AddReadOnlyEdit(grid, row, 0, "Cmdr Name", 1583);
    grid.addWidget(AddLabel("Rank"), row + 1, 0);
    auto* rank = new RankComboBox(this);
    SetDialogItemId(rank, 1585);
    // The rank is shown but cannot be changed by the user.
    rank->setEnabled(false);
    rank->setToolTip(QStringLiteral("The commander's rank in the service"));
    grid.addWidget(rank, row + 1, 1);
    // Counts the grid rows on from the name and rank. With a first row of 2, these take rows 2 and
    // 3, the five ratings rows 4 to 8, the biography's caption row 9 and its text row 10.
    int at = row + 2;
    for (const CommanderRating& rating : kCommanderRatings) {
        grid.addWidget(AddLabel(rating.label), at, 0);
        auto* level = new PercentageLevelCtrl(this);
        level->SetControlId(rating.id);
        level->setMinimumSize(160, 18);
        level->setToolTip(QString::fromLatin1(kViewOnlyTip));
        grid.addWidget(level, at, 1);
        ++at;
    }
    grid.addWidget(AddLabel("Biography"), at, 0, 1, 4);
    auto* biography = new QPlainTextEdit(this);
    biography->setReadOnly(true);
    SetDialogItemId(biography, 1694);
    grid.addWidget(biography, at + 1, 0, 1, 4);
    // The biography's text takes the spare height and column 1 the spare width, so the rows above
    // keep their size.
    grid.setRowStretch(at + 1, 1);
    grid.setColumnStretch(1, 1);
}

bool ForceDataPageCommander::InitPage()
{
    // A control that is missing or of another type is passed over, and the page still initialises.
    for (const CommanderRating& rating : kCommanderRatings)
        if (auto* level = dynamic_cast<PercentageLevelCtrl*>(GetDialogItem(this, rating.id)))
            level->SetRatingScale(rating.scale);
    return true;
}

void ForceDataPageCommander::DoDataExchange(DataExchange& exchange)
{
    // The base exchange handles the unit's name and symbol; without this call they would not be
    // filled on this page.
    ForceDataPage::DoDataExchange(exchange);
    ForceEditRecord& record = GetRecord();
    DDX_Text(exchange, 1583, record.commanderName);
    DDX_Rank(exchange, 1585, record.GetEstab(), record.commanderRank);
    // Position alone links a control to its figure: index 2 pairs control 1691, Determination,
    // with commanderRatings[2]. Reordering the table without the record would show figures under
    // the wrong captions, and a new entry needs a matching element in the record.
    for (std::size_t index = 0; index < std::size(kCommanderRatings); ++index)
        DDX_PercentageLevel(exchange, kCommanderRatings[index].id, record.commanderRatings[index]);
    DDX_Text(exchange, 1694, record.biography);
}
