/*
 * Holds profile values in a map of sections, each a map of keys to a variant of integer, text or
 * bytes. One mutex guards it all, and derived stores learn of changes through Changed. The
 * transparent comparator lets lookups use a string_view without building a string.
 */
#pragma once

#include <map>
#include <mutex>
#include <variant>

#include "platform/FPSettingsStore.h"

// Profile values held in memory only; what the headless build and tests use.
class FPMemorySettingsStore : public FPSettingsStore {
 public:
  using Value = std::variant<int32_t, std::string, std::vector<uint8_t>>;
  using Section = std::map<std::string, Value, std::less<>>;
  using Sections = std::map<std::string, Section, std::less<>>;

  FPMemorySettingsStore() = default;
  // Starts with the given values and does not call Changed for them.
  explicit FPMemorySettingsStore(Sections sections);

  std::optional<int32_t> GetInt(std::string_view section, std::string_view key) const override;
  void PutInt(std::string_view section, std::string_view key, int32_t value) override;
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
  void PutString(std::string_view section, std::string_view key, std::string_view value) override;
  std::optional<std::vector<uint8_t>> GetBinary(std::string_view section,
                                                std::string_view key) const override;
  void PutBinary(std::string_view section, std::string_view key,
                 const std::vector<uint8_t>& bytes) override;

  Sections Snapshot() const;

 protected:
  // Called with the lock held after every change; a file-backed store saves here.
  virtual void Changed(const Sections& sections);

 private:
  std::optional<Value> Find(std::string_view section, std::string_view key) const;
  void Store(std::string_view section, std::string_view key, Value value);

  // Mutable so that const getters can lock it. It is not recursive: an override of Changed must
  // use its argument and not call the getters, setters or Snapshot.
  mutable std::mutex m_lock;
  Sections m_sections;
};
