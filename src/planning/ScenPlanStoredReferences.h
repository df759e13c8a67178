#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

// The plans' stored references, checked as they load: a reference that names
// an object of another class than the member's is damaged data. It loads as
// null and fails the archive, so that the load reports the file as corrupt
// instead of a task being read through a reference to a force group.

template <class T>
bool ScenPlanReferenceHasRightClass(const CPodIDPtr<T>& reference)
{
    if (!reference.GetHandle().NamesEntry())
        return true;
    const CPodClassRegistry* registry = CPodClassRegistry::Get();
    return registry != nullptr && registry->IsKindOf(reference.GetClassID(), T::GetStaticClassID());
}

template <class T>
void ScenPlanSerializeReference(CPodArchive& archive, CPodIDPtr<T>& reference)
{
    reference.Serialize(archive);
    if (archive.IsLoading() && !ScenPlanReferenceHasRightClass(reference)) {
        reference.SetNull();
        archive.SetFailed();
    }
}

// The count is bounded by the bytes left (the container refuses a count the
// data cannot hold); every entry is checked as one reference is.
template <class T>
void ScenPlanSerializeReferences(CPodArchive& archive, CPodVector<CPodIDPtr<T>>& references)
{
    references.Serialize(archive);
    if (!archive.IsLoading())
        return;
    bool damaged = false;
    for (CPodIDPtr<T>& reference : references)
        if (!ScenPlanReferenceHasRightClass(reference)) {
            reference.SetNull();
            damaged = true;
        }
    if (damaged)
        archive.SetFailed();
}
