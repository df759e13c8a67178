/*
 * Builds a header of labels over a tab widget and keeps both in step with the scenario and the
 * selection. The constructor makes a page for each Tab value and only then attaches the pane to
 * the tool selections and the tool subject. Refresh pulls: it copies the header data under the
 * event thread's state lock, then has several tabs update themselves. Update is pushed by the
 * observed subjects and changes tabs or asks for the pane to be shown. The message tab reaches the
 * same request through ReceiveNotification.
 */
#include "shell/FGSummaryPane.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"
#include "shell/FGArtyTab.h"
#include "shell/FGBriefingTab.h"
#include "shell/FGDataSummaryControl.h"
#include "shell/FGForceTreeTab.h"
#include "shell/FGMessageTab.h"
#include "shell/FGReinforcementTab.h"
#include "shell/FGScenarioTab.h"
#include "shell/FGSupplyTab.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

namespace
{
// Indexed by the Tab enum, so the order here must match it.
constexpr const char* kSummaryTabTexts[] = {"Obj", "Brf", "Reinf", "Sup", "FS", "OB", "Msg"};

// The page gets its layout here because the constructor adds the panel through page->layout().
QWidget* FGSummaryPage(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return page;
}
} // namespace

FGSummaryPane::FGSummaryPane(FGDataSummaryControl& control, std::int32_t id, GameDocument* document,
                             FPObserver* window)
    : FGDataSummaryPane(control, id), m_document(document)
{
    setObjectName(QStringLiteral("summaryPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* header = new QGridLayout();
    header->setContentsMargins(2, 2, 2, 0);
    header->setVerticalSpacing(2);
    // The object name built from the id is what GetHeader searches for, so Refresh finds the title
    // and times without stored pointers.
    const auto label = [this](int id, const QString& text) {
        auto* field = new QLabel(text, this);
        field->setObjectName(QStringLiteral("control%1").arg(id));
        return field;
    };
    QLabel* title = label(kTitleId, QString());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setFixedHeight(18);
    header->addWidget(title, 0, 0, 1, 4);
    header->addWidget(label(1268, QStringLiteral("Start:")), 1, 0);
    header->addWidget(label(kStartId, QString()), 1, 1);
    header->addWidget(label(6588, QStringLiteral("End:")), 1, 2, Qt::AlignRight);
    QLabel* end = label(kEndId, QString());
    end->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(end, 1, 3);
    header->setColumnStretch(1, 1);
    layout->addLayout(header);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("summaryTabs"));
    // Seven tabs across the side bar's width.
    m_tabs->setUsesScrollButtons(true);
    QFont small = m_tabs->tabBar()->font();
    small.setPixelSize(11);
    m_tabs->tabBar()->setFont(small);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 2px 4px; margin-right: 0px; border: 1px solid #9a9a9a; border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: #dcdcd6; }"
        " QTabBar::tab:selected { background: #ffffff; }"));
    layout->addWidget(m_tabs, 1);
    // Each Tab value gets a page even when it has no panel. The index that addTab returns is
    // stored in m_tabIndex, which SetActiveTab and GetActiveTab use to translate between Tab
    // values and widget positions.
    for (int tab = 0; tab < kTabCount; ++tab) {
        QWidget* page = FGSummaryPage(m_tabs);
        QWidget* panel = nullptr;
        switch (tab) {
        case kObjectivesTab:
            panel = m_scenario = FGScenarioTab::CreateInPane(document, page);
            break;
        case kBriefingTab:
            panel = m_briefing = FGBriefingTab::CreateInPane(document, page);
            break;
        case kReinforcementsTab:
            panel = m_reinforcements = FGReinforcementTab::CreateInPane(document, page);
            break;
        case kSupplyTab:
            panel = m_supply = FGSupplyTab::CreateInPane(document, page);
            break;
        case kFireSupportTab:
            panel = m_arty = FGArtyTab::CreateInPane(document, page);
            break;
        case kOrderOfBattleTab:
            panel = m_forceTree = FGForceTreeTab::CreateInPane(document, page, &control, window);
            break;
        default:
            // CreateInPane takes the document by reference here, so without one the page stays
            // empty and m_messages stays null. GetMessageTab can therefore return null.
            if (document != nullptr) {
                m_messages = FGMessageTab::CreateInPane(*document, page);
                m_messages->SetNotificationHandler([this](std::int32_t code) { ReceiveNotification(code); });
                panel = m_messages;
            }
            break;
        }
        if (panel != nullptr)
            page->layout()->addWidget(panel);
        m_tabIndex[static_cast<std::size_t>(tab)] = m_tabs->addTab(page, QString::fromLatin1(kSummaryTabTexts[tab]));
    }
    m_tabs->setTabToolTip(m_tabIndex[kOrderOfBattleTab], QStringLiteral("O - OB Display"));
    m_tabs->setCurrentIndex(m_tabIndex[kObjectivesTab]);
    // Attached after the tabs exist, since Update uses m_forceTree and m_tabIndex.
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
    // As wide as the side bar leaves it; at least kHeight high, and as high
    // as the bar's bottom where the window is taller.
    setFixedWidth(kWidth);
    setMinimumHeight(kHeight);
    resize(kWidth, kHeight);
}

