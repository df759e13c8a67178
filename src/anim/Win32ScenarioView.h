#pragma once

#include "foundation/FPRect.h"
#include "mapview/Win32MapView.h"

#include <cstdint>

class FPMapViewOptions;
class GameAnimManager;
class ScenarioDocument;

// The map view of a scenario: the map, then every animation object over it
// through one drawing context, then the drag rectangle, all under the
// animation manager's lock so that no object changes while a frame is
// composed. Interface thread only.
class Win32ScenarioView : public Win32MapView {
public:
    static constexpr std::int32_t kUnitsCommand = 2350;
    static constexpr std::int32_t kObjectivesCommand = 2351;
    static constexpr std::int32_t kVictoryObjectivesCommand = 2352;

    explicit Win32ScenarioView(FPMapViewOptions* options);
    ~Win32ScenarioView() override;

    // Stores the document (not owned), takes the tile cache and shows the
    // whole map at the outermost level from its corner.
    void SetDocument(ScenarioDocument* document, MapOffscreenCache* cache);
    ScenarioDocument* GetDocument() const { return m_document; }
    // The manager whose objects are drawn; the program's when none is set.
    void SetAnimManager(GameAnimManager* manager) { m_manager = manager; }
    GameAnimManager& GetAnimManager() const;

    // The drag rectangle in map metres; (-1, -1, -1, -1) is none.
    void SetDragRect(const FPRect<std::int32_t>& rectangle);
    void ClearDragRect();
    const FPRect<std::int32_t>& GetDragRect() const { return m_dragRect; }

    bool OnCommand(std::int32_t command);
    bool IsCommandChecked(std::int32_t command) const;

protected:
    void Draw(QPainter& painter) override;
    // Before anything is drawn, under the lock: the game view sets its light.
    virtual void PrepareDrawing() {}

private:
    void DrawDragRect(QPainter& painter) const;

    FPRect<std::int32_t> m_dragRect{-1, -1, -1, -1};
    ScenarioDocument* m_document = nullptr;
    GameAnimManager* m_manager = nullptr;
};
