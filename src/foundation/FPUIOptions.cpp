/*
 * Keeps dialog statuses as integers and points as eight raw bytes in the settings store. Reading
 * and writing a status both get their key from the same lookup, whose range check covers the two
 * of them. Points go under names given by the caller, and the two byte helpers must stay mirror
 * images of each other.
 */
#include "foundation/FPUIOptions.h"

#include <array>
#include <vector>

#include "platform/FPSettingsStore.h"

namespace {

constexpr int kDefaultDialogStatus = 2;

// The position fixes the number: dialog n uses entry n - 1, so reordering would attach stored
// statuses to other dialogs.
constexpr std::array<const char*, 15> kDialogKeys{
    "Game Controls Dialog Status", "Tools Status Dialog Status",   "Orders Dialog Status",
    "ORBAT Dialog Status",         "Plan Dialog Status",           "Message Log Dialog Status",
    "Fire Support Dialog Status",  "Briefings Dialog Status",      "Objectives Dialog Status",
    "Reinforcements Dialog Status", "Supply Dialog Status",        "Force Data Dialog Status",
    "Task Edit Dialog Status",     "Task View Dialog Status",      "Crossing Dialog Status",
};

// The caller makes sure that at + 3 is inside the bytes. 2C 01 00 00 gives 0x12C, which is 300.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return static_cast<int32_t>(value);
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  // Shifting the unsigned form keeps a negative value's bits: -2 is written as FE FF FF FF.
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

const char* GetUIOptionKey(int dialog) {
  if (dialog < 1 || dialog > static_cast<int>(kDialogKeys.size())) return nullptr;
  return kDialogKeys[static_cast<size_t>(dialog - 1)];
}

int GetUIOptionInt(int dialog) {
  const char* key = GetUIOptionKey(dialog);
  if (key == nullptr) return 0;
  return FPSettingsStore::Get().GetInt(kUIOptionsSection, key).value_or(kDefaultDialogStatus);
}

void PutUIOptionInt(int dialog, int value) {
  if (const char* key = GetUIOptionKey(dialog)) FPSettingsStore::Get().PutInt(kUIOptionsSection, key, value);
}

void GetProfilePoint(const char* section, const char* entry, int32_t& x, int32_t& y) {
  // Set before the checks, so an early return never leaves the caller's old values.
  x = 0;
  y = 0;
  if (section == nullptr || entry == nullptr) return;
  auto bytes = FPSettingsStore::Get().GetBinary(section, entry);
  if (!bytes || bytes->size() < 8) return;
  x = ReadInt32(*bytes, 0);
  y = ReadInt32(*bytes, 4);
}

void PutUIOptionPoint(const char* section, const char* entry, int32_t x, int32_t y) {
  if (section == nullptr || entry == nullptr) return;
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, x);
  AppendInt32(bytes, y);
  FPSettingsStore::Get().PutBinary(section, entry, bytes);
}
