#pragma once

#include <string>
#include <string_view>

// Small helpers used across the program.

// value < lo becomes lo; otherwise value > hi becomes hi.
void ClampToRange(int lo, int& value, int hi) noexcept;
// As above with the upper bound compared unsigned, for clamping an index to a
// container size: value < lo (signed) becomes lo; otherwise a value above hi as
// an unsigned number becomes hi.
void ClampToRange(int lo, int& value, unsigned hi) noexcept;

// value equal to last becomes first; any other value goes up by one (wrapping
// at the top of int rather than overflowing).
void IncrementCyclic(int first, int& value, int last) noexcept;

// n as decimal text.
std::string IntToText(int n);

// File extensions have four characters with their dot (".tvp"); the tests
// ignore letter case.
inline constexpr std::size_t kExtensionLength = 4;

// Whether the text has at least four characters and ends with the extension.
bool HasExtension(std::string_view text, std::string_view extension) noexcept;
// Removes the extension when the text has it; false, text unchanged, otherwise.
bool RemoveExtension(std::string& text, std::string_view extension);
// Puts newExtension in place of the extension when the text has it; false,
// text unchanged, otherwise.
bool ReplaceExtension(std::string& text, std::string_view extension, std::string_view newExtension);

// The "Verify &Event Queue" developer setting: while on, the scenario's event
// list checks its entries when events are posted and cancelled. Off at start-up;
// set on the interface thread and read by the simulation thread.
bool IsVerifyEventQueue() noexcept;
void SetVerifyEventQueue(bool on) noexcept;
// Flips the setting and returns its new state (for the menu's check mark).
bool ToggleVerifyEventQueue() noexcept;
