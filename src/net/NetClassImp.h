#pragma once

#include "net/NetClass.h"
#include "net/NetClassRegistry.h"

#include <type_traits>

// The one static descriptor of message class T, which declares
//     static constexpr const char* kClassName, std::int32_t kClassID, kParentClassID.
// Creatable is false for classes that must never be read (the abstract bases).
template <class T, bool Creatable = !std::is_abstract_v<T>>
class NetClassImp final : public NetClass
{
public:
    explicit NetClassImp(NetClassRegistry& registry = GetNetClassRegistry())
        : NetClass(T::kClassName, T::kClassID, T::kParentClassID, registry)
    {
    }

    NetMessage* Create() const override
    {
        if constexpr (Creatable)
            return new T();
        else
            return nullptr;
    }
};
