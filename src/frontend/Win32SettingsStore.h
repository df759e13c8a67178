#pragma once

#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/FPSettingsStore.h"

// The profile in the user's configuration folder, under the registry key as
// organisation and the profile name as application ("Veltrane Studio",
// "Tarvex2"). A damaged file gives no values, so the callers' defaults apply.
class Win32SettingsStore : public FPSettingsStore {
 public:
  struct ProfileNames {
    std::string key;
    std::string profile;
    friend bool operator==(const ProfileNames&, const ProfileNames&) = default;
  };
  // Asked at each use: the start-up records the key early and the profile
  // name last, and values go wherever the names say at that moment.
  using NameSource = std::function<ProfileNames()>;

  // Fixed names.
  Win32SettingsStore(const QString& organisation, const QString& application);
  // Names that follow their source. While the key or the profile name is
  // empty there is no profile: nothing is read and writes are dropped.
  explicit Win32SettingsStore(NameSource names);

  std::optional<int32_t> GetInt(std::string_view section, std::string_view key) const override;
  void PutInt(std::string_view section, std::string_view key, int32_t value) override;
  std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
  void PutString(std::string_view section, std::string_view key, std::string_view value) override;
  std::optional<std::vector<uint8_t>> GetBinary(std::string_view section, std::string_view key) const override;
  void PutBinary(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes) override;

  // The file of the profile the names give now; empty while there is none.
  QString GetFileName() const;

 private:
  // The settings of the current names, reopened when they changed; null
  // while there is no profile. Called with the lock held.
  QSettings* Current() const;
  QVariant Read(std::string_view section, std::string_view key) const;
  void Write(std::string_view section, std::string_view key, const QVariant& value);

  NameSource m_names;
  mutable std::mutex m_lock;
  mutable ProfileNames m_opened;
  mutable std::unique_ptr<QSettings> m_settings;
};
