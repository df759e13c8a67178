#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStorable.h"
#include "pod/CPtr.h"

#include <cstddef>

// A counted pointer that is stored with its owner. Its stored form is the
// archive's object reference (class ID, object ID); reading its owner from a
// database reads the object it names in the same pass.
template <class T>
class CPodPtr final : public CPodStorable, public CPtr<T>
{
public:
    CPodPtr() noexcept = default;
    CPodPtr(std::nullptr_t) noexcept {}
    CPodPtr(T* object) noexcept : CPtr<T>(object) {}
    CPodPtr(const CPodPtr& other) noexcept = default;
    CPodPtr(CPodPtr&& other) noexcept = default;
    template <class U>
        requires std::convertible_to<U*, T*>
    CPodPtr(const CPtr<U>& other) noexcept : CPtr<T>(other.Get())
    {
    }
    ~CPodPtr() = default;

    CPodPtr& operator=(T* object) noexcept
    {
        CPtr<T>::operator=(object);
        return *this;
    }
    CPodPtr& operator=(std::nullptr_t) noexcept
    {
        CPtr<T>::operator=(nullptr);
        return *this;
    }
    CPodPtr& operator=(const CPodPtr& other) noexcept = default;
    CPodPtr& operator=(CPodPtr&& other) noexcept = default;

    // Points at a new, empty object made by the class descriptor; the object
    // belongs to no database until its owner adds it. Null when the descriptor is
    // null, makes no object (an abstract class) or makes one that is not a T.
    T* CreateObject(CPodClass* descriptor)
    {
        CPodPersistent* created = descriptor != nullptr ? descriptor->Create() : nullptr;
        T* object = dynamic_cast<T*>(created);
        if (object == nullptr && created != nullptr) {
            // Not a T: counting it once lets its last reference delete it.
            created->AddRef();
            created->Release();
        }
        *this = object;
        return object;
    }

    // As CreateObject with T's own descriptor from the process-wide registry.
    T* CreateObject() { return CreateObject(CPodClassRegistry::Get()->GetClass(T::GetStaticClassID())); }

    void Serialize(CPodArchive& archive) override
    {
        if (archive.IsStoring()) {
            CPodPersistent* object = this->Get();
            archive.SerializeReference(object);
            return;
        }
        CPodPersistent* object = nullptr;
        archive.SerializeReference(object);
        // A damaged file may name an object of another class than T: such a
        // reference reads as null rather than as a pointer of the wrong type.
        *this = dynamic_cast<T*>(object);
    }
};
