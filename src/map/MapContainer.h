#pragma once

#include "map/GridIntPcnt.h"
#include "map/MapObj.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An inner node of a map tree: the map, a group of layers or a terrain layer.
// Its layer code says which terrain type or group it stands for.
class MapContainer : public MapObj
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 26; }
    static constexpr const char* GetStaticClassName() { return "MapContainer"; }
    static constexpr std::int32_t kDroppedGroupCode = -1;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::int32_t GetLayerCode() const override { return m_layerCode; }
    // Visits every child in order; subclasses visit themselves first.
    void Accept(MapCode& code) override;
    // The first child that is not a valid drawn object, after telling the
    // user, or null.
    virtual MapObj* Validate() = 0;

    // The child must already belong to the database.
    void AddChild(MapObj* child);
    // Takes the child at the index out of the list (the object itself stays
    // in the database); nothing for an index past the end.
    void RemoveChildAt(std::size_t index);
    std::size_t GetChildCount() const { return m_children.size(); }
    // The child, read on first use; null past the end or when it is missing.
    MapObj* GetChild(std::size_t index) const;

    const char* GetName() const { return m_name.c_str(); }
    void SetName(const char* name);
    void SetLayerCode(std::int32_t code);

    const std::vector<GridIntPcnt>& GetCoverage() const { return m_coverage; }
    // Replaces the coverage list with the share of each terrain cell that the
    // layer's areas cover on a map of width x height metres with cells of
    // cellSize metres. False (the list emptied) for a cell size the grid
    // cannot count at or a negative map size.
    bool ComputeCoverage(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize);
    // The percentage of the cell; 0 when the list has no entry for it.
    std::int32_t GetCoverage(std::int32_t column, std::int32_t row) const;
    // The cell's entry, or null.
    GridIntPcnt* FindCoverageEntry(std::int32_t column, std::int32_t row);

    // The code that a container read from a file older than the present
    // numbering holds instead of the stored one; -1 for a dropped group.
    static std::int32_t RemapOldLayerCode(std::int32_t storedCode);

private:
    CPodVector<CPodIDPtr<MapObj>> m_children;
    std::int32_t m_layerCode = 0;
    std::string m_name;
    // Sorted by row, then column.
    std::vector<GridIntPcnt> m_coverage;
};
