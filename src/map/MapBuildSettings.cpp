/*
 * Creates a settings object when the walk reaches the map, marks every layer code absent, then
 * marks codes present as plain, area, line and text layers are visited. The map's visit must come
 * first, because SetPresent does nothing while no settings object is held.
 */
#include "map/MapBuildSettings.h"

#include "map/MapAreaLayer.h"
#include "map/MapLayer.h"
#include "map/MapLayerCodes.h"
#include "map/MapLineLayer.h"
#include "map/MapSettings.h"
#include "map/MapTextLayer.h"
#include "pod/CPodClassRegistry.h"

MapBuildSettings::~MapBuildSettings()
{
    Reset(nullptr);
}

void MapBuildSettings::Reset(MapSettings* settings)
{
    // The new object is counted before the old one is released, so passing the object already held
    // cannot destroy it.
    if (settings != nullptr)
        settings->AddRef();
    if (m_settings != nullptr)
        m_settings->Release();
    m_settings = settings;
}

void MapBuildSettings::VisitMap(Map&)
{
    CPodPersistent* created = CPodClassRegistry::Get()->Create(MapSettings::GetStaticClassID());
    auto* settings = dynamic_cast<MapSettings*>(created);
    if (settings == nullptr) {
        // Covers a failed creation, where deleting null does nothing, and an object of another
        // type.
        delete created;
        Reset(nullptr);
        return;
    }
    Reset(settings);
    settings->SetName("Untitled");
    for (std::int32_t code = 0; code < MapLayerCodes::kCount; ++code) {
        settings->SetLayerPresent(code, 0);
        for (int level = 0; level < MapSettings::kLevelCount; ++level)
            settings->SetLayerShown(level, code, 1);
    }
}

void MapBuildSettings::SetPresent(int code)
{
    if (m_settings != nullptr)
        m_settings->SetLayerPresent(code, 1);
}

void MapBuildSettings::VisitLayer(MapLayer& layer)
{
    SetPresent(layer.GetLayerCode());
}

void MapBuildSettings::VisitAreaLayer(MapAreaLayer& layer)
{
    SetPresent(layer.GetLayerCode());
}

void MapBuildSettings::VisitLineLayer(MapLineLayer& layer)
{
    SetPresent(layer.GetLayerCode());
}

void MapBuildSettings::VisitTextLayer(MapTextLayer& layer)
{
    SetPresent(layer.GetLayerCode());
}
