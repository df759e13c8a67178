#pragma once

#include <QSize>

#include <string>

class QFont;

// Sizes of text as the library's controls lay it out.
class KXFontHelper
{
public:
    // The size the text takes in the font, broken into lines at word
    // boundaries to fit maxWidth (no limit when 0 or less); the text's own
    // line breaks are kept.
    static QSize DetermineTextSize(const QFont& font, const std::string& text, int maxWidth = 0);
};
