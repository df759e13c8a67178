/*
 * Presses keys through ToolKeyboard::OnKeyDown and checks what they do to a view's display options
 * and which codes they send to observers of the tool subject. The view has no document and no
 * animation manager, so the keys act as they do outside a game. Its options keep their state
 * between presses within one test, which lets the tests follow keys that step or toggle. The last
 * test needs no view and compares the hot key tables of the game and the editor.
 */
#include <gtest/gtest.h>

#include "foundation/FPMapViewOptions.h"
#include "foundation/FPObserver.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <vector>

namespace tool_keyboard_test
{
// Keeps the codes in the order they arrive, so a test can check the sequence as well as the
// number.
class Counter final : public FPObserver
{
public:
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// A view with display options and no document: the keys outside a game.
class OptionsView final : public ToolView
{
public:
    OptionsView() : ToolView(nullptr) {}
    FPMapViewOptions* GetMapViewOptions() const override { return &options; }
    GameAnimManager* GetAnimManager() const override { return nullptr; }
    std::int32_t GetZoom() const override { return 3; }
    void GetScrollPosition(std::int32_t& x, std::int32_t& y) const override { x = y = 0; }
    void GetScrollRange(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) const override
    {
        a = b = c = d = 0;
    }
    void ScrollBy(std::int32_t, std::int32_t) override {}
    void SetSelectionRect(const FPRect<std::int32_t>&) override {}
    void ClearSelectionRect(const FPRect<std::int32_t>&) override {}
    void ShowData(const ToolSelectedObject&) override {}
    bool IsInTerrainPopup(FPPoint<std::int32_t>) const override { return false; }
    void HideTerrainPopup() override {}
    void ShowContextMenu(FPPoint<std::int32_t>, FPPoint<std::int32_t>) override {}
    void Invalidate() override {}
    // Mutable because the const getter hands out a pointer through which the keys change the
    // options.
    mutable FPMapViewOptions options;
};

class ToolKeyboardTest : public ::testing::Test
{
protected:
    // Returns whether the keyboard took the key; repeat marks the event of a key being held down.
    bool Key(std::int32_t key, bool repeat = false)
    {
        ToolEvent event;
        event.key = key;
        event.repeat = repeat;
        event.view = &m_view;
        return ToolKeyboard::OnKeyDown(event);
    }
    FPMapViewOptions& Options() { return m_view.options; }

