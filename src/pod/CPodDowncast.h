#pragma once

#include "pod/CPodPersistent.h"

#include <array>
#include <cstddef>
#include <typeinfo>

// The database object as a T, or null when it is none: what dynamic_cast
// gives, but an object whose class is exactly T (the common case of a
// reference or a walk of one class) is converted by a type comparison and a
// static_cast, the walk of the objects of a class after every tick having
// spent most of its time in dynamic_cast. T derives from the persistent base
// once and not virtually, so both give the same pointer.
//
// An object of a class derived from T (an event through a reference to any
// event) is asked of dynamic_cast once per class: whether a class is a T
// never changes, so the answers for the last few classes met are kept, per
// thread.
template <class T>
T* CPodDowncast(CPodPersistent* object)
{
    if (object == nullptr)
        return nullptr;
    const std::type_info& type = typeid(*object);
    if (type == typeid(T))
        return static_cast<T*>(object);
    struct Answer
    {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    thread_local std::array<Answer, 8> answers{};
    thread_local std::size_t nextAnswer = 0;
    for (const Answer& answer : answers)
        if (answer.type == &type)
            return answer.isT ? static_cast<T*>(object) : nullptr;
    T* const result = dynamic_cast<T*>(object);
    answers[nextAnswer] = {&type, result != nullptr};
    nextAnswer = (nextAnswer + 1) % answers.size();
    return result;
}
