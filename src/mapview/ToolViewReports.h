#pragma once

#include "foundation/FPPoint.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The last twelve report lines shown over the game map, in a ring: the
// newest overwrites the oldest. Each is visible while it has time left; the
// player steps back and forth through them (Page Up, Page Down, End), which
// makes one the current report and gives the reports fresh time, the newest
// the longest. The unit a report is about is kept by its object ID, so a
// report outlives its unit without pointing at it. Takes no lock: callers
// hold the map messages' lock.
class ToolViewReports
{
public:
    static constexpr int kSize = 12;
    static constexpr std::int32_t kShowMilliseconds = 15000;
    static constexpr std::int32_t kRestampStep = 1500;

    struct Entry
    {
        std::string text;
        std::int32_t timeLeft = 0;
        // 0x00BBGGRR.
        std::uint32_t colour = 0;
        FPPoint<std::int32_t> location = FPPoint<std::int32_t>(-1, -1);
        std::int32_t forceID = -1;
        std::int32_t level = 0;
        // A chat line of a two-player game rather than a report.
        bool chat = false;
    };

    // The ring's entries by slot, the newest slot and the current one (-1: none).
    const Entry& GetEntry(int slot) const { return m_entries[static_cast<std::size_t>(slot)]; }
    int GetNewest() const noexcept { return m_newest; }
    int GetCurrent() const noexcept { return m_current; }
    std::int32_t GetMaxLevel() const noexcept { return m_maxLevel; }
    void SetMaxLevel(std::int32_t level) noexcept { m_maxLevel = level; }

    void Add(const std::string& text, FPPoint<std::int32_t> location, std::int32_t forceID, std::uint32_t colour,
             std::int32_t timeLeft, std::int32_t level, bool chat = false);
    // The slots with time left and a level at most maxLevel, oldest first;
    // currentPosition is the current slot's place among them (-1 when it
    // is not among them). An expired current slot stops being current.
    std::vector<int> GetVisible(std::int32_t maxLevel, int& currentPosition);
    // Takes elapsed milliseconds from the slot; true when it expired now.
    bool Age(int slot, std::int32_t elapsed);
    // Hides every report; true when one was visible.
    bool ClearAll();
    // Page Up, Page Down, End: true when the current report changed.
    bool Previous();
    bool Next();
    bool ShowLatest();

private:
    void Restamp();
    int After(int slot) const noexcept { return (slot + 1) % kSize; }
    int Before(int slot) const noexcept { return (slot + kSize - 1) % kSize; }
    Entry& At(int slot) { return m_entries[static_cast<std::size_t>(slot)]; }
    bool PreviousStep();
    bool NextStep();

    std::array<Entry, kSize> m_entries{};
    int m_newest = -1;
    int m_current = -1;
    std::int32_t m_maxLevel = 3;
};

// The program's one report ring.
ToolViewReports& GetToolViewReports();
