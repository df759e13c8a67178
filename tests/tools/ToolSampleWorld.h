#pragma once

// The built sample scenario, opened as a document of the kind asked for from
// a copy in a temporary folder (the establishment and map are the built
// content's), with its animation objects and a small view that records what
// the tools ask of it. Shared by the map tools' tests.

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/ScenarioDocument.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ToolSampleWorld
{
public:
    explicit ToolSampleWorld(ScenarioDocument::Kind kind)
    {
        const std::filesystem::path root = TARVEX_TEST_CONTENT_ROOT;
        FPContentFolders::SetContentRoot(root);
        const std::filesystem::path copy = temp.Path() / "Sample.tvs";
        std::filesystem::copy_file(root / "Scenarios" / "Sample.tvs", copy);
        document = std::make_unique<ScenarioDocument>(kind);
        document->OpenForPlay(copy);
    }
    ~ToolSampleWorld()
    {
        ReleaseTools();
        DeleteRetiredTools();
        ReleaseToolSelections();
        manager.reset();
        document.reset();
        FPContentFolders::SetContentRoot({});
    }

    ScenScenario& Scenario() { return *document->GetScenario(); }

    ScenRealForce* FindUnit(const std::string& name)
    {
        CPodDatabase& database = document->GetScenarioDatabase();
        for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID()))
            if (auto* unit =
                    dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
                unit != nullptr && unit->GetName() == name)
                return unit;
        return nullptr;
    }

    // The animation objects of the first side, as a game's start builds them.
    GameAnimManager& BuildAnimation()
    {
        manager = std::make_unique<GameAnimManager>();
        GameAnimForceData::Context context;
        GameAnimObjectBuilder(Scenario().GetSide(0), nullptr, context).Build(*manager);
        return *manager;
    }

    GameAnimForceObject* FindAnimUnit(const ScenRealForce* unit)
    {
        struct Finder final : GameAnimObjectVisitor
        {
            const ScenRealForce* unit = nullptr;
            GameAnimForceObject* found = nullptr;
            bool Visit(GameAnimObject& object) override
            {
                if (auto* force = dynamic_cast<GameAnimForceObject*>(&object);
                    force != nullptr && force->GetForce() == unit)
                    found = force;
                return false;
            }
        } finder;
        finder.unit = unit;
        if (manager)
            manager->Visit(finder, false);
        return finder.found;
    }

    TempFolder temp;
    std::unique_ptr<ScenarioDocument> document;
    std::unique_ptr<GameAnimManager> manager;
};

// A view without a window: its zoom and scroll are numbers, and it records
// the zoom requests and the terrain requests it gets.
class ToolRecordingView final : public ToolView
{
public:
    explicit ToolRecordingView(ScenarioDocument* document = nullptr, std::int32_t zoom = 1)
        : ToolView(document), m_zoom(zoom)
    {
    }
    FPMapViewOptions* GetMapViewOptions() const override { return nullptr; }
    GameAnimManager* GetAnimManager() const override { return manager; }
    std::int32_t GetZoom() const override { return m_zoom; }
    void GetScrollPosition(std::int32_t& x, std::int32_t& y) const override { x = y = 0; }
    void GetScrollRange(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) const override
    {
        a = b = c = d = 0;
    }
    void ScrollBy(std::int32_t, std::int32_t) override {}
    void SetSelectionRect(const FPRect<std::int32_t>&) override {}
    void ClearSelectionRect(const FPRect<std::int32_t>&) override {}
    void ShowData(const ToolSelectedObject&) override {}
    bool IsInTerrainPopup(FPPoint<std::int32_t>) const override { return false; }
    void HideTerrainPopup() override {}
    void ShowContextMenu(FPPoint<std::int32_t>, FPPoint<std::int32_t>) override {}
    void ShowTerrainInfo(FPPoint<std::int32_t> point) override { terrainRequests.push_back(point); }
    void SetZoomAt(std::int32_t zoom, FPPoint<std::int32_t> point) override
    {
        zoomRequests.push_back({zoom, point});
        m_zoom = zoom;
    }
    void Invalidate() override {}

    // A tool event at a map point (the view's zoom divides it into pixels).
    ToolEvent At(FPPoint<std::int32_t> point, bool shift = false, bool ctrl = false)
    {
        ToolEvent event;
        event.x = point.x >> m_zoom;
        event.y = point.y >> m_zoom;
        event.shift = shift;
        event.ctrl = ctrl;
        event.view = this;
        return event;
    }

    struct ZoomRequest
    {
        std::int32_t zoom;
        FPPoint<std::int32_t> point;
        bool operator==(const ZoomRequest&) const = default;
    };
    std::vector<ZoomRequest> zoomRequests;
    std::vector<FPPoint<std::int32_t>> terrainRequests;
    GameAnimManager* manager = nullptr;

private:
    std::int32_t m_zoom;
};
