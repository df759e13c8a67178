#pragma once

#include <cstdint>

// The remembered state of the game's floating dialogs, in the profile section
// "UI Options", and points kept in the profile as raw bytes.
inline constexpr const char* kUIOptionsSection = "UI Options";

// The status of dialog 1..15: 2 when never written; 0 for any other number.
int GetUIOptionInt(int dialog);
// Writes the status of dialog 1..15; nothing for any other number.
void PutUIOptionInt(int dialog, int value);
// The profile key of dialog 1..15, null for any other number.
const char* GetUIOptionKey(int dialog);

// A point stored as two little-endian int32 (x, y); (0, 0) when the entry is
// absent or shorter than that.
void GetProfilePoint(const char* section, const char* entry, int32_t& x, int32_t& y);
void PutUIOptionPoint(const char* section, const char* entry, int32_t x, int32_t y);
