/*
 * Keeps settings in a per-user QSettings profile whose names are asked for at each access. The
 * typed getters and setters go through Read and Write, which take the lock and let Current open or
 * change the profile. Without a complete pair of names, reads find nothing and writes are dropped.
 */
#include "frontend/Win32SettingsStore.h"

namespace {

// Section "Options" and key "Sound" give "Options/Sound", which QSettings treats as a key within a
// group.
QString KeyOf(std::string_view section, std::string_view key) {
  return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

Win32SettingsStore::Win32SettingsStore(const QString& organisation, const QString& application)
    : Win32SettingsStore([names = ProfileNames{organisation.toStdString(), application.toStdString()}] {
        // The names are captured by value, so this store stays on one profile.
        return names;
      }) {}

Win32SettingsStore::Win32SettingsStore(NameSource names) : m_names(std::move(names)) {}

// Call with m_lock held, and use the result only while holding it: this changes m_settings and
// m_opened, and a later call may delete the returned object.
QSettings* Win32SettingsStore::Current() const {
  ProfileNames names = m_names ? m_names() : ProfileNames{};
  // One missing name is enough to close the open profile.
  if (names.key.empty() || names.profile.empty()) {
    m_settings.reset();
    m_opened = {};
    return nullptr;
  }
  if (!m_settings || names != m_opened) {
    // The old profile's values are already on disk: every write syncs.
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromStdString(names.key),
                                             QString::fromStdString(names.profile));
    m_opened = std::move(names);
  }
  return m_settings.get();
}

QString Win32SettingsStore::GetFileName() const {
  std::lock_guard guard(m_lock);
  QSettings* settings = Current();
  return settings != nullptr ? settings->fileName() : QString();
}

QVariant Win32SettingsStore::Read(std::string_view section, std::string_view key) const {
  std::lock_guard guard(m_lock);
  QSettings* settings = Current();
  // The value is returned as a copy, so callers convert it after the lock is released. A missing
  // key gives an invalid QVariant.
  return settings != nullptr ? settings->value(KeyOf(section, key)) : QVariant();
}

void Win32SettingsStore::Write(std::string_view section, std::string_view key, const QVariant& value) {
  std::lock_guard guard(m_lock);
  QSettings* settings = Current();
  if (settings == nullptr) return;
  settings->setValue(KeyOf(section, key), value);
  // Written out at once, which lets Current drop this object when the names change.
  settings->sync();
}

std::optional<int32_t> Win32SettingsStore::GetInt(std::string_view section, std::string_view key) const {
  const QVariant value = Read(section, key);
  // A byte array holding the characters "42" would convert to 42, so binary values are turned away
  // first.
  if (!value.isValid() || value.typeId() == QMetaType::QByteArray) return std::nullopt;
  bool ok = false;
  // Text is accepted if it is a number: "42" reads as 42, while "abc" clears ok and gives no
  // value.
  const int number = value.toInt(&ok);
  if (!ok) return std::nullopt;
  return number;
}

void Win32SettingsStore::PutInt(std::string_view section, std::string_view key, int32_t value) {
  Write(section, key, QVariant(value));
}

std::optional<std::string> Win32SettingsStore::GetString(std::string_view section, std::string_view key) const {
  const QVariant value = Read(section, key);
  // Numbers do pass here: a stored 42 reads back as "42".
  if (!value.isValid() || value.typeId() == QMetaType::QByteArray || !value.canConvert<QString>()) {
    return std::nullopt;
  }
  return value.toString().toStdString();
}

void Win32SettingsStore::PutString(std::string_view section, std::string_view key, std::string_view value) {
  Write(section, key, QVariant(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))));
}

std::optional<std::vector<uint8_t>> Win32SettingsStore::GetBinary(std::string_view section,
                                                                  std::string_view key) const {
  const QVariant value = Read(section, key);
  // A missing key fails this test too, since an invalid QVariant has another type. A stored empty
  // array passes and gives an empty vector, not a missing value.
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  const QByteArray bytes = value.toByteArray();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Win32SettingsStore::PutBinary(std::string_view section, std::string_view key,
                                   const std::vector<uint8_t>& bytes) {
  // QByteArray copies the bytes, so the stored value does not depend on the caller's vector.
  Write(section, key,
        QVariant(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))));
}
