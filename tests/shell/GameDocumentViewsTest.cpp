// The game document's views: the list, the quit question on the last one,
// and their display settings read from and written to the profile.
#include <gtest/gtest.h>

#include "foundation/FPAlertImp.h"
#include "foundation/FPAskSave.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "shell/Win32GameDocument.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Answers the quit question as told and counts the questions.
class QuitAnswer final : public FPAlertImp
{
public:
    // The reply goes back through the out parameter before the call returns, so a close that
    // raises the question gets its answer at once and no dialog or event loop is needed.
    void Ask(const char* text, int* answer) override
    {
        questions.emplace_back(text);
        *answer = reply;
    }
    // No is the reply unless a test sets another, so a last view closes without a save handler.
    int reply = FPAskSave::kNo;
    std::vector<std::string> questions;
};

class GameDocumentViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with an empty store held in memory, so settings left by one test cannot
        // reach the next. It has to be in place before a document reads or writes view options.
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        // The alert is given a plain pointer to a member of the fixture; TearDown takes it back
        // before that member is destroyed.
        SetAlertImp(FPAlertKind::AskSave, &m_answer);
        m_parent.resize(800, 600);
        m_parent.show();
    }
    void TearDown() override
    {
        SetAlertImp(FPAlertKind::AskSave, nullptr);
        FPSettingsStore::Install(nullptr);
    }

    // The caller has to destroy the frame, with delete or a unique_ptr: closing it only hides it
    // and leaves the object alive.
    Win32GameViewFrame* MakeFrame()
    {
        auto* frame = new Win32GameViewFrame("Sample", nullptr);
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(frame->Create(QRect(0, 0, 400, 300), &m_parent));
        frame->show();
        return frame;
    }

    // Puts a value straight into the section the document reads, so loading can be tested without
    // a view having saved anything first. The store takes the value unchecked here, which lets
    // tests plant values out of range.
    static void Store(const char* key, std::int32_t value)
    {
        FPSettingsStore::Get().PutInt(Win32GameDocument::kViewOptionsSection, key, value);
    }

    QuitAnswer m_answer;
    QWidget m_parent;
};

TEST_F(GameDocumentViewsTest, ClosingTheLastViewAsksTheQuitQuestionAndOneOfTwoDoesNot)
{
    Win32GameDocument document;
    Win32GameViewFrame* first = MakeFrame();
    Win32GameViewFrame* second = MakeFrame();
    document.AddView(*first);
    document.AddView(*second);
    ASSERT_EQ(document.GetViewCount(), 2u);
    EXPECT_EQ(document.GetFirstView(), first->GetView());

    // With another view still listed the close goes through unasked. It takes the frame out of the
    // list at once, although the object lives on, and the second view moves up to first.
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(m_answer.questions.empty());
    EXPECT_EQ(document.GetViewCount(), 1u);
    EXPECT_EQ(document.GetFirstView(), second->GetView());

    m_answer.reply = FPAskSave::kCancel;
    // QWidget::close returns false when the close is refused, so after Cancel the view must still
    // be both visible and counted.
    EXPECT_FALSE(second->close());
    ASSERT_EQ(m_answer.questions.size(), 1u);
    EXPECT_EQ(m_answer.questions.front(), "This will quit the game - do you wish to save your game?");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(document.GetViewCount(), 1u);
    delete first;
    // This frame is still listed after its refused close, so its destruction has to unlist it: the
    // count goes from 1 to 0. The first frame had already left the list when it closed.
    delete second;
    EXPECT_EQ(document.GetViewCount(), 0u);
    EXPECT_EQ(document.GetFirstView(), nullptr);
}

