#pragma once

#include "pod/CPodDatabaseSource.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <cstdint>

// A vector of lazy references that all resolve in one database, the vector's
// own source (set by its owner, typically a provider into the establishment or
// map database). A vector without a source leaves its elements to resolve in
// the database they are read from.
template <class T>
class CPodIDPtrVector : public CPodVector<CPodIDPtr<T>>, public CPodDatabaseSource
{
public:
    using CPodVector<CPodIDPtr<T>>::CPodVector;
    CPodIDPtrVector() = default;
    explicit CPodIDPtrVector(Provider provider) noexcept : CPodDatabaseSource(provider) {}

    void Serialize(CPodArchive& archive) override
    {
        if (archive.IsStoring()) {
            CPodVector<CPodIDPtr<T>>::Serialize(archive);
            return;
        }
        const std::int32_t count = SerializeElementCount<CPodIDPtr<T>>(archive, this->size());
        const bool hasSource = GetSourceKind() != Kind::None;
        CPodDatabase* database = hasSource ? GetDatabase() : nullptr;
        LoadElementsInPlace(archive, *this, count, [hasSource, database](CPodIDPtr<T>& element) {
            if (hasSource)
                element.SetSourceDatabase(database);
            else
                element.ClearSource();
        });
    }
};
