/*
 * Stores, ages, sounds and draws the messages over the game map, and runs the chat line typed
 * there. The messages live in the ToolViewReports ring; the clock, the level, the hooks and the
 * chat state are function-local statics here. Adding, ageing and drawing take the lock from
 * GetLock, while the sound, send and repaint callbacks run after it is released, so they may call
 * back in. The first drawing takes 1 ms off a message, and that is how AgeAt tells a drawn message
 * from one that must keep its whole time.
 */
#include "mapview/MapMessages.h"

#include "mapview/MapMessageAgeingClock.h"
#include "mapview/ToolViewReports.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdio>
#include <vector>

namespace
{
constexpr std::uint32_t kMapMessagesMinutesPerDay = 24 * 60;
// In pixels. A view 700 wide leaves 700 - 2 * 300 = 100 for the text, so 240 is used instead.
constexpr int kNarrowestLine = 240;

struct MessagesState
{
    MapMessageAgeingClock clock;
    std::int32_t level = 3;
    std::function<void()> repaint;
};

MessagesState& State()
{
    static MessagesState state;
    return state;
}

// Red is the low byte: 0x80FF00 gives red 0, green 255 and blue 128.
QColor FromColourRef(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void Repaint()
{
    // Outside the lock: a repaint may draw at once.
    const std::function<void()> hook = State().repaint;
    if (hook)
        hook();
}

// Darkens the band evenly (a dotted band made the text hard to read on
// busy ground), then the text with a black edge.
void DrawLine(QPainter& painter, const QRect& band, const QRect& textRect, const QString& text, const QColor& colour,
              int edge, int flags)
{
    painter.fillRect(band, QColor(0, 0, 0, 176));
    painter.setPen(Qt::black);
    // Edge 1 draws the text 8 times in black around its place, edge 2 draws it 24 times; the
    // centre is left to the coloured text.
    for (int dx = -edge; dx <= edge; ++dx)
        for (int dy = -edge; dy <= edge; ++dy)
            if (dx != 0 || dy != 0)
                painter.drawText(textRect.translated(dx, dy), flags, text);
    painter.setPen(colour);
    painter.drawText(textRect, flags, text);
}

// False means the end of the text was reached, so text[at] may be read only after true.
bool SkipBlanks(std::string_view text, std::size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at < text.size();
}

// Up to nine digits, so the value stays far inside int32.
bool ReadNumber(std::string_view text, std::size_t& at, std::int32_t& value)
{
    if (!SkipBlanks(text, at) || text[at] < '0' || text[at] > '9')
        return false;
    value = 0;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // On this failure the position and the value have already changed, so a caller has to give
        // up the whole parse.
        if (++digits > 9)
            return false;
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return true;
}

bool ReadChar(std::string_view text, std::size_t& at, char wanted)
{
    if (!SkipBlanks(text, at) || text[at] != wanted)
        return false;
    ++at;
    return true;
}
} // namespace

namespace MapMessages
{
// Not recursive: code that holds it must use the Locked helpers, not the public functions that
// take it again.
std::mutex& GetLock()
{
    static std::mutex lock;
    return lock;
}

// Any category other than 2 and 3, not just 1, gets the flash colour.
std::uint32_t GetReportColour(std::int32_t category)
{
    switch (category) {
    case 2:
        return kUrgentColour;
    case 3:
        return kRoutineColour;
    default:
        return kFlashColour;
    }
}

namespace
{
// Under the reports lock.
std::function<void(std::int32_t)>& ArrivalSound()
{
    static std::function<void(std::int32_t)> sound;
    return sound;
}
} // namespace

void Add(const std::string& text, std::int32_t kind, FPPoint<std::int32_t> position, std::int32_t forceID,
         std::uint32_t colour, std::int32_t level)
{
    // A copy taken under the lock, so a SetArrivalSound call meanwhile cannot destroy the function
    // while it runs.
    std::function<void(std::int32_t)> sound;
    {
        // The ring takes the message whatever its level. With the level set to 1, a message of
        // level 3 is stored silently, and drawing asks the ring again with the level of that
        // moment.
        const std::lock_guard lock(GetLock());
        GetToolViewReports().Add(text, position, forceID, colour, ToolViewReports::kShowMilliseconds, level,
                                 kind == kChat);
        // A message above the level setting is not shown, nor sounded.
        if (level <= State().level)
            sound = ArrivalSound();
    }
    // Outside the reports lock: the sound player has a lock of its own.
    if (sound)
        sound(kind);
    Repaint();
}

void SetArrivalSound(std::function<void(std::int32_t kind)> sound)
{
    const std::lock_guard lock(GetLock());
    ArrivalSound() = std::move(sound);
}

void Clear()
{
    {
        const std::lock_guard lock(GetLock());
        // Makes the next reading a starting point only, so time from before the clearing is not
        // counted against new messages.
        State().clock.Restart();
        GetToolViewReports().ClearAll();
    }
    Repaint();
}

void AgeAt(std::int64_t now)
{
    bool expired = false;
    {
        const std::lock_guard lock(GetLock());
        // Moves the clock on even when no message is visible, so a later message is not charged
        // for the time before it.
        const std::int64_t elapsed = State().clock.AgeAt(now);
        if (elapsed == 0)
            return;
        ToolViewReports& reports = GetToolViewReports();
        int current = -1;
        // Asks at level 3 rather than the set level, so messages already drawn go on ageing after
        // the level is lowered. Age stands to the left of ||, so it runs for each drawn slot even
        // after one has expired. The clock returns at most 4000, which the cast keeps.
        for (const int slot : reports.GetVisible(3, current))
            // A message not yet drawn keeps its whole time.
            if (reports.GetEntry(slot).timeLeft != ToolViewReports::kShowMilliseconds)
                expired = reports.Age(slot, static_cast<std::int32_t>(elapsed)) || expired;
    }
    // Ageing follows each paint, so asking for a repaint without an expiry would keep the views
    // painting endlessly.
    if (expired)
        Repaint();
}

void Age()
{
    // The lock is released before AgeAt is called, because AgeAt takes it again.
    std::int64_t now = 0;
    {
        const std::lock_guard lock(GetLock());
        now = State().clock.Now();
    }
    AgeAt(now);
}

namespace
{
// The text is empty whenever typing is false: opening the line, Escape, Enter and a new handler
// each reset it.
struct MapChatTyping
{
    ChatHandler handler;
    bool typing = false;
    std::string text;
};

// Under the reports lock.
MapChatTyping& MapChat()
{
    static MapChatTyping chat;
    return chat;
}

// Under the reports lock: the line being typed, its bottom 6 pixels above
// the view's, white on a darkened band.
void DrawChatLineLocked(QPainter& painter, int width, int height)
{
    if (!MapChat().typing)
        return;
    painter.save();
    const QFontMetrics metrics(painter.font());
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    const QString line = QString::fromStdString(std::string(kChatPrompt) + MapChat().text + "_");
    const QRect measured = metrics.boundingRect(QRect(3, 0, std::max(1, width - 3), 0), flags, line);
    const QRect placed = measured.translated(0, height - 6 - (measured.bottom() + 1));
    DrawLine(painter, placed, placed, line, Qt::white, 1, flags);
    painter.restore();
}
} // namespace

void DrawChatLine(QPainter& painter, int width, int height)
{
    const std::lock_guard lock(GetLock());
    DrawChatLineLocked(painter, width, height);
}

void SetChatHandler(ChatHandler handler)
{
    const std::lock_guard lock(GetLock());
    // The reset comes first because it empties the handler too.
    MapChat() = MapChatTyping{};
    MapChat().handler = std::move(handler);
}

bool IsChatTyping()
{
    const std::lock_guard lock(GetLock());
    return MapChat().typing;
}

std::string GetChatText()
{
    const std::lock_guard lock(GetLock());
    return MapChat().text;
}

// The tests run in a fixed order: a closed line, Alt, a game that is not running, then the editing
// keys. Characters past kMaxChatLength are dropped, but their keys still count as taken.
bool HandleChatKey(int key, const std::string& text)
{
    // Filled only by Enter, and called once the lock is released, so sending may itself add a
    // message.
    std::function<bool(const std::string&)> send;
    std::string sent;
    {
        const std::lock_guard lock(GetLock());
        MapChatTyping& chat = MapChat();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!chat.typing) {
            // Only a two-player game opens the line, on Enter.
            if (!chat.handler.send)
                return false;
            // Called with the reports lock held, so isRunning must not call functions here that
            // take it. An unset isRunning counts as running.
            if (chat.handler.isRunning && !chat.handler.isRunning())
                return true;
            if (!enter)
                return false;
            chat.typing = true;
            chat.text.clear();
        } else if (key == Qt::Key_Alt) {
            // The menu key still reaches the map's tools.
            return false;
        } else if (chat.handler.isRunning && !chat.handler.isRunning()) {
            // The half-typed text stays and can be continued when the game runs again.
            return true;
        } else if (key == Qt::Key_Escape) {
            chat.typing = false;
            chat.text.clear();
        } else if (key == Qt::Key_Backspace) {
            if (!chat.text.empty())
                chat.text.pop_back();
        } else if (enter) {
            chat.typing = false;
            sent = std::exchange(chat.text, std::string());
            send = chat.handler.send;
        } else {
            // Printable characters only; every other key is swallowed
            // while the line is open, so no map shortcut fires.
            for (const char character : text)
                if (character >= 0x20 && character <= 0x7E && chat.text.size() < kMaxChatLength)
                    chat.text.push_back(character);
        }
    }
    // Enter on an empty line closes it and sends nothing.
    if (send && !sent.empty())
        send(sent);
    Repaint();
    return true;
}

namespace
{
// Under the reports lock: the visible messages (or the chat lines alone),
// then the line being typed.
void DrawMessagesLocked(QPainter& painter, int width, int height, bool chatOnly)
{
    ToolViewReports& reports = GetToolViewReports();
    // A place in the visible list, not a slot number; -1 when none is current.
    int current = -1;
    std::vector<int> visible = reports.GetVisible(State().level, current);
    // Keeps the chat messages and moves the current mark with them. With visible slots 4, 7, 9,
    // current 2 and only 4 and 9 being chat, the list becomes 4, 9 and current becomes 1. A
    // current message that is not chat leaves -1.
    if (chatOnly) {
        std::vector<int> chat;
        for (std::size_t position = 0; position < visible.size(); ++position)
            if (reports.GetEntry(visible[position]).chat)
                chat.push_back(visible[position]);
            else if (static_cast<int>(position) == current)
                current = -1;
        // The current report's place among those drawn.
        if (current >= 0)
            current = static_cast<int>(std::find(chat.begin(), chat.end(), visible[static_cast<std::size_t>(current)]) -
                                       chat.begin());
        // Replaced only now, because the search above still reads the old list.
        visible = std::move(chat);
    }
    // Stands before the early return so that the typed line shows even without messages.
    DrawChatLineLocked(painter, width, height);
    if (visible.empty())
        return;
    painter.save();
    const QFontMetrics metrics(painter.font());
    const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    int y = kTop;
    for (std::size_t position = 0; position < visible.size(); ++position) {
        const int slot = visible[position];
        const ToolViewReports::Entry& entry = reports.GetEntry(slot);
        const QString text = QString::fromStdString(entry.text);
        // The lines run from 300 pixels in to 300 short of the right edge;
        // a narrow view still gives them room to read.
        const QRect measured =
            metrics.boundingRect(QRect(kLeft, y, std::max(kNarrowestLine, width - 2 * kLeft), 0), flags, text);
        // Starts at x 3 instead of at the text, so the band also lies under the marker of the
        // current message.
        const QRect band(QPoint(3, measured.top()), QPoint(measured.right(), measured.bottom()));
        const bool selected = static_cast<int>(position) == current;
        DrawLine(painter, band, measured, text, FromColourRef(entry.colour), selected ? 2 : 1, flags);
        // The marker fills the 10 pixels left of the text. Its own band is empty, since darkening
        // the same ground twice would show.
        if (selected)
            DrawLine(painter, QRect(), QRect(kLeft - 10, y, 10, measured.height()), QStringLiteral(">"),
                     FromColourRef(entry.colour), 1, Qt::AlignLeft | Qt::AlignTop);
        y += measured.height();
        // Its fifteen seconds start with its first drawing.
        if (entry.timeLeft == ToolViewReports::kShowMilliseconds)
            reports.Age(slot, 1);
    }
    painter.restore();
}
} // namespace

void Draw(QPainter& painter, int width, int height)
{
    const std::lock_guard lock(GetLock());
    DrawMessagesLocked(painter, width, height, false);
}

void DrawChat(QPainter& painter, int width, int height)
{
    const std::lock_guard lock(GetLock());
    DrawMessagesLocked(painter, width, height, true);
}

// Asks for no repaint: the new level counts from the next Add or drawing.
void SetLevel(std::int32_t level)
{
    const std::lock_guard lock(GetLock());
    State().level = level;
}

std::int32_t GetLevel()
{
    const std::lock_guard lock(GetLock());
    return State().level;
}

void SetRepaintHook(std::function<void()> hook)
{
    const std::lock_guard lock(GetLock());
    State().repaint = std::move(hook);
}

bool ParseGameTime(std::string_view text, FPDateTime scenarioStart, FPDateTime& time)
{
    std::size_t at = 0;
    if (!SkipBlanks(text, at) || (text[at] != 'd' && text[at] != 'D'))
        return false;
    ++at;
    std::int32_t day = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    if (!ReadNumber(text, at, day) || day < 1 || !ReadChar(text, at, ',') || !ReadNumber(text, at, hours) ||
        hours >= 24 || !ReadChar(text, at, ':') || !ReadNumber(text, at, minutes) || minutes >= 60)
        return false;
    if (SkipBlanks(text, at))
        return false;
    // Day 1 is the start day from midnight, whatever hour the scenario starts. With a start at
    // 14:00, "D 2, 06:30" gives that midnight plus 1440 + 390 = 1830 minutes.
    const std::uint64_t startDay = scenarioStart.GetMinutes() - scenarioStart.GetMinutes() % kMapMessagesMinutesPerDay;
    // Worked out in 64 bits, because a nine-digit day times 1440 does not fit in 32 and would wrap
    // before the range check.
    const std::uint64_t result = startDay + (static_cast<std::uint64_t>(day) - 1) * kMapMessagesMinutesPerDay +
                                 static_cast<std::uint64_t>(hours) * 60 + static_cast<std::uint64_t>(minutes);
    // A day far enough out would leave the calendar's range.
    if (result >= FPDateTime::kNotSet)
        return false;
    time = FPDateTime::FromMinutes(static_cast<std::uint32_t>(result));
    return true;
}
} // namespace MapMessages
