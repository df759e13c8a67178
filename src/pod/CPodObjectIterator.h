#pragma once

#include "pod/CPodClassCursor.h"
#include "pod/CPodCursorIterator.h"

// Walks the objects of exactly class T (not of classes derived from it) in a
// database, in ascending object ID, reading each one when it is asked for.
//
//     for (CPodObjectIterator<ScenCrossingPoint> it(database); !it.AtEnd(); it.Next())
//         if (ScenCrossingPoint* point = it.Current()) ...
template <class T>
class CPodObjectIterator : public CPodCursorIterator<T, CPodClassCursor>
{
public:
    explicit CPodObjectIterator(CPodDatabase* database)
        : CPodCursorIterator<T, CPodClassCursor>(database, CPodClassCursor(T::GetStaticClassID()))
    {
        // Without a database there is nothing to walk.
        if (database == nullptr)
            this->GetClassCursor().Next();
        this->EnterCurrentClass();
    }
};
