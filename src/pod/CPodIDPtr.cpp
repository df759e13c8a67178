/*
 * Passes each call on unchanged and takes the database by reference, so the templates in the
 * header test their database pointer for null before they call here.
 */
#include "pod/CPodIDPtr.h"

#include "pod/CPodDatabase.h"

namespace CPodIDPtrDetail {

CPodObjectHandle FindEntry(CPodDatabase& database, std::int32_t classID, std::int32_t objectID)
{
    return database.FindEntry(classID, objectID);
}

CPodPersistent* LoadObject(CPodDatabase& database, const CPodObjectHandle& handle)
{
    return database.LoadObject(handle);
}

void Delete(CPodDatabase& database, std::int32_t classID, std::int32_t objectID)
{
    database.Delete(classID, objectID);
}

} // namespace CPodIDPtrDetail
