#pragma once

#include "foundation/CPodTextFilter.h"

// Undoes the escapes of stored texts: a doubled backslash becomes one, and a
// backslash before "CC" becomes "SS".
class FPTextFilter : public CPodTextFilter {
public:
    void Filter(std::string& text) const override;

    // The one filter of the process.
    static const FPTextFilter& Get();
};
