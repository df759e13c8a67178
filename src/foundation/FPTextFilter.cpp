/*
 * Rewrites the text in one pass into a second string, so what an escape produces is never read as
 * part of another.
 */
#include "foundation/FPTextFilter.h"

void FPTextFilter::Filter(std::string& text) const
{
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        const char current = text[index];
        // Tested first, so a doubled backslash shields what follows: two backslashes and "CC"
        // become one backslash and "CC".
        if (current == '\\' && index + 1 < text.size() && text[index + 1] == '\\') {
            result += '\\';
            ++index;
        } else if (current == '\\' && index + 2 < text.size() && text[index + 1] == 'C' && text[index + 2] == 'C') {
            result += "SS";
            index += 2;
        } else {
            result += current;
        }
    }
    text = std::move(result);
}

const FPTextFilter& FPTextFilter::Get()
{
    static const FPTextFilter filter;
    return filter;
}
