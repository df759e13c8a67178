#pragma once

#include "mapview/SingletonInstanceException.h"

// The base of a class with one process-wide instance: the constructor
// registers the instance and throws SingletonInstanceException when one
// already lives; the destructor gives the place back. Interface thread only.
template <class T>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The living instance, or null.
    static T* GetInstancePointer() { return static_cast<T*>(s_instance); }

protected:
    Singleton()
    {
        if (s_instance != nullptr)
            throw SingletonInstanceException();
        // Kept as the base: while this constructor runs the object is not a
        // T yet, so it is turned into one only when asked for.
        s_instance = this;
    }
    ~Singleton() { s_instance = nullptr; }

private:
    static inline Singleton* s_instance = nullptr;
};
