#pragma once

#include "pod/CPodClassKindCursor.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodIndexCursor.h"

// Walks the objects of every registered class of kind T (T and the classes
// derived from it) in a database: class by class in ascending class ID, each
// class in ascending object ID, reading each object when it is asked for.
// CPodKindIterator<CPodPersistent> walks every object of the database.
template <class T>
class CPodKindIterator
{
public:
    explicit CPodKindIterator(CPodDatabase* database)
        : m_database(database),
          m_kindCursor(database != nullptr ? &database->GetClassRegistry() : nullptr, T::GetStaticClassID())
    {
        m_kindCursor.Next();
        if (!m_kindCursor.AtEnd())
            m_indexCursor.Begin(m_database, m_kindCursor.GetClassID());
        SkipToLive();
    }

    bool AtEnd() const noexcept { return m_kindCursor.AtEnd(); }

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
        while (!m_kindCursor.AtEnd() && m_indexCursor.AtEnd()) {
            m_kindCursor.Next();
            if (!m_kindCursor.AtEnd())
                m_indexCursor.Begin(m_database, m_kindCursor.GetClassID());
        }
    }

    CPodDatabase* m_database;
    CPodClassKindCursor m_kindCursor;
    CPodIndexCursor m_indexCursor;
};
