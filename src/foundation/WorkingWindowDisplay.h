#pragma once

#include "foundation/FPWorkingWindowDisplay.h"

#include <cstddef>

// A level of the working window that shows a title and a text while it lives
// and whose text may change meanwhile (joining a game: "connecting", then
// "waiting"); when it ends the level below comes back, or the window goes.
class WorkingWindowDisplay : public FPWorkingWindowDisplay
{
public:
    WorkingWindowDisplay(const char* title, const char* text);
    ~WorkingWindowDisplay() override;

    // The text of this level (only while it is the innermost one).
    void SetText(const char* text);

private:
    std::size_t m_level;
};
