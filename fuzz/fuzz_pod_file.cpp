// Opens arbitrary bytes as a Pod file and reads everything it claims to hold:
// the header, every node header, every meta-data record, the index (from the
// meta-data or, for a first-format file, from its ".index" companion), every
// node chain the index names and the free list.
//
// Input: the data file's bytes, optionally followed by "#IDX" and the bytes of
// the companion index file.

#include "pod/CPodBlob.h"
#include "pod/CPodDataFile.h"
#include "pod/CPodIndexEntry.h"
#include "pod/CPodIndexFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder()
{
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string* folder = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        auto* path = new std::string(std::string(base) + "/fuzz-pod-file-XXXXXX");
        if (mkdtemp(path->data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            const std::string input = Folder() + "/input.tvs";
            unlink(input.c_str());
            unlink(CPodIndexFile::PathFor(input).c_str());
            rmdir(Folder().c_str());
        });
        return path;
    }();
    return *folder;
}

void WriteBytes(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

void ReadEverything(const std::string& path)
{
    CPodDataFile file;
    if (!file.OpenReadOnly(path)) {
        return;
    }
    CPodNodeHeader header;
    for (int32_t node = 0; node < file.GetNodeCount(); ++node) {
        file.ReadNodeHeader(node, header);
    }

    std::vector<CPodIndexEntry> index;
    if (file.GetFormatVersion() == kPodFormatSeparateIndexFile) {
        CPodIndexFile indexFile;
        if (indexFile.OpenReadOnly(CPodIndexFile::PathFor(path)) && indexFile.BelongsTo(file)) {
            for (int32_t record = 0; record < indexFile.GetNodeCount(); ++record) {
                CPodIndexEntry entry;
                if (!indexFile.ReadIndexEntry(record, entry)) {
                    break;
                }
                index.push_back(entry);
            }
        }
    } else if (file.SeekMetaData()) {
        int32_t key = 0;
        CPodBlob blob;
        while (file.ReadMetaRecord(key, blob)) {
            if (key == kPodIndexMetaKey) {
                CPodIndexEntry::DecodeRecord(blob.BeginRead(), static_cast<size_t>(blob.GetSize()), index);
            }
        }
    }

    std::vector<uint8_t> chain;
    for (size_t i = 1; i < index.size(); ++i) {
        file.ReadChain(index[i].classID, index[i].objectID, index[i].firstNode, chain);
    }
    if (!index.empty()) {
        // The free list, at most one step per node.
        int32_t node = index[0].firstNode;
        for (int32_t steps = 0; steps < file.GetNodeCount() && file.ReadNodeHeader(node, header); ++steps) {
            node = header.nextNode;
        }
    }
    file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("#IDX");
    const size_t dataSize = split == std::string_view::npos ? size : split;
    const std::string path = Folder() + "/input.tvs";
    WriteBytes(path, data, dataSize);
    if (split != std::string_view::npos) {
        WriteBytes(CPodIndexFile::PathFor(path), data + split + 4, size - split - 4);
    } else {
        unlink(CPodIndexFile::PathFor(path).c_str());
    }
    ReadEverything(path);
    return 0;
}
