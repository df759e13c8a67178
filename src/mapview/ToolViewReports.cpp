/*
 * Keeps reports in a ring of kSize slots, where m_newest is the slot written last and m_current
 * the selected one, each -1 for none. A report shows while its timeLeft is above 0. Add fills the
 * next slot and Age runs a report's time down but leaves its text, so that Previous can bring it
 * back. Previous and Next move the selection one step at a time and call Restamp after each.
 */
#include "mapview/ToolViewReports.h"

ToolViewReports& GetToolViewReports()
{
    static ToolViewReports reports;
    return reports;
}

void ToolViewReports::Add(const std::string& text, FPPoint<std::int32_t> location, std::int32_t forceID,
                          std::uint32_t colour, std::int32_t timeLeft, std::int32_t level, bool chat)
{
    // A new or cleared ring starts at slot 0.
    m_newest = m_newest < 0 ? 0 : After(m_newest);
    // The selected report is about to be overwritten, and the selection must not pass to the new
    // one.
    if (m_current == m_newest)
        m_current = -1;
    Entry& entry = At(m_newest);
    entry.text = text;
    entry.timeLeft = timeLeft;
    entry.colour = colour;
    entry.location = location;
    entry.forceID = forceID;
    entry.level = level;
    entry.chat = chat;
}

std::vector<int> ToolViewReports::GetVisible(std::int32_t maxLevel, int& currentPosition)
{
    currentPosition = -1;
    if (m_current >= 0 && At(m_current).timeLeft <= 0)
        m_current = -1;
    std::vector<int> visible;
    if (m_newest < 0)
        return visible;
    // Starts just after the newest, at the oldest place, and ends on the newest: with 5 slots and
    // newest 2 the order is 3, 4, 0, 1, 2.
    for (int step = 1; step <= kSize; ++step) {
        const int slot = (m_newest + step) % kSize;
        const Entry& entry = At(slot);
        if (entry.timeLeft <= 0 || entry.level > maxLevel)
            continue;
        // The caller gets an index into the returned list, not a slot number; it stays -1 when the
        // selected report is filtered out.
        if (slot == m_current)
            currentPosition = static_cast<int>(visible.size());
        visible.push_back(slot);
    }
    return visible;
}

bool ToolViewReports::Age(int slot, std::int32_t elapsed)
{
    if (slot < 0 || slot >= kSize || elapsed <= 0)
        return false;
    Entry& entry = At(slot);
    if (entry.timeLeft <= 0)
        return false;
    // Elapsed time is at most a few seconds; the floor keeps the subtraction in range.
    entry.timeLeft = entry.timeLeft > elapsed ? entry.timeLeft - elapsed : 0;
    if (entry.timeLeft > 0)
        return false;
    if (m_current == slot)
        m_current = -1;
    return true;
}

bool ToolViewReports::ClearAll()
{
    bool cleared = false;
    for (Entry& entry : m_entries)
        if (entry.timeLeft > 0) {
            entry.timeLeft = 0;
            entry.text.clear();
            cleared = true;
        }
    m_newest = -1;
    m_current = -1;
    return cleared;
}

void ToolViewReports::Restamp()
{
    if (m_newest < 0 || At(m_newest).timeLeft <= 0)
        return;
    // From oldest to newest, each shown report gets one kRestampStep more than the one before,
    // which staggers their ends: three get kShowMilliseconds plus none, one and two steps.
    std::int32_t time = kShowMilliseconds;
    for (int step = 1; step <= kSize; ++step) {
        Entry& entry = At((m_newest + step) % kSize);
        if (entry.timeLeft > 0) {
            entry.timeLeft = time;
            time += kRestampStep;
        }
    }
}

bool ToolViewReports::PreviousStep()
{
    if (m_newest < 0)
        return false;
    Entry& newest = At(m_newest);
    // A newest report that has run out is brought back first, before the selection goes to older
    // ones.
    if (newest.timeLeft <= 0) {
        if (newest.text.empty())
            return false;
        newest.timeLeft = kShowMilliseconds;
        m_current = m_newest;
        return true;
    }
    // The one before the current report, or before the newest without one.
    const int candidate = Before(m_current >= 0 ? m_current : m_newest);
    Entry& entry = At(candidate);
    if (candidate == m_newest)
        return false;
    if (!entry.text.empty()) {
        entry.timeLeft = kShowMilliseconds;
        m_current = candidate;
        return true;
    }
    if (entry.timeLeft > 0) {
        m_current = candidate;
        return true;
    }
    return false;
}

bool ToolViewReports::Previous()
{
    bool moved = false;
    // At most once round the ring: a level filter that hides every report
    // must not keep the step going.
    for (int guard = 0; guard < kSize; ++guard) {
        if (!PreviousStep())
            return moved;
        moved = true;
        Restamp();
        if (m_current < 0 || At(m_current).level <= m_maxLevel)
            return true;
        // The slot after the newest is the oldest place, so nothing older is left to try.
        if (m_current == After(m_newest))
            return false;
    }
    return moved;
}

bool ToolViewReports::NextStep()
{
    if (m_newest < 0 || At(m_newest).timeLeft <= 0)
        return false;
    const auto oldestShown = [this]() -> int {
        for (int step = 1; step <= kSize; ++step) {
            const int slot = (m_newest + step) % kSize;
            if (slot != m_newest && !At(slot).text.empty() && At(slot).timeLeft > 0)
                return slot;
        }
        return -1;
    };
    // From the newest there is nowhere further to move, so each step puts out the oldest report
    // still shown, and at last the newest itself along with the selection.
    if (m_current == m_newest) {
        const int oldest = oldestShown();
        if (oldest >= 0) {
            At(oldest).timeLeft = 0;
        } else {
            At(m_newest).timeLeft = 0;
            m_current = -1;
        }
        return true;
    }
    if (m_current >= 0) {
        m_current = After(m_current);
        return true;
    }
    const int oldest = oldestShown();
    if (oldest < 0)
        return false;
    m_current = oldest;
    return true;
}

bool ToolViewReports::Next()
{
    bool moved = false;
    for (int guard = 0; guard < kSize; ++guard) {
        if (!NextStep())
            return moved;
        moved = true;
        Restamp();
        if (m_current < 0 || At(m_current).level <= m_maxLevel)
            return true;
        if (m_current == m_newest)
            return false;
    }
    return moved;
}

bool ToolViewReports::ShowLatest()
{
    if (m_newest < 0 || At(m_newest).text.empty())
        return false;
    const int previous = m_current;
    Entry& newest = At(m_newest);
    if (newest.timeLeft <= 0)
        newest.timeLeft = kShowMilliseconds;
    m_current = m_newest;
    // When the newest is above the level, Previous searches back from it; if that fails too, the
    // earlier selection returns.
    if (newest.level <= m_maxLevel || Previous())
        return true;
    m_current = previous;
    return false;
}