// Yes keeps the game: the view closes only once it has been saved.
TEST_F(GameDocumentViewsTest, TheQuitQuestionsAnswersDecideTheClose)
{
    const struct
    {
        const char* name;
        int reply;
        std::optional<bool> saved; // none: no way to save
        bool closes;
    } cases[] = {
        {"No", FPAskSave::kNo, std::nullopt, true},
        {"Cancel", FPAskSave::kCancel, true, false},
        {"Yes, saved", FPAskSave::kYes, true, true},
        {"Yes, the save failed", FPAskSave::kYes, false, false},
        {"Yes, nothing can save", FPAskSave::kYes, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Win32GameDocument document;
        int saves = 0;
        // Tests whether there is an answer, not what it is: a stored false still installs a
        // handler, one that reports a failed save.
        if (c.saved)
            document.SetSaveHandler([&saves, &c] {
                ++saves;
                return *c.saved;
            });
        // Declared after the document, so it is destroyed first, while the document that may still
        // list it exists.
        std::unique_ptr<Win32GameViewFrame> frame(MakeFrame());
        document.AddView(*frame);
        m_answer.reply = c.reply;
        EXPECT_EQ(frame->close(), c.closes);
        // One save is expected for Yes with a handler, whether or not it succeeds. Cancel has a
        // handler too and must leave the count at 0.
        EXPECT_EQ(saves, c.reply == FPAskSave::kYes && c.saved ? 1 : 0);
        EXPECT_EQ(document.GetViewCount(), c.closes ? 0u : 1u);
    }
}

TEST_F(GameDocumentViewsTest, AStoredAutoscaleOfOneLeavesAnAutoscaledViewAlone)
{
    const struct
    {
        // The stored number is the state wanted, not an order to toggle: 1 over a view already
        // autoscaled must not switch it off.
        std::int32_t stored;
        bool before;
        bool after;
    } cases[] = {{1, true, true}, {1, false, true}, {0, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.before ? " over autoscaled" : " over fixed"));
        Win32GameDocument document;
        FPMapViewOptions options;
        // Fresh options start with autoscaling off, so one toggle gives the "before" state.
        if (c.before)
            options.ToggleAutoscaleIcons();
        Store(Win32GameDocument::kAutoscaleKey, c.stored);
        // Taken after the set-up toggle, so only changes made by the load are counted.
        const std::uint64_t changes = options.GetChangeCount();
        document.LoadViewOptions(options);
        EXPECT_EQ(options.IsAutoscaleIcons(), c.after);
        // Compares two truths: for {1, true, true} the count must stand still, for {1, false,
        // true} it must move.
        EXPECT_EQ(options.GetChangeCount() == changes, c.before == c.after);
    }
}

