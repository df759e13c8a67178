#pragma once

#include "pod/CPodClassCursor.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodIndexCursor.h"

// Walks the objects of exactly class T (not of classes derived from it) in a
// database, in ascending object ID, reading each one when it is asked for.
//
//     for (CPodObjectIterator<ScenCrossingPoint> it(database); !it.AtEnd(); it.Next())
//         if (ScenCrossingPoint* point = it.Current()) ...
template <class T>
class CPodObjectIterator
{
public:
    explicit CPodObjectIterator(CPodDatabase* database) : m_database(database), m_classCursor(T::GetStaticClassID())
    {
        if (m_database == nullptr) {
            m_classCursor.Next();
            return;
        }
        m_indexCursor.Begin(m_database, m_classCursor.GetClassID());
        SkipToLive();
    }

    bool AtEnd() const noexcept { return m_classCursor.AtEnd(); }

    // The current object, read when needed; null at the end or when the object
    // cannot be read.
    T* Current() const
    {
        if (AtEnd())
            return nullptr;
        return CPodDowncast<T>(m_database->GetObject(m_indexCursor.GetClassID(), m_indexCursor.GetObjectID()));
    }

    void Next()
    {
        if (AtEnd())
            return;
        m_indexCursor.Next();
        SkipToLive();
    }

    std::int32_t GetClassID() const noexcept { return m_indexCursor.GetClassID(); }
    std::int32_t GetObjectID() const noexcept { return m_indexCursor.GetObjectID(); }

private:
    void SkipToLive()
    {
        while (!m_classCursor.AtEnd() && m_indexCursor.AtEnd()) {
            m_classCursor.Next();
            if (!m_classCursor.AtEnd())
                m_indexCursor.Begin(m_database, m_classCursor.GetClassID());
        }
    }

    CPodDatabase* m_database;
    CPodClassCursor m_classCursor;
    CPodIndexCursor m_indexCursor;
};
