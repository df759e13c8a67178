/*
 * Implements the typed getters and setters on top of two helpers, Find and Store, which take the
 * lock and search the nested maps. Getters check the type held in the variant after Find returns;
 * setters wrap their value and let Store call Changed, the hook for derived stores.
 */
#include "platform/FPMemorySettingsStore.h"

FPMemorySettingsStore::FPMemorySettingsStore(Sections sections) : m_sections(std::move(sections)) {}

// Returns a copy, so the caller can use the value after the lock is released. A missing section
// and a missing key look the same.
std::optional<FPMemorySettingsStore::Value> FPMemorySettingsStore::Find(std::string_view section,
                                                                        std::string_view key) const {
  std::lock_guard guard(m_lock);
  auto s = m_sections.find(section);
  if (s == m_sections.end()) return std::nullopt;
  auto k = s->second.find(key);
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

// Creates the section if needed and replaces an old value even when its type differs, so PutString
// over an integer leaves a string.
void FPMemorySettingsStore::Store(std::string_view section, std::string_view key, Value value) {
  std::lock_guard guard(m_lock);
  auto s = m_sections.find(section);
  if (s == m_sections.end()) s = m_sections.emplace(std::string(section), Section{}).first;
  auto k = s->second.find(key);
  if (k == s->second.end()) {
    s->second.emplace(std::string(key), std::move(value));
  } else {
    k->second = std::move(value);
  }
  // Runs even when the new value equals the old one.
  Changed(m_sections);
}

void FPMemorySettingsStore::Changed(const Sections&) {}

// No conversion is made: text such as "12" gives no integer.
std::optional<int32_t> FPMemorySettingsStore::GetInt(std::string_view section, std::string_view key) const {
  auto value = Find(section, key);
  if (!value) return std::nullopt;
  if (const int32_t* i = std::get_if<int32_t>(&*value)) return *i;
  return std::nullopt;
}

void FPMemorySettingsStore::PutInt(std::string_view section, std::string_view key, int32_t value) {
  Store(section, key, value);
}

std::optional<std::string> FPMemorySettingsStore::GetString(std::string_view section,
                                                            std::string_view key) const {
  auto value = Find(section, key);
  if (!value) return std::nullopt;
  if (const std::string* s = std::get_if<std::string>(&*value)) return *s;
  // An integer reads back as its decimal text, as a registry profile would give it.
  if (const int32_t* i = std::get_if<int32_t>(&*value)) return std::to_string(*i);
  return std::nullopt;
}

void FPMemorySettingsStore::PutString(std::string_view section, std::string_view key,
                                      std::string_view value) {
  // The view is copied into a string here, so the caller's buffer need not outlive the call.
  Store(section, key, std::string(value));
}

std::optional<std::vector<uint8_t>> FPMemorySettingsStore::GetBinary(std::string_view section,
                                                                     std::string_view key) const {
  auto value = Find(section, key);
  if (!value) return std::nullopt;
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&*value)) return *bytes;
  return std::nullopt;
}

void FPMemorySettingsStore::PutBinary(std::string_view section, std::string_view key,
                                      const std::vector<uint8_t>& bytes) {
  Store(section, key, bytes);
}

// Copies everything under the lock, so later changes do not show in the result.
FPMemorySettingsStore::Sections FPMemorySettingsStore::Snapshot() const {
  std::lock_guard guard(m_lock);
  return m_sections;
}
