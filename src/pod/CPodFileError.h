#pragma once

#include <cstdint>

// Why the last open, create or save of a Pod file failed, for callers that
// must tell the user more than "it failed".
enum class CPodFileError : std::uint8_t {
    kNone,
    // A read or write failed, or the file is not a Pod file. A save that
    // failed this way left the file exactly as it was.
    kFailed,
    // A FIFO, device, socket or folder lies at the path; it was not opened.
    kNotRegularFile,
    // The path no longer names the file that was opened (it was replaced,
    // moved or removed); the save wrote nothing.
    kReplaced,
    // A save was interrupted and its journal lies beside the file, which was
    // opened read-only: the file may be half written. Opening it read-write
    // rolls the save back.
    kUnfinishedSave,
    // A journal lies beside the file that cannot be used: it is not a regular
    // file, or it belongs to another file. Nothing was opened or changed.
    kJournalRefused,
    // A save failed and putting the old bytes back failed too: the file is
    // damaged until the journal beside it is rolled back, which the next
    // read-write open (or closing the file, when the disk works again) does.
    kRollBackFailed,
    // The file ends before the nodes its header counts: it was cut short.
    // Nothing was opened.
    kCutShort,
};
