/*
 * Shows the state of one crossing, working from a copy of its figures. Refresh settles which
 * crossing is meant, ReadFigures looks it up under the state lock, and ShowFigures fills the
 * controls once the lock is gone. CreateControls has to run first, because the labels and bars are
 * found by object names built from their ids. A requested crossing replaces the one shown only
 * while the dialog is marked as loading.
 */
#include "shell/FGCrossingPointDlgPane.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "shell/FGCrossingPointViewDialog.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelections.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <array>
#include <mutex>

namespace
{
// The position in the table is the crossing class, 0 to 5. NextClassName moves along it by adding
// one, so the order matters as much as the words.
constexpr std::array<const char*, 6> kCrossingClassNames = {"Crossing Point",    "Ferry",
                                                            "Light Road Bridge", "Medium Road Bridge",
                                                            "Heavy Road Bridge", "Rail Bridge"};
} // namespace

FGCrossingPointDlgPane::FGCrossingPointDlgPane(GameDocument* document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("crossingPane"));
    // Shown and requested start out equal, so a pane that is refreshed without any request shows
    // the map's selection.
    m_shown = m_requested = GetToolSelections().GetSelectedCrossingPoint();
}

std::string FGCrossingPointDlgPane::ClassName(std::int32_t crossingClass)
{
    // The negative test comes before the cast, which would turn a negative class into a huge
    // index.
    if (crossingClass < 0 || static_cast<std::size_t>(crossingClass) >= kCrossingClassNames.size())
        return std::string();
    return kCrossingClassNames[static_cast<std::size_t>(crossingClass)];
}

std::string FGCrossingPointDlgPane::NextClassName(std::int32_t crossingClass)
{
    // A crossing place is built up into a light road bridge; a rail bridge
    // (or a class the table does not know) leads nowhere.
    if (crossingClass == 0)
        return ClassName(2);
    // These classes lead to their neighbour in the table: a ferry (1) to a light road bridge (2),
    // a heavy road bridge (4) to a rail bridge (5).
    if (crossingClass >= 1 && crossingClass <= 4)
        return ClassName(crossingClass + 1);
    return std::string();
}

int FGCrossingPointDlgPane::Percent(std::int64_t part, std::int64_t whole)
{
    if (whole <= 0 || part <= 0)
        return 0;
    // Multiplying before dividing keeps the fraction, which is then cut off: 30 of 70 is 3000 /
    // 70, giving 42. More work than needed still reads as 100.
    return static_cast<int>(std::min<std::int64_t>(100, part * 100 / whole));
}

void FGCrossingPointDlgPane::CreateControls(int x, int y, FGCrossingPointViewDialog* dialog)
{
    m_dialog = dialog;
    // A crossing remembered from before the dialog was hidden takes precedence over the map
    // selection read in the constructor.
    if (dialog != nullptr && dialog->GetRememberedCrossing() != 0)
        m_shown = dialog->GetRememberedCrossing();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The object name set here is what GetText later searches for, so the id and the name pattern
    // must stay in step with it. The minimum width leaves room for a long construction text,
    // whichever text is shown first.
    const auto makeText = [this](int id) {
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("control%1").arg(id));
        text->setFrameShape(QFrame::StyledPanel);
        text->setFrameShadow(QFrame::Sunken);
        text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("Constructing Medium Road Bridge")) + 12);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return text;
    };
    const auto makeBar = [this](int id, const QString& tip) {
        auto* bar = new KXPercentageBarControl(this);
        bar->setObjectName(QStringLiteral("control%1").arg(id));
        bar->setToolTip(tip);
        bar->setMinimumWidth(110);
        return bar;
    };
    grid->addWidget(makeText(kClassId), 0, 0, 1, 2);
    grid->addWidget(makeText(kPrimedId), 1, 0);
    grid->addWidget(makeBar(kPrimedBarId, QStringLiteral("Demolition charges placed")), 1, 1);
    grid->addWidget(makeText(kConstructionId), 2, 0);
    grid->addWidget(makeBar(kConstructionBarId, QStringLiteral("Construction done")), 2, 1);
    move(x, y);
    adjustSize();
}