    OptionsView m_view;
};

TEST_F(ToolKeyboardTest, TheFunctionKeysStepTheUnitInformationThroughTheirGroups)
{
    struct Case
    {
        std::int32_t from;
        std::int32_t functionKey; // 1 for F1
        std::int32_t to;
    };
    // F5 flips between 4 and 5, F6 goes round 6 to 9, and F7 goes round 10 to 14. A mode outside
    // the key's group enters at the group's first value, so F6 from 12 gives 6, and the last value
    // wraps, so F6 from 9 also gives 6.
    for (const Case& c : {Case{9, 1, 0}, Case{0, 4, 3}, Case{3, 5, 4}, Case{4, 5, 5}, Case{5, 5, 4}, Case{0, 6, 6},
                          Case{6, 6, 7}, Case{8, 6, 9}, Case{9, 6, 6}, Case{12, 6, 6}, Case{3, 7, 10},
                          Case{13, 7, 14}, Case{14, 7, 10}}) {
        Options().SetUnitInfoMode(c.from);
        // F1 is function key 1, so F6 is kF1 + 5.
        EXPECT_TRUE(Key(ToolKey::kF1 + c.functionKey - 1));
        EXPECT_EQ(Options().GetUnitInfoMode(), c.to) << "F" << c.functionKey << " from " << c.from;
    }
}

TEST_F(ToolKeyboardTest, DigitsChooseTheUnitFilterAndFourAndEightToggleTheirPairs)
{
    // Filters 3, 4, 8 and 9 are missing because the keys 4 and 8 share them out in pairs, tested
    // below.
    const std::vector<std::pair<std::int32_t, std::int32_t>> keys = {
        {'1', 0}, {'2', 1}, {'3', 2}, {'5', 5}, {'6', 6}, {'7', 7}, {'9', 10}, {'0', 11}, {'-', 12}, {'=', 13}, {'\\', 14}};
    for (const auto& [key, filter] : keys) {
        EXPECT_TRUE(Key(key));
        EXPECT_EQ(Options().GetUnitFilter(), filter) << static_cast<char>(key);
    }
    // The loop left filter 14, which is outside the pair, so the first press enters at 3; further
    // presses alternate between 4 and 3.
    Key('4');
    EXPECT_EQ(Options().GetUnitFilter(), 3);
    Key('4');
    EXPECT_EQ(Options().GetUnitFilter(), 4);
    Key('4');
    EXPECT_EQ(Options().GetUnitFilter(), 3);
    Key('8');
    EXPECT_EQ(Options().GetUnitFilter(), 8);
    Key('8');
    EXPECT_EQ(Options().GetUnitFilter(), 9);
}

TEST_F(ToolKeyboardTest, AHeldKeyActsOnceAndTheDisplayKeysAnnounceThemselves)
{
    // A fresh F6 would step from 6 to 7. The repeated one is not taken and leaves the mode alone.
    Options().SetUnitInfoMode(6);
    EXPECT_FALSE(Key(ToolKey::kF1 + 5, true));
    EXPECT_EQ(Options().GetUnitInfoMode(), 6);
    Counter counter;
    GetToolSubject().Attach(&counter);
    const std::int32_t intel = Options().GetIntelFilter();
    EXPECT_TRUE(Key('I'));
    // The four intel filters go round, so 3 is followed by 0.
    EXPECT_EQ(Options().GetIntelFilter(), (intel + 1) % 4);
    for (const std::int32_t key : {'N', 'O', 'Q'})
        EXPECT_TRUE(Key(key));
    // The counter is a local object and must be detached before it goes out of scope. The keys
    // pressed after this are not recorded.
    GetToolSubject().Detach(&counter);
    EXPECT_EQ(counter.codes, (std::vector<std::int32_t>{ToolKeyboard::kIntelFilterKeyCode,
                                                         ToolKeyboard::kNewTaskKeyCode, ToolKeyboard::kOrdersKeyCode,
                                                         ToolKeyboard::kQueryKeyCode}));
    const bool grid = Options().GetSwitch(FPMapViewOptions::kGridSwitch);
    EXPECT_TRUE(Key('G'));
    EXPECT_NE(Options().GetSwitch(FPMapViewOptions::kGridSwitch), grid);
    // Outside a game the speed keys are taken and change nothing.
    EXPECT_TRUE(Key(','));
    EXPECT_TRUE(Key('.'));
}

TEST(ToolKeyboard, TaskHotKeysDifferBetweenTheGameAndTheEditor)
{
    // S is Secure only in the editor; in a game it is the air-strike tool.
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(4, false), 'S');
    // Zero means that the task has no hot key in that set.
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(4, true), 0);
    EXPECT_EQ(ToolKeyboard::GetToolHotKey(8), 'S');
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(16, true), 'E');
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(16, false), 'N');
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(0, true), 'M');
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(0, false), 0);
    EXPECT_EQ(ToolKeyboard::GetTaskHotKey(17, true), '/');
    // No key is used twice in either set.
    for (const bool inGame : {true, false})
        for (std::int32_t a = 0; a <= 26; ++a)
            for (std::int32_t b = a + 1; b <= 26; ++b)
                if (ToolKeyboard::GetTaskHotKey(a, inGame) != 0) {
                    // Tasks without a key are skipped, because several may share the zero. Each
                    // pair is compared once, with b above a, for the numbers 0 to 26.
                    EXPECT_NE(ToolKeyboard::GetTaskHotKey(a, inGame), ToolKeyboard::GetTaskHotKey(b, inGame))
                        << a << " " << b;
                }
}
} // namespace tool_keyboard_test
