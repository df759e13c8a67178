#pragma once

#include "pod/CPodPersistent.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
// never changes, so the answers are kept, per thread, in a small table
// placed by the class's type. A game walks references to a dozen or more
// kinds of event after every tick; a table that held only the last few
// classes met was asked them in turn and kept none.
namespace CPodDowncastDetail {
// An object whose class is not exactly T. Out of line, so that the common
// case, CPodDowncast below, costs its callers a comparison and no call.
template <class T>
[[gnu::noinline]] T* OtherClass(CPodPersistent* object, const std::type_info& type)
{
    struct Answer
    {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    constexpr std::size_t kSlotBits = 6;
    thread_local std::array<Answer, std::size_t{1} << kSlotBits> answers{};
    // Fibonacci hashing of the type's address: the answer's slot. Two types
    // in one slot only take turns; the answer read is always the type's own.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&type));
    Answer& answer = answers[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits))];
    if (answer.type == &type)
        return answer.isT ? static_cast<T*>(object) : nullptr;
    // The type_info comparison falls back on comparing mangled names (a
    // string compare per call for every class derived from T), so it is
    // asked only here, once per class and slot, as dynamic_cast is.
    T* const result = type == typeid(T) ? static_cast<T*>(object) : dynamic_cast<T*>(object);
    answer = {&type, result != nullptr};
    return result;
}
} // namespace CPodDowncastDetail

template <class T>
inline T* CPodDowncast(CPodPersistent* object)
{
    if (object == nullptr)
        return nullptr;
    const std::type_info& type = typeid(*object);
    // The same type_info object: exactly a T, without comparing names.
    if (&type == &typeid(T))
        return static_cast<T*>(object);
    return CPodDowncastDetail::OtherClass<T>(object, type);
}
