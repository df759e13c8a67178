#pragma once

#include "pod/CPodFile.h"
#include "pod/CPodIndexEntry.h"

#include <string>

// The companion ".index" file of a first-format Pod file. It has the same
// header as its data file; record i, three int32 (class ID, object ID, first
// node), sits where node i would. Record 0 heads the free list.
class CPodIndexFile : public CPodFile {
public:
    CPodIndexFile();
    ~CPodIndexFile() override;

    static std::string PathFor(const std::string& dataFilePath);

    bool ReadIndexEntry(int32_t record, CPodIndexEntry& entry);

    // Whether this index was written with dataFile: format version, data
    // version and stamp must all agree.
    bool BelongsTo(const CPodFile& dataFile) const;
};
