#pragma once

#include "foundation/FPRect.h"
#include "map/SightProfilePoint.h"
#include "mapview/Win32MapView.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FPMapViewOptions;
class GameAnimManager;
class GameAnimRefreshContext;
class MapGroundMarks;
class ScenarioDocument;
class Win32MapTerrainPopup;

// The map view of a scenario: the map, the analysis overlay (while no game
// runs), every animation object through one drawing context, the map tool's
// drawing, the drag rectangle, the line-of-sight results and the terrain
// popup, in that order, all under the animation manager's lock so that no
// object changes while a frame is composed. Interface thread only.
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

    // The map tools' line of sight (points along one line) and
    // line-of-sight area (cells), drawn over everything but the popup.
    using SightList = std::vector<SightProfilePoint>;
    void SetSightLists(SightList line, SightList area);
    const SightList& GetSightLine() const noexcept { return m_sightLine; }
    const SightList& GetSightArea() const noexcept { return m_sightArea; }
    // What the current map tool draws, after the animation objects.
    void SetToolDrawing(std::function<void(GameAnimRefreshContext&)> drawing) { m_toolDrawing = std::move(drawing); }
    // What the tools lay on the ground under everything else (a path's
    // visited cells), asked for at each paint; null: nothing.
    void SetGroundMarks(std::function<MapGroundMarks*()> marks) { m_groundMarks = std::move(marks); }
    // The units' name labels of the last paint: where each went and its text.
    const std::vector<std::pair<QRect, QString>>& GetLastNameLabels() const noexcept { return m_lastNameLabels; }
    // The parts of the view the windows floating over it hide (client
    // coordinates); names keep out of them. A change repaints the view.
    void SetCoveredAreas(std::vector<QRect> areas);
    const std::vector<QRect>& GetCoveredAreas() const noexcept { return m_coveredAreas; }
    // The map tools' commands (line of sight, path), offered them first.
    void SetToolCommands(std::function<bool(std::int32_t)> commands) { m_toolCommands = std::move(commands); }

    // The terrain popup at a map point; a point off the map shows nothing.
    void ShowTerrainInfo(FPPoint<std::int32_t> mapPoint);
    // Whether the client point lies in the shown popup's last rectangle.
    bool IsOverPopup(QPoint clientPoint) const;
    void HidePopup();
    // Null before the first terrain request.
    Win32MapTerrainPopup* GetTerrainPopup() const noexcept { return m_popup.get(); }
    QRect GetPopupRect() const noexcept { return m_popupRect; }
    // The legend sheet of the map for a ground condition, inside the content
    // root whatever the map file names; empty when there is none.
    std::string GetLegendSheet() const;
    // Whether the document's game is running (not paused); false outside a game.
    bool IsGameRunning() const;

    bool OnCommand(std::int32_t command);
    bool IsCommandChecked(std::int32_t command) const;

protected:
    void Draw(QPainter& painter) override;
    // Before anything is drawn, under the lock: the game view sets its light.
    virtual void PrepareDrawing() {}

private:
    void DrawDragRect(QPainter& painter) const;
    void DrawPopup(QPainter& painter);

    FPRect<std::int32_t> m_dragRect{-1, -1, -1, -1};
    ScenarioDocument* m_document = nullptr;
    GameAnimManager* m_manager = nullptr;
    SightList m_sightLine;
    SightList m_sightArea;
    std::function<void(GameAnimRefreshContext&)> m_toolDrawing;
    std::function<MapGroundMarks*()> m_groundMarks;
    std::vector<std::pair<QRect, QString>> m_lastNameLabels;
    std::vector<QRect> m_coveredAreas;
    std::function<bool(std::int32_t)> m_toolCommands;
    std::unique_ptr<Win32MapTerrainPopup> m_popup;
    QRect m_popupRect;
};
