#pragma once

#include "pod/CPodClassKindCursor.h"
#include "pod/CPodCursorIterator.h"

// Walks the objects of every registered class of kind T (T and the classes
// derived from it) in a database: class by class in ascending class ID, each
// class in ascending object ID, reading each object when it is asked for.
// CPodKindIterator<CPodPersistent> walks every object of the database.
template <class T>
class CPodKindIterator : public CPodCursorIterator<T, CPodClassKindCursor>
{
public:
    explicit CPodKindIterator(CPodDatabase* database)
        : CPodCursorIterator<T, CPodClassKindCursor>(
              database,
              CPodClassKindCursor(database != nullptr ? &database->GetClassRegistry() : nullptr, T::GetStaticClassID()))
    {
        // The kind cursor starts below the registry's range.
        this->GetClassCursor().Next();
        this->EnterCurrentClass();
    }
};
