#pragma once

#include <sstream>
#include <string>

// A growing in-memory text stream whose text can be had as a C string.
class StringStream : public std::ostringstream {
public:
    // The text written so far; valid until the next call or the stream's end.
    const char* c_str();

private:
    std::string text_;
};
