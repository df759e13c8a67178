/*
 * Keeps a list of noted objects and a schedule ordered by due time, and Take empties the first and
 * the due part of the second into one result. The mark on each object mirrors its place in both,
 * so the two must change together under the lock.
 */
#include "anim/GameAnimChangedUnits.h"

#include "anim/GameAnimForceObject.h"

#include <algorithm>

void GameAnimChangedUnits::Note(GameAnimForceObject& object)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Mark& mark = object.GetChangeMark();
    if (mark.listed)
        return;
    mark.listed = true;
    m_listed.push_back(&object);
}

void GameAnimChangedUnits::Take(FPDateTime now, std::vector<GameAnimForceObject*>& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    out.clear();
    // The listed flags stay set after the swap, which is how the loop below skips a due object
    // that was also noted.
    out.swap(m_listed);
    while (!m_schedule.empty() && m_schedule.begin()->first <= now) {
        GameAnimForceObject* object = m_schedule.begin()->second;
        m_schedule.erase(m_schedule.begin());
        Mark& mark = object->GetChangeMark();
        mark.scheduled = false;
        if (!mark.listed) {
            mark.listed = true;
            out.push_back(object);
        }
    }
    // Cleared only now, so that the next Note can list the object again.
    for (GameAnimForceObject* object : out)
        object->GetChangeMark().listed = false;
}

void GameAnimChangedUnits::Schedule(GameAnimForceObject& object, FPDateTime due)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Mark& mark = object.GetChangeMark();
    if (mark.scheduled && mark.due == due)
        return;
    // The old entry goes before mark.due changes, because that time is the key it is found by.
    Unschedule(object, mark);
    if (!due.IsSet())
        return;
    m_schedule.emplace(due, &object);
    mark.scheduled = true;
    mark.due = due;
}

void GameAnimChangedUnits::Forget(GameAnimForceObject& object)
{
    // Both containers hold bare pointers, so this has to run before the object is destroyed.
    std::lock_guard<std::mutex> guard(m_lock);
    Mark& mark = object.GetChangeMark();
    if (mark.listed) {
        std::erase(m_listed, &object);
        mark.listed = false;
    }
    Unschedule(object, mark);
}

std::size_t GameAnimChangedUnits::GetNotedCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_listed.size();
}

std::size_t GameAnimChangedUnits::GetScheduledCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_schedule.size();
}

void GameAnimChangedUnits::Unschedule(GameAnimForceObject& object, Mark& mark)
{
    if (!mark.scheduled)
        return;
    // Several objects may share a due time, so the pointer picks out the right entry. The caller
    // already holds the lock.
    const auto [first, last] = m_schedule.equal_range(mark.due);
    for (auto it = first; it != last; ++it)
        if (it->second == &object) {
            m_schedule.erase(it);
            break;
        }
    mark.scheduled = false;
}
