#pragma once

#include <string>

// The base of text filters: rewrites a text in place. The base leaves it
// unchanged.
class CPodTextFilter {
public:
    virtual ~CPodTextFilter() = default;
    virtual void Filter(std::string& text) const;
};
