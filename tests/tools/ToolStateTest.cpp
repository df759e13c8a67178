/*
 * Checks how the active tool is switched, which cursor and key names are looked up, and how
 * repeated clicks choose from a stack of objects. SelectTool and SelectNewTaskTool change what
 * GetActiveTool returns, call the views before and after, and send a code to the observers of the
 * tool subject. A click can itself switch the tool, so the tests call DeleteRetiredTools after the
 * click and then ask for the active tool anew. The view has no document or map and merely counts
 * the calls it gets.
 */
#include <gtest/gtest.h>

#include "anim/GameAnimObject.h"
#include "foundation/FPObserver.h"
#include "pod/CPodIDPtr.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolArrow.h"
#include "tools/ToolNewTask.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <cstring>
#include <vector>

namespace tool_state_test
{
namespace K = ToolSelectionKind;

class Counter final : public FPObserver
{
public:
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// A view without a document or a map: enough for the tools' bookkeeping.
class BareView final : public ToolView
{
public:
    BareView() : ToolView(nullptr) {}
    FPMapViewOptions* GetMapViewOptions() const override { return nullptr; }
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
    void BeforeToolChange() override { ++before; }
    void AfterToolChange() override { ++after; }
    void Invalidate() override { ++invalidated; }
    // How often a tool change was begun, finished and followed by a redraw request; one SelectTool
    // call should add one to each.
    int before = 0;
    int after = 0;
    int invalidated = 0;
};

class ToolStateTest : public ::testing::Test
{
protected:
    void SetUp() override { GetToolSubject().Attach(&m_counter); }
    void TearDown() override
    {
        // The subject holds a pointer to this member, so it is detached before the fixture goes,
        // and before the tools are released.
        GetToolSubject().Detach(&m_counter);
        ReleaseTools();
        DeleteRetiredTools();
    }
    Counter m_counter;
};

TEST_F(ToolStateTest, SelectingAToolTellsTheViewsAndAnnouncesTheChangeEvenWhenTheToolStays)
{
    // The view is not passed to SelectTool; that it exists is enough for it to be told.
    BareView view;
    SelectTool(ToolId::kArrow);
    ASSERT_NE(GetActiveTool(), nullptr);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    EXPECT_EQ(view.before, 1);
    EXPECT_EQ(view.after, 1);
    EXPECT_EQ(view.invalidated, 1);
    // An id without a tool keeps the current one, and still announces.
    SelectTool(5);
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    // Two calls give two codes, although the second left the arrow in place.
    EXPECT_EQ(m_counter.codes, (std::vector<std::int32_t>{ToolState::kToolChangedCode, ToolState::kToolChangedCode}));
}

TEST_F(ToolStateTest, TheNewTaskToolShowsItsTaskTypesCursor)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t cursor;
    };
    // Cursors need not be unique: kMove and kBlank both show 7.
    for (const Case& c : {Case{TaskType::kMove, 7}, Case{TaskType::kAttack, 9}, Case{TaskType::kDefend, 18},
                          Case{TaskType::kExit, 29}, Case{TaskType::kDenyCrossing, 27}, Case{TaskType::kBlank, 7}}) {
        SelectNewTaskTool(c.type);
        ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kNewTask);
        EXPECT_EQ(GetActiveTool()->GetCursorId(), c.cursor) << c.type;
        // Each of these cursor ids must also lead to a resource, since an id without one gives -1.
        EXPECT_GT(GetCursorResource(c.cursor), 0) << c.type;
    }
    // Right-dragging shows the hand whatever the tool.
    ToolEvent event;
    GetActiveTool()->OnRightDragStart(event);
    // The last row left a kBlank task with cursor 7, so the 3 comes from the drag and not from the
    // task type.
    EXPECT_EQ(GetActiveTool()->GetCursorId(), 3);
    EXPECT_EQ(GetCursorResource(2), -1);
    EXPECT_EQ(GetCursorResource(0), 32512);
}

TEST_F(ToolStateTest, AClickOfTheNewTaskToolWithoutUnitsPlacesNothingAndGoesBackUnlessShiftIsHeld)
{
    BareView view;
    // Without a selected unit the click has nothing to give the task to.
    ReleaseToolSelections();
    ToolEvent event;
    event.view = &view;
    event.shift = true;
    SelectNewTaskTool(TaskType::kAttack);
    GetActiveTool()->OnLeftClick(event);
    DeleteRetiredTools();
    // Shift keeps the tool, which is why the second click below can go to it without selecting it
    // again.
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kNewTask);
    EXPECT_FALSE(GetToolSelections().HasSelection(K::kAll));
    event.shift = false;
    GetActiveTool()->OnLeftClick(event);
    DeleteRetiredTools();
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
}

TEST_F(ToolStateTest, KeyNames)
{
    EXPECT_STREQ(GetKeyName('A'), "A");
    EXPECT_STREQ(GetKeyName('7'), "7");
    EXPECT_STREQ(GetKeyName(47), "/");
    EXPECT_STREQ(GetKeyName(ToolKey::kDelete), "Delete");
    // The function keys are numbered in a row, so F1 plus 11 is F12.
    EXPECT_STREQ(GetKeyName(ToolKey::kF1 + 11), "F12");
    EXPECT_STREQ(GetKeyName(ToolKey::kPageDown), "Page Down");
    // A key without a name gives an empty string and not null, which EXPECT_STREQ would tell
    // apart. The codes just outside the range at both ends, -1 and kCount, are answered the same
    // way.
    EXPECT_STREQ(GetKeyName(ToolKey::kShift), "");
    EXPECT_STREQ(GetKeyName(-1), "");
    EXPECT_STREQ(GetKeyName(ToolKey::kCount), "");
}

class Thing final : public GameAnimObject
{
public:
    bool Draw(GameAnimRefreshContext&) override { return false; }
    void Animate() override {}
    void Reset() override {}
};

TEST_F(ToolStateTest, RepeatedClicksWalkDownAStackAndStartAgainAtTheTop)
{
    ReleaseToolSelections();
    Thing bottom, middle, top;
    ToolSelections::Entries stack;
    // Filled from the bottom up, so the top object has the highest index, 2.
    for (Thing* thing : {&bottom, &middle, &top})
        stack.push_back(std::make_shared<ToolSelectedObject>(thing, K::kForce));
    std::vector<GameAnimObject*> picked;
    for (int click = 0; click < 4; ++click) {
        // The pick depends on what is selected now, so it must come before the clearing. With
        // nothing selected it gives 2, then 1, then 0, and with the bottom one selected it starts
        // again at 2.
        const std::size_t index = ToolArrow::PickIndex(stack);
        // Units of one kind add up, so without this the earlier picks would stay selected beside
        // the new one.
        GetToolSelections().ClearSelection(K::kAll);
        GetToolSelections().Select(*stack[index]);
        picked.push_back(stack[index]->GetObject());
    }
    EXPECT_EQ(picked, (std::vector<GameAnimObject*>{&top, &middle, &bottom, &top}));
    // The selected object is a local of this test, so the selection lets go of it before it is
    // destroyed.
    ReleaseToolSelections();
}
} // namespace tool_state_test
