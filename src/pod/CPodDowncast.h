#pragma once

#include "pod/CPodPersistent.h"

#include <typeinfo>

// The database object as a T, or null when it is none: what dynamic_cast
// gives, but an object whose class is exactly T (the common case of a
// reference or a walk of one class) is converted by a type comparison and a
// static_cast, the walk of the objects of a class after every tick having
// spent most of its time in dynamic_cast. T derives from the persistent base
// once and not virtually, so both give the same pointer.
template <class T>
T* CPodDowncast(CPodPersistent* object)
{
    if (object == nullptr)
        return nullptr;
    if (typeid(*object) == typeid(T))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}
