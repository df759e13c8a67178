/*
 * Tests the messages drawn over the map, from the ring that stores them to the chat line typed by
 * the player. ToolViewReports keeps the entries, their levels and their remaining time;
 * MapMessages adds to the one shared ring, ages it, draws it, sounds arrivals and handles the chat
 * keys. The ring tests use rings of their own, while the fixtures reset the shared state around
 * each test. Drawing is checked by painting into an image and looking for pixels that differ from
 * the background.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "foundation/FPDateTime.h"
#include "mapview/GameTimeText.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"

#include <string>
#include <vector>

namespace map_messages_test
{
// The ring's texts of the visible slots, oldest first.
std::vector<std::string> VisibleTexts(ToolViewReports& reports, std::int32_t level = 3)
{
    // GetVisible also hands back which report is current; the texts do not need it.
    int current = -1;
    std::vector<std::string> texts;
    for (const int slot : reports.GetVisible(level, current))
        texts.push_back(reports.GetEntry(slot).text);
    return texts;
}

// Adds reports "r1", "r2" and so on, with the number also as place and id, so a text tells which
// report a slot holds.
void AddNumbered(ToolViewReports& reports, int from, int to, std::int32_t level = 3)
{
    for (int n = from; n <= to; ++n)
        reports.Add("r" + std::to_string(n), FPPoint<std::int32_t>(n, n), n, 0, ToolViewReports::kShowMilliseconds,
                    level);
}

TEST(ToolViewReportsTest, AThirteenthReportReplacesTheOldestAndTheLevelFilters)
{
    ToolViewReports reports;
    AddNumbered(reports, 1, 12);
    EXPECT_EQ(VisibleTexts(reports).front(), "r1");
    // The ring has twelve places, so this one takes the slot of r1. Its level is 2 while the
    // others have 3, which lets the filter below tell it apart.
    reports.Add("r13", FPPoint<std::int32_t>(-1, -1), -1, 0, ToolViewReports::kShowMilliseconds, 2);
    const std::vector<std::string> texts = VisibleTexts(reports);
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.front(), "r2");
    EXPECT_EQ(texts.back(), "r13");
    // Level 1 shows none of them; level 2 the last only.
    EXPECT_TRUE(VisibleTexts(reports, 1).empty());
    // A report shows when its level is not above the filter: 2 passes a filter of 2, 3 does not.
    EXPECT_EQ(VisibleTexts(reports, 2), std::vector<std::string>{"r13"});
}

TEST(ToolViewReportsTest, PageDownWithTheNewestCurrentHidesTheOldest)
{
    ToolViewReports reports;
    AddNumbered(reports, 1, 3);
    ASSERT_TRUE(reports.ShowLatest());
    EXPECT_EQ(reports.GetCurrent(), reports.GetNewest());
    // There is nothing newer to step to, so the step drops the oldest visible report instead and
    // r3 stays current.
    ASSERT_TRUE(reports.Next());
    EXPECT_EQ(VisibleTexts(reports), (std::vector<std::string>{"r2", "r3"}));
    // The step restamps: the newest lasts longest.
    int current = -1;
    const std::vector<int> visible = reports.GetVisible(3, current);
    // Time is handed out by position, oldest first: 15000 for r2 and 1500 more for r3, so the
    // reports vanish one after the other. The current value of 1 is a position in the visible
    // list, here the second of two.
    EXPECT_EQ(reports.GetEntry(visible[0]).timeLeft, 15000);
    EXPECT_EQ(reports.GetEntry(visible[1]).timeLeft, 16500);
    EXPECT_EQ(current, 1);
}

TEST(ToolViewReportsTest, PageUpStepsBackToOlderReportsAndAnExpiredNewestComesBack)
{
    ToolViewReports reports;
    // An empty ring has nothing to step back to, and the call says so.
    EXPECT_FALSE(reports.Previous());
    AddNumbered(reports, 1, 3);
    // With no current report yet, the step counts from the newest, r3, and so lands on r2.
    ASSERT_TRUE(reports.Previous());
    EXPECT_EQ(reports.GetEntry(reports.GetCurrent()).text, "r2");
    ASSERT_TRUE(reports.Previous());
    EXPECT_EQ(reports.GetEntry(reports.GetCurrent()).text, "r1");
    // The newest expires: Page Up shows it again as the current one.
    EXPECT_TRUE(reports.Age(reports.GetNewest(), 20000));
    // The current report is r1, but the expired newest takes precedence over stepping further
    // back.
    ASSERT_TRUE(reports.Previous());
    EXPECT_EQ(reports.GetCurrent(), reports.GetNewest());
    EXPECT_GT(reports.GetEntry(reports.GetNewest()).timeLeft, 0);
    // Clearing hides everything and forgets the current one.
    EXPECT_TRUE(reports.ClearAll());
    EXPECT_TRUE(VisibleTexts(reports).empty());
    EXPECT_EQ(reports.GetCurrent(), -1);
    // The result tells whether anything was hidden, so a second call in a row returns false.
    EXPECT_FALSE(reports.ClearAll());
}

TEST(ToolViewReportsTest, ASteppingFilterThatHidesEveryReportStops)
{
    ToolViewReports reports;
    AddNumbered(reports, 1, 12, 3);
    // Set after the reports were added: the ring is full, yet each entry is at level 3 and above
    // the filter of 1.
    reports.SetMaxLevel(1);
    // Every report is above the filter: the step gives up rather than loop.
    EXPECT_FALSE(reports.Previous());
    EXPECT_FALSE(reports.ShowLatest());
}

// Clears the shared messages before and after each test, so no test sees another's reports, and
// sets the level to 3 so that reports of each level used here show.
class MapMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapMessages::SetLevel(3);
        MapMessages::Clear();
    }
    void TearDown() override { MapMessages::Clear(); }
};

TEST_F(MapMessagesTest, AMessageKeepsItsTimeUntilDrawnAndLongGapsAgeNothing)
{
    MapMessages::Add("first", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1, MapMessages::kNoticeColour, 3);
    ToolViewReports& reports = GetToolViewReports();
    const int slot = reports.GetNewest();
    // The first call only gives the clock its starting point; the 2000 milliseconds up to the next
    // one are the first that could age the message.
    MapMessages::AgeAt(1000);
    MapMessages::AgeAt(3000);
    // Not drawn yet: its fifteen seconds have not started.
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 15000);
    QImage image(800, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    {
        // The painter lives in its own block, so painting has ended before the test goes on.
        QPainter painter(&image);
        MapMessages::Draw(painter, image.width(), image.height());
    }
    // Drawing takes one millisecond off the full 15000, and that marks the message as shown; from
    // here on its time runs.
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 14999);
    MapMessages::AgeAt(5000);
    // 5000 - 3000 = 2000 milliseconds since the last reading, and 14999 - 2000 = 12999.
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 12999);
    // A modal dialog held the paints for six seconds: nothing ages.
    MapMessages::AgeAt(11000);
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 12999);
    // A clock read earlier than the last moves nothing.
    MapMessages::AgeAt(10000);
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 12999);
    // Steps of 3000 stay below the gap that would be ignored. The five readings add up to more
    // than the 12999 left, and the time stops at 0 instead of going negative.
    for (std::int64_t now = 14000; now <= 26000; now += 3000)
        MapMessages::AgeAt(now);
    EXPECT_EQ(reports.GetEntry(slot).timeLeft, 0);
    EXPECT_TRUE(VisibleTexts(reports).empty());
}

TEST_F(MapMessagesTest, ReportsAboveTheLevelSettingAreNotDrawn)
{
    // Paints into a fresh image on each call, so nothing from an earlier draw can be mistaken for
    // text. The painter is ended before the pixels are read.
    const auto drawn = [] {
        QImage image(800, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        QPainter painter(&image);
        MapMessages::Draw(painter, image.width(), image.height());
        painter.end();
        // Something other than the ground in the band where the text goes.
        for (int y = 5; y < 25; ++y)
            for (int x = 300; x < 500; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::darkGreen))
                    return true;
        return false;
    };
    MapMessages::Add("D1, 06:30 - Under fire", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1,
                     MapMessages::GetReportColour(3), 3);
    // The message is added once and the level changed twice: the filter applies when drawing, so a
    // hidden report comes back when the level is raised while its time lasts.
    MapMessages::SetLevel(2);
    EXPECT_FALSE(drawn());
    MapMessages::SetLevel(3);
    EXPECT_TRUE(drawn());
}

// While the message log shows the reports, the map draws the chat alone:
// the other player's line shows, the report does not, and neither starts
// its fifteen seconds undrawn.
TEST_F(MapMessagesTest, WithTheReportsInTheLogOnlyTheChatLinesAreDrawnOverTheMap)
{
    // Returns one flag for each of the first two text lines, true when the middle of that line
    // holds something other than the background. The bands cover rows 5 to 16 and 22 to 33, so
    // text of one line is not counted for the other.
    const auto draw = [](bool chatOnly) {
        QImage image(800, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        QPainter painter(&image);
        if (chatOnly)
            MapMessages::DrawChat(painter, image.width(), image.height());
        else
            MapMessages::Draw(painter, image.width(), image.height());
        painter.end();
        // The rows of the first line and of the second.
        std::vector<bool> rows;
        for (const int top : {5, 22}) {
            bool marked = false;
            for (int y = top; y < top + 12 && !marked; ++y)
                for (int x = 300; x < 500 && !marked; ++x)
                    marked = image.pixelColor(x, y) != QColor(Qt::darkGreen);
            rows.push_back(marked);
        }
        return rows;
    };
    ToolViewReports& reports = GetToolViewReports();
    MapMessages::Add("D1, 06:30 - Under fire", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1,
                     MapMessages::GetReportColour(3), 3);
    const int report = reports.GetNewest();
    MapMessages::Add("Anna : Hold the bridge", MapMessages::kChat, FPPoint<std::int32_t>(-1, -1), -1,
                     MapMessages::kNoticeColour, 3);
    const int chat = reports.GetNewest();
    // The chat was added second but moves up to the first line, so a skipped report leaves no gap.
    EXPECT_EQ(draw(true), (std::vector<bool>{true, false})) << "the chat line alone, at the top";
    // The report keeps its full time because it was not drawn, while the chat line has started to
    // run down. When the log closes, the report still has its whole time on the map.
    EXPECT_EQ(reports.GetEntry(report).timeLeft, ToolViewReports::kShowMilliseconds);
    EXPECT_LT(reports.GetEntry(chat).timeLeft, ToolViewReports::kShowMilliseconds);
    EXPECT_EQ(draw(false), (std::vector<bool>{true, true}));
}

TEST(MapMessagesTimeTest, GameTimesReadAndWriteFromTheStartDay)
{
    FPDateTime start;
    ASSERT_TRUE(start.SetFromText("17 Sep 1944 06:00"));
    FPDateTime halfPastSix = start + FPDuration::FromMinutes(30);
    EXPECT_EQ(GameTimeText::Format(halfPastSix, start), "D1, 06:30");
    // 1565 minutes after 06:00 is a day, two hours and five minutes later, hence D2 at 08:05.
    EXPECT_EQ(GameTimeText::Format(start + FPDuration::FromMinutes(24 * 60 + 125), start), "D2, 08:05");
    // Seven hours before 06:00 is 23:00 on the day before, which has no day number.
    EXPECT_EQ(GameTimeText::Format(start - FPDuration::FromMinutes(7 * 60), start), "");

    struct Case
    {
        const char* text;
        bool ok;
        std::uint32_t minutesFromStartDay;
    };
    const Case cases[] = {
        {"D1, 06:30", true, 6 * 60 + 30},
        {" d 2 , 23 : 59 ", true, 24 * 60 + 23 * 60 + 59},
        {"D0, 06:30", false, 0},
        {"D1, 24:00", false, 0},
        {"D1, 06:60", false, 0},
        {"D1, 06:30x", false, 0},
        {"D1 06:30", false, 0},
        {"1, 06:30", false, 0},
        {"D99999999999, 06:30", false, 0},
        {"", false, 0},
    };
    // Rounds the start down to its midnight by taking off the 360 minutes of 06:00, since D1
    // counts from there.
    const std::uint32_t startDay = start.GetMinutes() - start.GetMinutes() % (24 * 60);
    for (const Case& c : cases) {
        // A value no case expects: it must survive each refused text.
        FPDateTime parsed = FPDateTime::FromMinutes(7);
        EXPECT_EQ(MapMessages::ParseGameTime(c.text, start, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed.GetMinutes(), c.ok ? startDay + c.minutesFromStartDay : 7u) << c.text;
    }
}
TEST_F(MapMessagesTest, EachArrivalIsSoundedByItsKindOnceTheSoundIsSet)
{
    // None set: adding sounds nothing and fails nothing.
    MapMessages::Add("quiet", MapMessages::kChat, FPPoint<std::int32_t>(-1, -1), -1, MapMessages::kNoticeColour, 3);
    std::vector<std::int32_t> kinds;
    // The function runs inside Add, on the same thread. It keeps a reference to a local list, so
    // it has to be unset before this test returns.
    MapMessages::SetArrivalSound([&kinds](std::int32_t kind) {
        // Sounded outside the reports lock: the lock is free here.
        EXPECT_TRUE(MapMessages::GetLock().try_lock());
        // Gives back the lock taken by the check above; the next Add needs it.
        MapMessages::GetLock().unlock();
        kinds.push_back(kind);
    });
    for (const std::int32_t kind : {MapMessages::kReport, MapMessages::kChat, MapMessages::kStrikeReport})
        MapMessages::Add("m", kind, FPPoint<std::int32_t>(-1, -1), -1, MapMessages::kNoticeColour, 3);
    // An empty function turns the sound off again. The "after" message proves it, as its kind must
    // not appear in the list.
    MapMessages::SetArrivalSound({});
    MapMessages::Add("after", MapMessages::kChat, FPPoint<std::int32_t>(-1, -1), -1, MapMessages::kNoticeColour, 3);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{MapMessages::kReport, MapMessages::kChat, MapMessages::kStrikeReport}));
}


TEST_F(MapMessagesTest, AMessageAboveTheLevelSettingIsNeitherShownNorSounded)
{
    std::vector<std::int32_t> sounded;
    MapMessages::SetArrivalSound([&sounded](std::int32_t kind) { sounded.push_back(kind); });
    MapMessages::SetLevel(2);
    MapMessages::Add("routine", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1,
                     MapMessages::GetReportColour(3), 3);
    MapMessages::Add("urgent", MapMessages::kStrikeReport, FPPoint<std::int32_t>(-1, -1), -1,
                     MapMessages::GetReportColour(2), 2);
    int current = -1;
    // Read while the level is still 2, because the level goes back to 3 before the checks.
    const std::vector<int> shown = GetToolViewReports().GetVisible(MapMessages::GetLevel(), current);
    // The shared state is restored ahead of the assertion, which returns from the test when it
    // fails and would leave behind a sound function that refers to a dead local.
    MapMessages::SetArrivalSound({});
    MapMessages::SetLevel(3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(GetToolViewReports().GetEntry(shown[0]).text, "urgent");
    EXPECT_EQ(sounded, std::vector<std::int32_t>{MapMessages::kStrikeReport});
}


// The chat line typed over the map, as the keys reach it.
class MapChatTest : public MapMessagesTest
{
protected:
    // The handlers capture locals of the test body, which are gone by now, so they are removed
    // before the base class clears the messages.
    void TearDown() override
    {
        MapMessages::SetChatHandler({});
        MapMessagesTest::TearDown();
    }
    // Passes a key code and the text it types. The result is true when the chat has used up the
    // key and false when the map may still act on it.
    static bool Key(int key, const char* text = "") { return MapMessages::HandleChatKey(key, text); }
};

TEST_F(MapChatTest, EnterOpensTheLineOnlyInATwoPlayerGameAndEscapeBackspaceAndEnterEditIt)
{
    // Without a chat handler there is no one to write to, so Enter is left to the map.
    EXPECT_FALSE(Key(Qt::Key_Return));
    EXPECT_FALSE(MapMessages::IsChatTyping());
    std::vector<std::string> sent;
    // The first function receives a finished line, the second tells whether the game is running.
    MapMessages::SetChatHandler({[&sent](const std::string& text) {
                                     sent.push_back(text);
                                     return true;
                                 },
                                 [] { return true; }});
    // Until Enter opens the line, letters are left to the map even in a two-player game.
    EXPECT_FALSE(Key(Qt::Key_A, "a"));
    EXPECT_TRUE(Key(Qt::Key_Return));
    EXPECT_TRUE(MapMessages::IsChatTyping());
    // The key code stays the same while the text changes: what is appended is the text, not the
    // code.
    for (const char* typed : {"h", "i", "!"})
        EXPECT_TRUE(Key(Qt::Key_A, typed));
    EXPECT_TRUE(Key(Qt::Key_Backspace));
    // A key without text is used up but changes nothing, so "hi!" less one character is still
    // "hi". Alt, in contrast, is let through even while typing.
    EXPECT_TRUE(Key(Qt::Key_F1));
    EXPECT_EQ(MapMessages::GetChatText(), "hi");
    EXPECT_FALSE(Key(Qt::Key_Alt));
    EXPECT_TRUE(Key(Qt::Key_Escape));
    EXPECT_FALSE(MapMessages::IsChatTyping());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Key(Qt::Key_Enter));
    // Backspace on the newly opened, empty line is harmless and still used up.
    EXPECT_TRUE(Key(Qt::Key_Backspace));
    EXPECT_TRUE(Key(Qt::Key_O, "o"));
    EXPECT_TRUE(Key(Qt::Key_K, "k"));
    EXPECT_TRUE(Key(Qt::Key_Return));
    EXPECT_FALSE(MapMessages::IsChatTyping());
    // Only "ok" was sent: Escape had thrown "hi" away, and the reopened line did not start with
    // it.
    EXPECT_EQ(sent, std::vector<std::string>{"ok"});
}

TEST_F(MapChatTest, WhileTheGameIsNotRunningKeysAreSwallowedAndNothingOpens)
{
    bool running = false;
    int sent = 0;
    // Counts the lines sent and, as the count is then above 0, reports success each time.
    MapMessages::SetChatHandler({[&sent](const std::string&) { return ++sent > 0; }, [&running] { return running; }});
    EXPECT_TRUE(Key(Qt::Key_Return));
    EXPECT_TRUE(Key(Qt::Key_A, "a"));
    EXPECT_FALSE(MapMessages::IsChatTyping());
    running = true;
    EXPECT_TRUE(Key(Qt::Key_Return));
    EXPECT_TRUE(Key(Qt::Key_A, "a"));
    // The game stops with a line open. Further keys are used up without effect: "b" is not added,
    // Enter does not send, and the "a" typed so far is kept.
    running = false;
    EXPECT_TRUE(Key(Qt::Key_B, "b"));
    EXPECT_TRUE(Key(Qt::Key_Return));
    EXPECT_EQ(MapMessages::GetChatText(), "a");
    EXPECT_EQ(sent, 0);
}

TEST_F(MapChatTest, TheOpenLineIsDrawnInWhiteAboveTheBottomEdge)
{
    MapMessages::SetChatHandler({[](const std::string&) { return true; }, [] { return true; }});
    ASSERT_TRUE(Key(Qt::Key_Return));
    // Opened and typed before drawing, so the line has text in the picture.
    for (const char* typed : {"g", "o"})
        Key(Qt::Key_A, typed);
    QImage picture(640, 240, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 40));
    {
        QPainter painter(&picture);
        MapMessages::Draw(painter, picture.width(), picture.height());
    }
    // Saved in the build folder for a look by eye; the checks below use the picture in memory.
    picture.save(QString("%1/map-chat-line.png").arg(TARVEX_BUILD_FOLDER), "PNG");
    int whiteRows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        bool white = false;
        for (int x = 0; x < picture.width(); ++x)
            white = white || (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        // In a picture 240 pixels high, white may appear in rows 201 to 233 only, above the edge
        // and clear of the reports at the top.
        if (white) {
            ++whiteRows;
            EXPECT_LT(y, picture.height() - 6) << y;
            EXPECT_GT(y, picture.height() - 40) << y;
        }
    }
    // A few rows at least, so that a stray white pixel or a thin line does not pass for text.
    EXPECT_GT(whiteRows, 4);
    // Closed, the line is gone.
    Key(Qt::Key_Escape);
    // Wiped first, as the earlier text would otherwise still be in the picture whatever Draw does
    // now.
    picture.fill(QColor(40, 90, 40));
    {
        QPainter painter(&picture);
        MapMessages::Draw(painter, picture.width(), picture.height());
    }
    EXPECT_EQ(picture.pixel(10, picture.height() - 12) & 0xFFFFFF, QColor(40, 90, 40).rgb() & 0xFFFFFF);
}

} // namespace map_messages_test
