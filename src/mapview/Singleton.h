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
    static T* GetInstancePointer() { return s_instance; }

protected:
    Singleton()
    {
        if (s_instance != nullptr)
            throw SingletonInstanceException();
        s_instance = static_cast<T*>(this);
    }
    ~Singleton() { s_instance = nullptr; }

private:
    static inline T* s_instance = nullptr;
};
