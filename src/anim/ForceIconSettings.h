#pragma once

#include <QSize>

#include <array>
#include <cstdint>

// One unit sprite folder: the sprite's size, its folder under the content
// root, and whether per-direction offsets apply (all are (0, 0)).
class ForceIconSetting
{
public:
    virtual ~ForceIconSetting() = default;

    QSize size;
    const char* folder = nullptr;
    bool hasDirectionOffsets = false;
    std::array<QSize, 8> directionOffsets{};
};

// The 41 unit sprite folders the sprite factory builds sprites from, one
// global table built at start-up. Callers pass indexes 0 to 40.
class ForceIconSettings
{
public:
    static constexpr int kEntryCount = 41;

    virtual ~ForceIconSettings() = default;

    static const ForceIconSettings& GetInstance();

    const char* GetFolder(int index) const { return m_entries[static_cast<std::size_t>(index)].folder; }
    QSize GetSize(int index) const { return m_entries[static_cast<std::size_t>(index)].size; }
    const ForceIconSetting& GetEntry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }

    // The sprite file of a direction, 0 north clockwise to 7 north-west; null for any other value.
    static const char* GetDirectionFileName(int direction);

private:
    ForceIconSettings();
    std::array<ForceIconSetting, kEntryCount> m_entries;
};
