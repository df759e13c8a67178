#pragma once

#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodIndexCursor.h"

#include <cstdint>

// The walk the database iterators share: a class cursor yields the classes to
// visit, and each class's objects are visited in ascending object ID, read
// only when asked for. The derived iterator sets the class cursor on its first
// class and calls EnterCurrentClass.
template <class T, class ClassCursor>
class CPodCursorIterator
{
public:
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

protected:
    CPodCursorIterator(CPodDatabase* database, const ClassCursor& classCursor)
        : m_database(database), m_classCursor(classCursor)
    {
    }

    ClassCursor& GetClassCursor() noexcept { return m_classCursor; }

    // Starts on the class the cursor stands on, or on the first later class
    // that holds an object.
    void EnterCurrentClass()
    {
        if (!m_classCursor.AtEnd())
            m_indexCursor.Begin(m_database, m_classCursor.GetClassID());
        SkipToLive();
    }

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
    ClassCursor m_classCursor;
    CPodIndexCursor m_indexCursor;
};
