#pragma once

#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSize.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <string>
#include <vector>

class GameDocument;
class Map;
class QPainter;
class Win32MapView;

// The overview of the whole map beside the main view: the terrain shrunk to
// fit, a dot for each force the player may see, and the outline of what the
// main view shows. A click moves the main view there, a drag slides it. The
// control that owns it draws it, passes it the mouse, and repaints it when
// Refresh is called. Interface thread only; the forces are read under the
// simulation's state lock.
class Win32StratMapBase : public FPObserver
{
public:
    static constexpr QRgb kOwnForceColour = qRgb(0x00, 0xFF, 0x00);
    static constexpr QRgb kEnemyForceColour = qRgb(0xFF, 0x40, 0x40);
    static constexpr QRgb kOutlineInsideColour = qRgb(0xC0, 0xC0, 0xC0);
    static constexpr QRgb kOutlineAroundColour = qRgb(0x1E, 0x1E, 0x1E);
    static constexpr QRgb kBackgroundColour = qRgb(0x52, 0x4D, 0x39);

    // The view's perspectives: the player's own picture, the actual
    // positions of both sides, the enemy's picture.
    static constexpr std::int32_t kFriendlyPerspective = 0;
    static constexpr std::int32_t kActualPerspective = 1;
    static constexpr std::int32_t kEnemyPerspective = 2;

    Win32StratMapBase();
    ~Win32StratMapBase() override;

    // Follows the game's document and the program's map views, and takes
    // the current map's size. The main view is the one the outline and the mouse
    // work on (null: none).
    void Attach(GameDocument* document, Win32MapView* mainView);
    void Update(std::int32_t code, void* data) override;
    // The control repaints itself.
    virtual void Refresh() = 0;

    // Draws nothing when called from another thread than the interface's.
    void Draw(QPainter& painter, const QRect& control);
    bool OnMouseDown(const QPoint& point);
    bool OnMouseDrag(const QPoint& point);

    QPoint MapToControl(const FPPoint<std::int32_t>& mapPoint) const;
    FPSize<std::int32_t> ControlToMapDelta(int dx, int dy) const;
    FPPoint<std::int32_t> ControlToMap(const QPoint& point) const;

    // Where the terrain image lies in the control, as the last draw placed it.
    QRect GetImageRect() const { return m_image; }
    // The image of the control's rectangle, as Draw places it.
    static QRect ComputeImageRect(const QRect& control, const FPSize<std::int32_t>& mapSize);
    // The zoom level the terrain image is rendered at before it is shrunk.
    static int ChooseTerrainLevel(const FPSize<std::int32_t>& mapSize, const QSize& image);
    // The image is made again at the next draw (a resize, a change of ground).
    void ThrowImageAway() { m_terrain = QImage(); }
    const QImage& GetTerrainImage() const { return m_terrain; }

    void SetShowTerrain(bool on) { m_showTerrain = on; }
    void SetShowForces(bool on) { m_showForces = on; }
    void SetMoveOnlyOutside(bool on) { m_moveOnlyOutside = on; }
    // The known-enemy display setting: 0 none, 1 fresh, 2 fresh and recent,
    // any other value all.
    void SetKnownEnemyDisplay(std::int32_t display) { m_knownEnemyDisplay = display; }

    // The outline of what the main view shows, in control pixels; empty
    // without a main view.
    QRect GetViewOutline() const;

protected:
    // Renders the map's terrain at the level into an image of its zoomed
    // size, in the patterns of the ground condition's folder; a null image
    // when it cannot.
    virtual QImage RenderTerrain(Map& map, int level, const std::string& groundName);

private:
    struct Dot
    {
        FPPoint<std::int32_t> location;
        QRgb colour;
    };

    void MakeTerrainImage();
    std::vector<Dot> CollectForceDots() const;
    // The folder name of the ground condition of the scenario's current weather.
    std::string GetGroundName() const;
    void CentreMainViewOn(const FPPoint<std::int32_t>& mapPoint);

    FPSize<std::int32_t> m_mapSize;
    QRect m_image;
    QPoint m_dragAnchor;
    FPPoint<std::int32_t> m_dragCentre;
    QImage m_terrain;
    bool m_showTerrain = true;
    bool m_showForces = true;
    bool m_moveOnlyOutside = true;
    std::int32_t m_knownEnemyDisplay = 3;
    GameDocument* m_document = nullptr;
    Win32MapView* m_mainView = nullptr;
};