// A value out of its range reads as the view's default; the other settings
// of the profile still apply.
TEST_F(GameDocumentViewsTest, SettingsOutOfRangeReadAsTheDefaultsWithNothingElseChanged)
{
    const struct
    {
        const char* key;
        std::int32_t value;
    } cases[] = {
        {Win32GameDocument::kIconStyleKey, 7},       {Win32GameDocument::kFootprintStyleKey, -1},
        {Win32GameDocument::kSymbolTypeKey, 99},     {Win32GameDocument::kOverlayKey, -3},
        {Win32GameDocument::kMilitarySymbolsKey, 5}, {Win32GameDocument::kGridKey, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // Replaces the store from SetUp, so the bad value of an earlier case is gone and each case
        // has just one.
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        Win32GameDocument document;
        // Never loaded, so it supplies the expected defaults without their numbers being written
        // here.
        FPMapViewOptions defaults;
        FPMapViewOptions options;
        Store(c.key, c.value);
        // One good setting beside the bad one, unless it is the bad one's key.
        const char* good = c.key == Win32GameDocument::kExtendedInfoKey ? Win32GameDocument::kIconStyleKey
                                                                           : Win32GameDocument::kExtendedInfoKey;
        Store(good, 1);
        document.LoadViewOptions(options);
        EXPECT_TRUE(options.IsExtendedIconInfo());
        EXPECT_EQ(options.GetIconStyle(), defaults.GetIconStyle());
        EXPECT_EQ(options.GetFootprintStyle(), defaults.GetFootprintStyle());
        // The symbol type key feeds the unit info mode, so this is the check that the stored 99
        // answers to.
        EXPECT_EQ(options.GetUnitInfoMode(), defaults.GetUnitInfoMode());
        EXPECT_EQ(options.GetOverlay(), defaults.GetOverlay());
        EXPECT_EQ(options.IsMilitarySymbols(), defaults.IsMilitarySymbols());
        EXPECT_EQ(options.GetSwitch(FPMapViewOptions::kGridSwitch), defaults.GetSwitch(FPMapViewOptions::kGridSwitch));
    }
}

// What one game's view leaves in the profile the next game's view takes.
TEST_F(GameDocumentViewsTest, AViewsSettingsGoToTheProfileWhenItClosesAndComeBackInTheNextGame)
{
    {
        Win32GameDocument document;
        std::unique_ptr<Win32GameViewFrame> frame(MakeFrame());
        document.AddView(*frame);
        FPMapViewOptions& options = frame->GetOptions();
        options.SetIconStyle(1);
        options.SetFootprintStyle(3);
        options.SetUnitInfoMode(9);
        options.SetOverlay(2);
        // Military symbols start on, so the toggle leaves them off, a value the next game could
        // not show by default.
        options.ToggleMilitarySymbols();
        options.SetSwitch(FPMapViewOptions::kGridSwitch, true);
        // Removing the view is what writes its options to the profile; the frame itself is neither
        // closed nor destroyed yet.
        document.RemoveView(*frame);
        EXPECT_EQ(document.GetViewCount(), 0u);
    }
    Win32GameDocument next;
    std::unique_ptr<Win32GameViewFrame> frame(MakeFrame());
    // Adding the view also loads the profile into its options. The first document and frame are
    // gone by now, so the values can only have come through the store.
    next.AddView(*frame);
    const FPMapViewOptions& options = frame->GetOptions();
    EXPECT_EQ(options.GetIconStyle(), 1);
    EXPECT_EQ(options.GetFootprintStyle(), 3);
    EXPECT_EQ(options.GetUnitInfoMode(), 9);
    EXPECT_EQ(options.GetOverlay(), 2);
    EXPECT_FALSE(options.IsMilitarySymbols());
    EXPECT_TRUE(options.GetSwitch(FPMapViewOptions::kGridSwitch));
}
} // namespace

namespace
{
// The choices a view takes from the profile become the document's own, and
// the map's smoothing goes to the profile for every view.
TEST_F(GameDocumentViewsTest, TheViewsForceIconChoicesAreTheDocumentsAndSmoothingIsKept)
{
    Win32GameDocument document;
    // The profile must be filled before AddView, which reads it.
    Store(Win32GameDocument::kIconStyleKey, 2);
    Store(Win32GameDocument::kFootprintStyleKey, 1);
    Store(Win32GameDocument::kSymbolTypeKey, 7);
    std::unique_ptr<Win32GameViewFrame> frame(MakeFrame());
    document.AddView(*frame);
    const ScenarioDocument::ForceSymbolSettings& symbols = document.GetForceSymbolSettings();
    EXPECT_EQ(symbols.forceIconStyle, 2);
    EXPECT_EQ(symbols.forceFootprintStyle, 1);
    EXPECT_EQ(symbols.unitInfoMode, 7);
    // Changed after the view was added: the document has to follow later changes as well, not just
    // the values loaded at the start.
    frame->GetOptions().ToggleExtendedIconInfo();
    EXPECT_TRUE(document.GetForceSymbolSettings().extendedInfoForceIcons);

    document.SetAntialias(false);
    EXPECT_FALSE(document.IsAntialias());
    // Read back while the view is still open, so smoothing is written when it is set and does not
    // wait for the view's removal.
    EXPECT_EQ(FPSettingsStore::Get().GetInt(Win32GameDocument::kViewOptionsSection, Win32GameDocument::kAntialiasKey),
              0);
    document.SetAntialias(true);
    EXPECT_TRUE(document.IsAntialias());
}
} // namespace