QLabel* FGCrossingPointDlgPane::GetText(int id) const
{
    // Null until CreateControls has made the label, which is why the callers test the result
    // before using it.
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

KXPercentageBarControl* FGCrossingPointDlgPane::GetBar(int id) const
{
    return findChild<KXPercentageBarControl*>(QStringLiteral("control%1").arg(id));
}

void FGCrossingPointDlgPane::ShowEmpty()
{
    if (QLabel* text = GetText(kClassId))
        text->setText(QStringLiteral("No crossing"));
    // Only the class label stays visible in the empty state. ShowFigures brings the demolition
    // controls back, and the construction ones when building is under way.
    for (int id : {kPrimedId, kConstructionId})
        if (QLabel* text = GetText(id))
            text->hide();
    for (int id : {kPrimedBarId, kConstructionBarId})
        if (KXPercentageBarControl* bar = GetBar(id))
            bar->hide();
}

bool FGCrossingPointDlgPane::ReadFigures(GameDocument& document, std::int32_t crossingID, Figures& figures)
{
    // Cleared before any of the early returns, so a failed lookup leaves default figures and not
    // those of an earlier crossing.
    figures = {};
    if (crossingID == 0)
        return false;
    // Held over the whole search when there is an event thread. The figures are plain numbers
    // copied out, so no pointer to the crossing outlives the lock.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenScenario* scenario = document.GetScenario();
    CPodDatabase* database = scenario != nullptr ? scenario->GetDatabase() : nullptr;
    if (database == nullptr)
        return false;
    // The crossing is searched for by its ID at each read. One that has left the database is
    // simply not found, and the function returns false.
    for (CPodObjectIterator<ScenCrossingPoint> it(database); !it.AtEnd(); it.Next()) {
        const ScenCrossingPoint* point = it.Current();
        if (point == nullptr || point->GetObjectID() != crossingID)
            continue;
        figures.found = true;
        figures.crossingClass = point->GetCrossingClass();
        figures.primedPoints = point->GetDemolitionWork();
        figures.requiredWork = point->GetRequiredWork();
        figures.constructionWork = point->GetUpgradeWork();
        figures.constructionLevel = point->GetBridgingWork();
        figures.beingBuilt = !point->IsBridgingListEmpty();
        return true;
    }
    return false;
}

void FGCrossingPointDlgPane::ShowFigures(const Figures& figures)
{
    const std::string name = ClassName(figures.crossingClass);
    if (QLabel* text = GetText(kClassId))
        text->setText(name.empty() ? QStringLiteral("-") : QString::fromStdString(name));
    const std::int32_t required = figures.requiredWork;
    if (QLabel* text = GetText(kPrimedId)) {
        // Primed means more than half the required work, while the bar measures against all of it.
        // With 100 required, 50 reads "Unprimed" and 51 reads "Primed" with the bar at 51%.
        text->setText(figures.primedPoints > required / 2 ? QStringLiteral("Primed") : QStringLiteral("Unprimed"));
        text->show();
    }
    if (KXPercentageBarControl* bar = GetBar(kPrimedBarId)) {
        bar->SetPercentage(Percent(figures.primedPoints, required));
        bar->SetStartPercentage(-1);
        bar->show();
    }
    const std::string next = NextClassName(figures.crossingClass);
    // All three are needed: an amount of work to measure against, a bridging list that is not
    // empty, and a class to build towards. A rail bridge has no next class, so its construction
    // row stays hidden.
    const bool building = figures.constructionWork != 0 && figures.beingBuilt && !next.empty();
    QLabel* construction = GetText(kConstructionId);
    KXPercentageBarControl* bar = GetBar(kConstructionBarId);
    if (construction != nullptr)
        construction->setVisible(building);
    if (bar != nullptr)
        bar->setVisible(building);
    if (!building)
        return;
    if (construction != nullptr)
        construction->setText(QString::fromStdString("Constructing " + next));
    if (bar != nullptr) {
        bar->SetPercentage(Percent(figures.constructionLevel, figures.constructionWork));
        bar->SetStartPercentage(-1);
    }
}

bool FGCrossingPointDlgPane::Refresh()
{
    // Without a dialog these read as nothing remembered and not loading, so the pane keeps its
    // current crossing and a new request does not replace it.
    const std::int32_t remembered = m_dialog != nullptr ? m_dialog->GetRememberedCrossing() : 0;
    const bool loading = m_dialog != nullptr && m_dialog->IsLoadingObject();
    if (m_shown == 0 && m_requested == 0) {
        ShowEmpty();
        return false;
    }
    // During an explicit change the pane turns to the requested crossing, or to none.
    if (remembered == 0 && loading) {
        // With 7 shown and 9 requested, the first step clears the 7 and the second puts 9 in its
        // place. With 0 requested only the first step acts, and the pane ends up empty.
        if (m_shown != 0 && m_shown != m_requested)
            m_shown = 0;
        if (m_requested != 0 && m_requested != m_shown)
            m_shown = m_requested;
    }
    Figures figures;
    if (m_shown == 0 || m_document == nullptr || !ReadFigures(*m_document, m_shown, figures)) {
        // Both IDs are dropped, so a crossing that has gone is not searched for again at the next
        // refresh. A new request made while loading brings the pane back.
        m_shown = 0;
        m_requested = 0;
        ShowEmpty();
        return false;
    }
    ShowFigures(figures);
    return true;
}
