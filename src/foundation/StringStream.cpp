/*
 * Keeps a copy of the text so the returned pointer stays valid.
 */
#include "foundation/StringStream.h"

const char* StringStream::c_str()
{
    text_ = str();
    return text_.c_str();
}
