#pragma once

#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"
#include "map/SightProfilePoint.h"

#include <cstdint>
#include <vector>

class FPMapViewOptions;
class Map;
class GameAnimManager;
class ScenarioDocument;
class ToolSelectedObject;

// What the map tools see of a map view: its zoom, scrolling, the rubber
// band, the terrain popup and context menu, the data windows, and the
// animation objects over it. Every view is listed from construction to
// destruction so that a tool change or a selection change repaints them all;
// each observes the selection and, in a game, its document. Interface
// thread only.
class ToolView : public FPObserver
{
public:
    static constexpr std::int32_t kScreenRefreshCode = 9005;

    // document: the view's document (not owned), observed while it is a game.
    explicit ToolView(ScenarioDocument* document);
    ~ToolView() override;
    ToolView(const ToolView&) = delete;
    ToolView& operator=(const ToolView&) = delete;

    // 1001 to 1003 (selection changes) repaint when allowed; 9005 repaints.
    void Update(std::int32_t code, void* data) override;

    virtual FPMapViewOptions* GetMapViewOptions() const = 0;
    virtual GameAnimManager* GetAnimManager() const = 0;
    ScenarioDocument* GetDocument() const noexcept { return m_document; }
    virtual std::int32_t GetZoom() const = 0;
    virtual void GetScrollPosition(std::int32_t& x, std::int32_t& y) const = 0;
    virtual void GetScrollRange(std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                                std::int32_t& maxY) const = 0;
    virtual void ScrollBy(std::int32_t dx, std::int32_t dy) = 0;
    virtual void SetSelectionRect(const FPRect<std::int32_t>& rect) = 0;
    virtual void MoveSelectionRect(const FPRect<std::int32_t>& newRect, const FPRect<std::int32_t>& oldRect);
    virtual void ClearSelectionRect(const FPRect<std::int32_t>& rect) = 0;
    virtual void ShowData(const ToolSelectedObject& object) = 0;
    virtual bool IsInTerrainPopup(FPPoint<std::int32_t> point) const = 0;
    virtual void HideTerrainPopup() = 0;
    virtual void ShowContextMenu(FPPoint<std::int32_t> point, FPPoint<std::int32_t> mapPoint) = 0;
    // The terrain popup at a map point; nothing in a view without one.
    virtual void ShowTerrainInfo(FPPoint<std::int32_t> mapPoint) { (void)mapPoint; }
    // A new zoom level that keeps the map point where it is on the screen.
    virtual void SetZoomAt(std::int32_t zoom, FPPoint<std::int32_t> mapPoint)
    {
        (void)zoom;
        (void)mapPoint;
    }
    // The map the view shows: its document's, else the current scenario's.
    virtual Map* GetMap() const;
    virtual void AfterToolChange() {}
    virtual void BeforeToolChange() {}
    virtual void Invalidate() = 0;
    // Scrolls the map point into view when it lies outside it.
    virtual void EnsureVisible(FPPoint<std::int32_t> point) { (void)point; }

    // In a running game nothing (the simulation's refresh repaints);
    // otherwise Invalidate.
    void RepaintIfAllowed();
    static void InvalidateAllViews();
    static void NotifyAfterToolChange();
    static void NotifyBeforeToolChange();
    static const std::vector<ToolView*>& GetViews();

    // The two line-of-sight results the view draws: the points along one
    // line in order, and the cells of an area. Each change repaints when allowed.
    using SightList = std::vector<SightProfilePoint>;
    void SetLOSList(SightList list);
    void ClearLOSList();
    void SetLOSAreaList(SightList list);
    void ClearLOSAreaList();
    const SightList& GetLOSList() const noexcept { return m_losList; }
    const SightList& GetLOSAreaList() const noexcept { return m_losAreaList; }
    // Empties the area list of every view (the area tool goes).
    static void ClearAllLOSAreaLists();

    // Whether the document's game is running (not paused); false outside a game.
    static bool IsRunningGame(const ScenarioDocument* document);

protected:
    // After either list changed, before the repaint.
    virtual void OnSightListsChanged() {}

private:
    ScenarioDocument* m_document;
    SightList m_losList;
    SightList m_losAreaList;
    bool m_observingDocument = false;
};
