#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <cstddef>

class QPainter;

// The messages over the top of the game map: the player's reports and the
// program's notices, each shown for 15 seconds from the moment it is first
// drawn, in the report ring (ToolViewReports). Adding, ageing, drawing and
// selecting take the one map messages lock, so the ring never changes while
// a frame draws it. Interface thread.
namespace MapMessages
{
inline constexpr std::int32_t kChat = 0;
inline constexpr std::int32_t kReport = 1;
inline constexpr std::int32_t kStrikeReport = 2;
inline constexpr int kLeft = 300;
inline constexpr int kTop = 5;
// 0x00BBGGRR colours of the notices and of the reports by category.
inline constexpr std::uint32_t kNoticeColour = 0xFFFFC0;
inline constexpr std::uint32_t kUrgentColour = 0x80FFFF;
inline constexpr std::uint32_t kRoutineColour = 0x80FF00;
inline constexpr std::uint32_t kFlashColour = 0x250EF8;

std::mutex& GetLock();
// What sounds a message's arrival by its kind (0 chat, 1 a report, 2 a
// strike's report); none by default. The program sets it at start-up.
void SetArrivalSound(std::function<void(std::int32_t kind)> sound);
// Adds a message and sounds its arrival; the views repaint through the
// repaint hook.
void Add(const std::string& text, std::int32_t kind, FPPoint<std::int32_t> position, std::int32_t forceID,
         std::uint32_t colour, std::int32_t level);
// The colour of a report of the category (1 flash, 2 urgent, 3 routine).
std::uint32_t GetReportColour(std::int32_t category);
void Clear();
// After each paint: the milliseconds of a monotonic clock since the last
// paint age the messages that have been drawn. Age() reads the clock itself.
void AgeAt(std::int64_t nowMilliseconds);
void Age();
// Draws the visible messages, oldest at the top, at (300, 5) in a client
// area of width by height pixels.
void Draw(QPainter& painter, int width, int height);
// The same for the chat lines alone, with the line being typed: while the
// message log shows the reports, the other player's chat still comes over
// the map (the log holds reports only).
void DrawChat(QPainter& painter, int width, int height);
void SetLevel(std::int32_t level);
std::int32_t GetLevel();
// What repaints the map views when the messages change (none at start).
void SetRepaintHook(std::function<void()> hook);

// Chat typed over the map in a two-player game. The handler sends a line
// (send unset: not a two-player game, Enter opens nothing) and tells whether
// the game runs (while it does not, every key is swallowed).
inline constexpr const char* kChatPrompt = "Chat Message: ";
inline constexpr std::size_t kMaxChatLength = 500;
struct ChatHandler
{
    std::function<bool(const std::string& text)> send;
    std::function<bool()> isRunning;
};
// Sets the handler and closes the line.
void SetChatHandler(ChatHandler handler);
// A key pressed over the game map (Qt's key code and the text it types):
// true when the chat took it. Enter opens the line in a two-player game;
// while it is open, printable characters are added, Backspace takes the last
// one back, Escape drops the line and Enter sends it; only Alt passes on.
bool HandleChatKey(int key, const std::string& text);
bool IsChatTyping();
// The line being typed alone (Draw draws it with the messages).
void DrawChatLine(QPainter& painter, int width, int height);
std::string GetChatText();

// The reverse: "D 2 , 06:30", blanks allowed between the parts, day from
// 1, hours below 24, minutes below 60, nothing after. False leaves time.
bool ParseGameTime(std::string_view text, FPDateTime scenarioStart, FPDateTime& time);
} // namespace MapMessages
