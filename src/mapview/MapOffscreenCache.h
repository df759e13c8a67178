#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

class Map;

// What the map view asks of the document's tile cache: its map, the grid
// flag, the imagery variant and the drawing of a rectangle of zoomed-map
// pixels. Plain colour until the tiles are drawn from the terrain.
class MapOffscreenCache
{
public:
    virtual ~MapOffscreenCache() = default;
    Map* GetMap() const { return m_map; }
    void SetMapForTest(Map* map) { m_map = map; }
    bool IsGridVisible() const { return m_grid; }
    void SetGridVisible(bool on) { m_grid = on; }
    void SetImageryVariant(int variant) { m_variant = variant; }
    void Draw(QPainter& painter, int x, int y, const QRect& source, int level)
    {
        (void)level;
        painter.fillRect(QRect(QPoint(x, y), source.size()), QColor(200, 220, 180));
    }

private:
    Map* m_map = nullptr;
    bool m_grid = false;
    int m_variant = 0;
};