FGSummaryPane::~FGSummaryPane()
{
    StopObserving();
}

QLabel* FGSummaryPane::GetHeader(int id) const
{
    return findChild<QLabel*>(QStringLiteral("control%1").arg(id));
}

// Gives a Tab value, not a widget index; -1 when the current index belongs to no stored tab, as
// when no page is current.
int FGSummaryPane::GetActiveTab() const
{
    const int index = m_tabs->currentIndex();
    for (int tab = 0; tab < kTabCount; ++tab)
        if (m_tabIndex[static_cast<std::size_t>(tab)] == index)
            return tab;
    return -1;
}

// A value outside the enum's range leaves the current tab as it is.
void FGSummaryPane::SetActiveTab(int tab)
{
    if (tab >= 0 && tab < kTabCount)
        m_tabs->setCurrentIndex(m_tabIndex[static_cast<std::size_t>(tab)]);
}

bool FGSummaryPane::Refresh()
{
    std::string title;
    FPDateTime start;
    FPDateTime end;
    if (m_document != nullptr) {
        // Declared outside the if so that the lock lasts until the copies are made. It is released
        // at the end of this block, before the tabs refresh: the mutex is not recursive, and a tab
        // that locked it again on this thread would hang. Without an event thread nothing is
        // locked.
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (const ScenScenario* scenario = m_document->GetScenario()) {
            title = scenario->GetName();
            start = scenario->GetStartTime();
            end = scenario->GetEndTime();
        }
    }
    GetHeader(kTitleId)->setText(QString::fromStdString(title));
    const auto time = [this](int id, FPDateTime value) {
        QLabel* field = GetHeader(id);
        // With no document or scenario the times stay unset, and both text and tooltip are emptied
        // so that no earlier scenario's time remains.
        if (!value.IsSet()) {
            field->clear();
            field->setToolTip(QString());
            return;
        }
        field->setText(QString::fromStdString(GameTimeText::Format(value)));
        std::string text;
        value.GetLongText(text);
        field->setToolTip(QString::fromStdString(text));
    };
    time(kStartId, start);
    time(kEndId, end);
    m_scenario->RefreshDetails();
    m_briefing->Refresh();
    m_reinforcements->Refresh();
    m_arty->RefreshSelectedUnit();
    m_forceTree->Rebuild();
    // Both conditions are needed: a force selected by other means than a pick on the map leaves
    // the player's current tab alone.
    const ToolSelections& selections = GetToolSelections();
    if (selections.HasSelection(ToolSelectionKind::kForce) && selections.IsPickedOnMap())
        SetActiveTab(kOrderOfBattleTab);
    return true;
}

void FGSummaryPane::ReceiveNotification(std::int32_t code)
{
    if (code == kActivatePaneCode)
        RequestPane();
}

void FGSummaryPane::Update(std::int32_t code, void*)
{
    ToolSelections& selections = GetToolSelections();
    switch (code) {
    case ToolSelections::kChangedCode: {
        if (selections.HasSelection(ToolSelectionKind::kObjectiveWayPoint))
            SetActiveTab(kObjectivesTab);
        // Only the first selected force counts. With no forces, or a first entry of another type,
        // the tree is given null.
        GameAnimForceObject* first = nullptr;
        if (!selections.GetSelectedForces().empty())
            if (const auto* force = dynamic_cast<const ToolSelectedForce*>(selections.GetSelectedForces().front().get()))
                first = force->GetAnimForce();
        m_forceTree->SelectUnit(first);
        // Checked after the objective, so if both kinds are selected the supply tab is the one
        // left showing.
        if (selections.HasSelection(ToolSelectionKind::kSupplyEntryPoint))
            SetActiveTab(kSupplyTab);
        break;
    }
    case kOrbatKeyCode:
        SetActiveTab(kOrderOfBattleTab);
        RequestPane();
        // Has the observers of the selections, this pane included, handle the current selection
        // again, which passes the selected unit to the tree. It comes back into Update with
        // kChangedCode, a branch that sends nothing itself, so the two do not loop.
        selections.Notify(ToolSelections::kChangedCode);
        break;
    case kFireSupportKeyCode:
        SetActiveTab(kFireSupportTab);
        RequestPane();
        selections.Notify(ToolSelections::kChangedCode);
        break;
    default:
        break;
    }
}
