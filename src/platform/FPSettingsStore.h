#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The application's profile: integer, text and raw-byte values under a section
// and a key. The desktop keeps it in the user's configuration folder; tests and
// headless tools use an in-memory or ini-file store, so nothing they do reaches
// the player's own settings.
class FPSettingsStore {
 public:
  virtual ~FPSettingsStore();

  virtual std::optional<int32_t> GetInt(std::string_view section, std::string_view key) const = 0;
  virtual void PutInt(std::string_view section, std::string_view key, int32_t value) = 0;

  virtual std::optional<std::string> GetString(std::string_view section, std::string_view key) const = 0;
  virtual void PutString(std::string_view section, std::string_view key, std::string_view value) = 0;

  virtual std::optional<std::vector<uint8_t>> GetBinary(std::string_view section,
                                                        std::string_view key) const = 0;
  virtual void PutBinary(std::string_view section, std::string_view key,
                         const std::vector<uint8_t>& bytes) = 0;

  // The store in force. Until one is installed an in-memory store serves, so a
  // headless program never writes into the player's configuration.
  static FPSettingsStore& Get();
  // Installs a store (null puts back a fresh in-memory one). Done at start-up or
  // by a test before the store is used; earlier references become invalid.
  static void Install(std::unique_ptr<FPSettingsStore> store);
};
