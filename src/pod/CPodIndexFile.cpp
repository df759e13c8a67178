/*
 * Reads single records of the index file through the node addressing of CPodFile, and compares
 * header fields to tie an index to its data file.
 */
#include "pod/CPodIndexFile.h"

#include "pod/PodTrace.h"

// Only the three int32 of the last record need to lie inside the file.
CPodIndexFile::CPodIndexFile() : CPodFile(kPodIndexEntrySize) {}

CPodIndexFile::~CPodIndexFile() = default;

std::string CPodIndexFile::PathFor(const std::string& dataFilePath)
{
    return dataFilePath + ".index";
}

bool CPodIndexFile::ReadIndexEntry(int32_t record, CPodIndexEntry& entry)
{
    int32_t fields[3] = {};
    // Each step runs only if the one before succeeded; on failure entry keeps the caller's value.
    if (!HasNode(record) || !SeekNode(record) || !ReadInt32s(fields)) {
        PodTrace("Failed reading node %d to the Pod index-file\n", record);
        return false;
    }
    entry = CPodIndexEntry{fields[0], fields[1], fields[2]};
    return true;
}

bool CPodIndexFile::BelongsTo(const CPodFile& dataFile) const
{
    return GetFormatVersion() == dataFile.GetFormatVersion() && GetDataVersion() == dataFile.GetDataVersion() &&
           GetStamp() == dataFile.GetStamp();
}
