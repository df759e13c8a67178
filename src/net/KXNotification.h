#pragma once

#include <cstdint>

// The codes with which the GUI library reports a user's action to a dialog.
namespace KXNotification
{
inline constexpr std::int32_t kButtonPressed = 1001;
inline constexpr std::int32_t kRadioButtonSelected = 1301;
inline constexpr std::int32_t kComboBoxSelectionChanged = 1401;
inline constexpr std::int32_t kListBoxSelectionChanged = 1601;
inline constexpr std::int32_t kListItemDoubleClicked = 1602;
inline constexpr std::int32_t kTextChanged = 1701;
inline constexpr std::int32_t kTextEnter = 1702;
inline constexpr std::int32_t kSliderMoved = 1801;
} // namespace KXNotification
