#pragma once

#include <QSettings>
#include <QString>
#include <mutex>

#include "platform/FPSettingsStore.h"

// The profile in the user's configuration folder, under the organisation and
// application names ("Veltrane Studio", "Tarvex2"). A damaged file gives no
// values, so the callers' defaults apply.
class Win32SettingsStore : public FPSettingsStore {
 public:
  Win32SettingsStore(const QString& organisation, const QString& application);

  std::optional<int32_t> GetInt(std::string_view section, std::string_view key) const override;
  void PutInt(std::string_view section, std::string_view key, int32_t value) override;
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
  void PutString(std::string_view section, std::string_view key, std::string_view value) override;
  std::optional<std::vector<uint8_t>> GetBinary(std::string_view section, std::string_view key) const override;
  void PutBinary(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes) override;

  QString GetFileName() const;

 private:
  QVariant Read(std::string_view section, std::string_view key) const;
  void Write(std::string_view section, std::string_view key, const QVariant& value);

  mutable std::mutex m_lock;
  mutable QSettings m_settings;
};
