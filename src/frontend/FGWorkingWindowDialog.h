#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>

// The working box: a small modeless window titled "Tarvex" with the main text
// ("Please wait") and a second line ("Working...", hidden until it is given a
// text). While it is up the main window takes no input.
class FGWorkingWindowDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1991;
    static constexpr std::int32_t kMainText = 1569;
    static constexpr std::int32_t kSecondLine = 1570;

    explicit FGWorkingWindowDialog(QWidget* parent);

    // Shows the box without a loop of its own.
    void Create();
    void SetMainText(const char* text);
    void SetSecondLine(const char* text);
};
