/*
 * Rebuilds the checksum terms of a past tick by applying journals of changes, in order, to a base
 * map. AddTick gathers ticks for the running minute, EndMinute closes that minute and folds
 * minutes too old to keep into the base, and GetTerms works on a copy of the base, so a query
 * changes nothing. One lock guards the base, the closed minutes and the running ticks. The static
 * functions hold no state and rely on the same order of kind, then object ID.
 */
#include "app/GameStateTermHistory.h"

#include <algorithm>

// At least one closed minute is kept, even when 0 is asked for.
GameStateTermHistory::GameStateTermHistory(std::size_t minutesKept) : m_minutesKept(std::max<std::size_t>(minutesKept, 1))
{
}

// The swap takes the journal without copying it and leaves the caller's vector empty for the next
// tick.
void GameStateTermHistory::AddTick(std::vector<GameStateChecksumCache::TermChange>& changes, std::int32_t randomState)
{
    Tick tick;
    tick.changes.swap(changes);
    tick.randomState = randomState;
    std::lock_guard lock(m_lock);
    m_running.push_back(std::move(tick));
}

void GameStateTermHistory::EndMinute(std::uint32_t minuteEnd)
{
    std::lock_guard lock(m_lock);
    m_minutes.push_back(Minute{minuteEnd, std::move(m_running)});
    // A moved-from vector has no guaranteed content, so it is cleared before the next minute's
    // ticks go in.
    m_running.clear();
    // With two minutes kept, closing a third folds the first into the base, oldest tick first;
    // GetTerms then no longer finds that minute.
    while (m_minutes.size() > m_minutesKept) {
        for (const Tick& tick : m_minutes.front().ticks)
            Apply(m_base, tick.changes);
        m_minutes.pop_front();
    }
}

void GameStateTermHistory::Apply(TermMap& terms, const std::vector<GameStateChecksumCache::TermChange>& changes)
{
    using ChangeKind = GameStateChecksumCache::TermChange::Kind;
    // Erases the half-open key range from the kind's lowest ID up to the next kind's lowest ID, so
    // negative IDs go too.
    const auto eraseKind = [&terms](std::uint8_t kind) {
        terms.erase(terms.lower_bound(Key{kind, INT32_MIN}),
                    terms.lower_bound(Key{static_cast<std::uint8_t>(kind + 1), INT32_MIN}));
    };
    // Journal order matters: a reset drops only the terms set before it, and later entries of the
    // same tick fill the map again.
    for (const GameStateChecksumCache::TermChange& change : changes) {
        std::uint8_t kind = kUnitTerm;
        switch (change.kind) {
        case ChangeKind::kUnitsAndTasksReset:
            eraseKind(kUnitTerm);
            eraseKind(kTaskTerm);
            continue;
        case ChangeKind::kSidesReset:
            eraseKind(kSideTerm);
            continue;
        case ChangeKind::kUnit:
            kind = kUnitTerm;
            break;
        case ChangeKind::kTask:
            kind = kTaskTerm;
            break;
        case ChangeKind::kSide:
            kind = kSideTerm;
            break;
        }
        if (change.present)
            terms[Key{kind, change.objectID}] = change.term;
        else
            terms.erase(Key{kind, change.objectID});
    }
}

// Ticks count from 1, and a minute still running is not found. On failure the list is left empty.
bool GameStateTermHistory::GetTerms(std::uint32_t minuteEnd, std::int32_t tick, std::vector<Term>& terms) const
{
    terms.clear();
    if (tick < 1)
        return false;
    std::lock_guard lock(m_lock);
    const auto minute = std::find_if(m_minutes.begin(), m_minutes.end(),
                                     [minuteEnd](const Minute& kept) { return kept.end == minuteEnd; });
    if (minute == m_minutes.end() || static_cast<std::size_t>(tick) > minute->ticks.size())
        return false;
    // The lock is held during the whole rebuild, so AddTick and EndMinute wait for it.
    TermMap at = m_base;
    for (auto it = m_minutes.begin(); it != minute; ++it)
        for (const Tick& kept : it->ticks)
            Apply(at, kept.changes);
    for (std::int32_t i = 0; i < tick; ++i)
        Apply(at, minute->ticks[static_cast<std::size_t>(i)].changes);
    terms.reserve(at.size() + 1);
    for (const auto& [key, term] : at)
        terms.push_back(Term{key.first, key.second, static_cast<std::int32_t>(term)});
    // The random state is not in the map; its kind is the highest, so appending it keeps the
    // order.
    terms.push_back(Term{kRandomStateTerm, 0, minute->ticks[static_cast<std::size_t>(tick - 1)].randomState});
    return true;
}

std::string GameStateTermHistory::FormatTerms(const std::vector<Term>& terms)
{
    static constexpr const char* kKindNames[] = {"unit", "task", "side"};
    std::string text;
    for (const Term& term : terms) {
        if (term.kind == kRandomStateTerm) {
            text += "random state=" + std::to_string(term.term) + '\n';
            continue;
        }
        // Only three kinds have names; a kind above the random state's is printed as its number.
        text += term.kind <= kSideTerm ? kKindNames[term.kind] : "kind " + std::to_string(term.kind);
        text += ' ' + std::to_string(term.objectID) + " term=" + std::to_string(term.term) + '\n';
    }
    return text;
}

bool GameStateTermHistory::FindFirstDifference(const std::vector<Term>& first, const std::vector<Term>& second,
                                               std::size_t& firstIndex, std::size_t& secondIndex)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < first.size() || j < second.size()) {
        if (i == first.size() || j == second.size()) {
            firstIndex = i;
            secondIndex = j;
            return true;
        }
        const Key a{first[i].kind, first[i].objectID};
        const Key b{second[j].kind, second[j].objectID};
        // If the first list is at unit 5 and the second at unit 7, the first gets its index and
        // the second its size.
        if (a != b) {
            // The object one list has before the other's next is the one it alone has.
            firstIndex = a < b ? i : first.size();
            secondIndex = a < b ? second.size() : j;
            return true;
        }
        if (first[i].term != second[j].term) {
            firstIndex = i;
            secondIndex = j;
            return true;
        }
        ++i;
        ++j;
    }
    firstIndex = first.size();
    secondIndex = second.size();
    return false;
}

bool GameStateTermHistory::IsInOrder(const std::vector<Term>& terms)
{
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (terms[i].kind > kLastKind)
            return false;
        // The strict comparison also rejects a repeated object. An empty list passes.
        if (i > 0 && !(Key{terms[i - 1].kind, terms[i - 1].objectID} < Key{terms[i].kind, terms[i].objectID}))
            return false;
    }
    return true;
}
