#include "GameWindowTestSupport.h"

#include "shell/FGArtyTab.h"
#include "shell/FGDataSummaryControl.h"
#include "shell/FGForceTreeTab.h"
#include "shell/FGSummaryPane.h"
#include "shell/FGSupplyTab.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolState.h"

#include <QLabel>
#include <QTabWidget>

// The summary pane in its data summary control over a game of the sample:
// its header, the tab it switches to, and which pane the control shows and
// refreshes.
namespace summary_pane
{
// A pane that counts its refreshes and always wants to be shown.
class CountingPane final : public FGDataSummaryPane
{
public:
    CountingPane(FGDataSummaryControl& control, std::int32_t id) : FGDataSummaryPane(control, id) {}
    bool Refresh() override
    {
        ++refreshes;
        return true;
    }
    int refreshes = 0;
};

class SummaryPaneInGameTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenFirstScenario();
        ASSERT_NE(m_document, nullptr);
        m_holder = std::make_unique<QWidget>();
        m_holder->resize(240, 520);
        m_summary = new FGDataSummaryControl(QPoint(4, 4), m_document, m_holder.get(), m_window);
        m_holder->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_holder.reset();
        ShellTest::TearDown();
    }
    static void Settle()
    {
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
    FGSummaryPane& Pane() const { return *m_summary->GetSummaryPane(); }
    void Save(const char* name) const
    {
        QApplication::processEvents();
        EXPECT_TRUE(m_holder->grab().save(QStringLiteral("%1/%2.png").arg(TARVEX_BUILD_FOLDER, name)));
    }

    std::unique_ptr<QWidget> m_holder;
    FGDataSummaryControl* m_summary = nullptr;
};

TEST_F(SummaryPaneInGameTest, TheHeaderNamesTheScenarioAndTheSelectionChoosesTheTab)
{
    EXPECT_EQ(m_summary->GetShownPane(), &Pane());
    EXPECT_FALSE(Pane().isHidden());
    EXPECT_EQ(Pane().GetHeader(FGSummaryPane::kTitleId)->text(), "The Bridge at Vellin");
    EXPECT_FALSE(Pane().GetHeader(FGSummaryPane::kStartId)->text().isEmpty());
    EXPECT_FALSE(Pane().GetHeader(FGSummaryPane::kEndId)->text().isEmpty());
    EXPECT_TRUE(Pane().GetHeader(FGSummaryPane::kEndId)->toolTip().contains("1944"));
    QTabWidget* tabs = Pane().GetTabControl();
    ASSERT_EQ(tabs->count(), 7);
    const char* texts[] = {"Obj", "Brf", "Reinf", "Sup", "FS", "OB", "Msg"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tabs->tabText(i), texts[i]);
    EXPECT_EQ(tabs->tabToolTip(FGSummaryPane::kOrderOfBattleTab), "O - OB Display");
    EXPECT_EQ(Pane().GetActiveTab(), FGSummaryPane::kObjectivesTab);
    Save("summary-objectives");

    // A supply entry point selected on the map: "Sup".
    const std::int32_t west = Pane().GetSupplyTab()->GetRecords().front()->objectID;
    GetToolSelections().Select(ToolSelectedSupplyEntryPoint(west));
    Settle();
    EXPECT_EQ(Pane().GetActiveTab(), FGSummaryPane::kSupplyTab);
    EXPECT_EQ(Pane().GetSupplyTab()->GetChart()->GetActiveSeries(), 0);
    Save("summary-supply");

    // The order-of-battle key: "OB", the pane shown; with no unit selected
    // the tree marks none.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    Settle();
    Pane().hide();
    GetToolSubject().Notify(FGSummaryPane::kOrbatKeyCode, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Pane().GetActiveTab(), FGSummaryPane::kOrderOfBattleTab);
    EXPECT_FALSE(Pane().isHidden());
    EXPECT_EQ(m_summary->GetShownPane(), &Pane());
    EXPECT_TRUE(Pane().GetForceTreeTab()->GetTree()->GetCurrentUnit().IsNull());
    EXPECT_EQ(Pane().GetForceTreeTab()->GetCountField()->text(), "23");
    Save("summary-order-of-battle");
    // The fire support key: "FS".
    GetToolSubject().Notify(FGSummaryPane::kFireSupportKeyCode, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Pane().GetActiveTab(), FGSummaryPane::kFireSupportTab);
}

TEST_F(SummaryPaneInGameTest, TheMinuteRefreshesOnlyTheShownPane)
{
    auto* other = new CountingPane(*m_summary, 3);
    ASSERT_EQ(m_summary->GetShownPane(), &Pane());
    QLabel* title = Pane().GetHeader(FGSummaryPane::kTitleId);
    title->clear();
    m_summary->Update(FGDataSummaryControl::kMinuteCode, nullptr);
    EXPECT_EQ(title->text(), "The Bridge at Vellin") << "the shown pane is refreshed";
    EXPECT_EQ(other->refreshes, 0) << "a hidden pane is not";
    // The other pane asks and is shown at the next choice; the summary pane
    // hides and the minute no longer reaches it.
    other->RequestPane();
    m_summary->ChoosePane();
    EXPECT_EQ(m_summary->GetShownPane(), other);
    EXPECT_TRUE(Pane().isHidden());
    title->clear();
    m_summary->Update(FGDataSummaryControl::kMinuteCode, nullptr);
    EXPECT_EQ(other->refreshes, 1);
    EXPECT_TRUE(title->text().isEmpty());
    // The tree's double click asks for pane 1, which no pane is: the
    // request goes.
    other->RequestPane();
    m_summary->Update(FGDataSummaryControl::kTreeDataShownCode, nullptr);
    EXPECT_EQ(m_summary->GetRequestedPane(), nullptr);
    delete other;
    EXPECT_EQ(m_summary->GetShownPane(), nullptr);
    m_summary->ChoosePane();
    EXPECT_EQ(m_summary->GetShownPane(), &Pane());
}

TEST_F(SummaryPaneInGameTest, AReportWithASenderAndTheFireSupportListBringThePaneBack)
{
    auto* other = new CountingPane(*m_summary, 3);
    other->RequestPane();
    m_summary->ChoosePane();
    ASSERT_EQ(m_summary->GetShownPane(), other);
    // The message tab's request for its pane.
    Pane().ReceiveNotification(FGSummaryPane::kActivatePaneCode);
    m_summary->ChoosePane();
    EXPECT_EQ(m_summary->GetShownPane(), &Pane());
    EXPECT_TRUE(other->isHidden());
    delete other;
}
} // namespace summary_pane
