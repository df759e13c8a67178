#pragma once

#include "map/MapLayerCodes.h"
#include "pod/CPodPersistent.h"

#include <array>
#include <cstdint>
#include <string>

// Which layers a map holds and at which of the seven display levels each is
// shown. A new map carries one, named "Default".
class MapSettings : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 40; }
    static constexpr const char* GetStaticClassName() { return "MapSettings"; }
    static constexpr int kLevelCount = 7;
    static constexpr std::int16_t kDefaultLevel = 4;

    explicit MapSettings(const char* name = "");

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    void CopyFrom(const MapSettings& other);

    const std::string& GetName() const { return m_name; }
    void SetName(const char* name);
    std::int16_t GetLevel() const { return m_level; }

    // Codes outside 0..60 and levels outside 0..6 read 0 and are not written.
    std::uint8_t GetLayerPresent(std::int32_t code) const;
    void SetLayerPresent(std::int32_t code, std::uint8_t present);
    std::uint8_t GetLayerShown(int levelIndex, std::int32_t code) const;
    void SetLayerShown(int levelIndex, std::int32_t code, std::uint8_t shown);

private:
    using CodeBytes = std::array<std::uint8_t, MapLayerCodes::kCount>;

    std::string m_name;
    std::int16_t m_level = kDefaultLevel;
    CodeBytes m_layerPresent{};
    std::array<CodeBytes, kLevelCount> m_layerShown{};
};
