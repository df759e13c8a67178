#pragma once

#include <cstdint>
#include <vector>

class CPodObjectStore;
class CPodPersistent;

// Lets go of the objects a database drops when it closes. Counted pointers
// cannot free a cycle, and a database read from a file holds whatever cycles
// its records form (reading follows them). Objects that only the dropped set
// keeps alive, cycles included, are freed; objects that anything outside still
// holds are left alone, with everything they reach.
//
// The references between objects are found through their own Serialize: a
// store into memory lists the counted pointers each object holds, and a group
// that nothing outside holds is broken by loading each member back from its
// own bytes with every counted pointer read as null. Objects are not changed
// in any other way, and only objects that are about to be freed are loaded.
class CPodCycleBreaker
{
public:
    // Takes over one reference on each object (each object once) and releases
    // it. dataVersion is the version the objects are stored and loaded back
    // with; store is the database references are resolved in while loading.
    static void ReleaseAll(const std::vector<CPodPersistent*>& objects, std::int32_t dataVersion,
                           CPodObjectStore* store);
};
