#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"

#include <cstdint>

class MapCode;

// A node of a map tree: the map, its containers and layers, and the areas,
// lines and texts drawn in them. Each node knows the container holding it.
class MapObj : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 25; }
    static constexpr const char* GetStaticClassName() { return "MapObj"; }
    // Map trees are a few levels deep; a parent walk longer than this is
    // running round a damaged tree and stops.
    static constexpr int kMaxTreeDepth = 64;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // 0 for every object that is not a container.
    virtual std::int32_t GetLayerCode() const { return 0; }
    virtual void Accept(MapCode& code) = 0;

    // The container holding this object, read on first use; null for the map
    // and for an object not yet added to a container.
    MapObj* GetParent() const { return m_parent.Get(); }
    void SetParent(MapObj* parent);

    // The nearest ancestor (or this object) of the class, following at most
    // kMaxTreeDepth parents; null when there is none.
    MapObj* FindAncestorOfClass(std::int32_t classID);

private:
    CPodIDPtr<MapObj> m_parent;
};
