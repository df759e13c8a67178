#pragma once

#include "pod/CPodFile.h"

// The database's own file: nodes, then the meta-data area with the index.
class CPodDataFile : public CPodFile {
public:
    CPodDataFile() = default;
    ~CPodDataFile() override;
};
