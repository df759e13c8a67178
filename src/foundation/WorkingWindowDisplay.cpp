#include "foundation/WorkingWindowDisplay.h"

WorkingWindowDisplay::WorkingWindowDisplay(const char* title, const char* text)
    : FPWorkingWindowDisplay(title, text), m_level(GetStates().size())
{
}

WorkingWindowDisplay::~WorkingWindowDisplay() = default;

void WorkingWindowDisplay::SetText(const char* text)
{
    // A level opened inside this one shows meanwhile: its text stays.
    if (GetStates().size() == m_level)
        SetWorkingText(text);
}
