// The game window's first view of the map: where a new game opens, and the
// place a saved game was left at when it is loaded again.
#include "shell/FGGameWindow.h"

#include "anim/Win32ScenarioView.h"
#include "app/GameEventThread.h"
#include "forces/ScenRealForce.h"
#include "map/Map.h"
#include "mapview/VersionLabel.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenSide.h"
#include "shell/FGFloatingDialog.h"
#include "shell/Win32GameDocument.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QMoveEvent>
#include <QTimer>

namespace
{
// A saved game's key in the profile: its path, with the separators the
// store would read as groups replaced.
std::string FGGameWindowViewKey(const std::filesystem::path& saved)
{
    std::string key = std::filesystem::absolute(saved).lexically_normal().string();
    std::replace(key.begin(), key.end(), '/', '|');
    std::replace(key.begin(), key.end(), '\\', '|');
    return key;
}
} // namespace

int FGGameWindow::FirstViewLevel(const QSize& view, const QSize& areaMetres, const QSize& mapMetres)
{
    const auto holds = [&areaMetres](int level, int roomX, int roomY) {
        return (areaMetres.width() >> level) <= std::max(1, roomX) && (areaMetres.height() >> level) <= std::max(1, roomY);
    };
    const auto fills = [&view, &mapMetres](int level) {
        return (mapMetres.width() >> level) >= view.width() && (mapMetres.height() >> level) >= view.height();
    };
    // The closest level at which the area, with a fifth of the view to
    // spare, fits; never closer than the level where a company's icon
    // stands among its neighbours.
    int chosen = Win32MapView::kMaxZoom;
    for (int level = kFirstViewClosestLevel; level < Win32MapView::kMaxZoom; ++level)
        if (holds(level, view.width() * 4 / 5, view.height() * 4 / 5)) {
            chosen = level;
            break;
        }
    if (fills(chosen))
        return chosen;
    // At that level a big view shows the map small in a wide field of the
    // ground beyond its edge. The first closer level at which the map fills
    // the view is better, when the area still fits with room for an icon
    // and its name at each side.
    for (int level = chosen - 1; level >= Win32MapView::kMinZoom; --level)
        if (fills(level))
            return holds(level, view.width() - kFirstViewIconRoom, view.height() - kFirstViewIconRoom) ? level : chosen;
    return chosen;
}

int FGGameWindow::FirstViewCentre(int unitsCentre, int viewPixels, int mapMetres, int level)
{
    const std::int64_t half = (static_cast<std::int64_t>(std::max(viewPixels, 0)) << std::clamp(level, 0, 30)) / 2;
    if (2 * half >= mapMetres)
        return unitsCentre;
    return static_cast<int>(std::clamp<std::int64_t>(unitsCentre, half, mapMetres - half));
}

QPoint FGGameWindow::FirstViewClearOf(const std::vector<QPoint>& units, const QSize& view, const QSize& mapMetres,
                                      int level, const std::vector<QRect>& covered, QPoint preferred)
{
    if (units.empty() || covered.empty() || view.isEmpty())
        return preferred;
    level = std::clamp(level, 0, 30);
    const QSize icon = kFirstViewIconSize;
    // The view's top left corner (metres) for a centre, and what a unit's
    // icon looks like from there.
    const auto iconAt = [&](QPoint centre, QPoint unit) {
        const QPoint corner(centre.x() - (view.width() << level) / 2, centre.y() - (view.height() << level) / 2);
        const QPoint pixel((unit.x() - corner.x()) >> level, (unit.y() - corner.y()) >> level);
        return QRect(pixel - QPoint(icon.width() / 2, icon.height() / 2), icon);
    };
    const QRect shown(QPoint(0, 0), view);
    struct Score
    {
        bool allShown;
        int hidden;
        std::int64_t away;
    };
    const auto score = [&](QPoint centre) {
        Score result{true, 0, 0};
        for (const QPoint& unit : units) {
            const QRect place = iconAt(centre, unit);
            result.allShown = result.allShown && shown.contains(place);
            result.hidden += std::any_of(covered.begin(), covered.end(),
                                         [&place](const QRect& box) { return box.intersects(place); })
                                 ? 1
                                 : 0;
        }
        const std::int64_t dx = centre.x() - preferred.x();
        const std::int64_t dy = centre.y() - preferred.y();
        result.away = dx * dx + dy * dy;
        return result;
    };
    // Where the centre may go along an axis: where the view stays over the
    // map (nowhere else where the map is the smaller) and every unit's icon
    // stays in sight, which keeps the search within a view of the units.
    const auto range = [level](int viewPixels, int mapMetres, int at, int lowest, int highest, int iconPixels) {
        const int half = (viewPixels << level) / 2;
        if (2 * half >= mapMetres)
            return std::pair<int, int>(at, at);
        const int margin = ((iconPixels + 1) / 2) << level;
        const int from = std::max(half, highest + margin - half);
        const int to = std::min(mapMetres - half, lowest - margin + half);
        return from <= to ? std::pair<int, int>(from, to) : std::pair<int, int>(at, at);
    };
    const auto [minX, maxX] = std::minmax_element(units.begin(), units.end(),
                                                  [](QPoint a, QPoint b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(units.begin(), units.end(),
                                                  [](QPoint a, QPoint b) { return a.y() < b.y(); });
    const auto [xFrom, xTo] =
        range(view.width(), mapMetres.width(), preferred.x(), minX->x(), maxX->x(), icon.width());
    const auto [yFrom, yTo] =
        range(view.height(), mapMetres.height(), preferred.y(), minY->y(), maxY->y(), icon.height());
    const int step = std::max(1, kFirstViewSearchStep << level);
    QPoint best = preferred;
    Score bestScore = score(preferred);
    for (int y = yFrom; y <= yTo; y += step)
        for (int x = xFrom; x <= xTo; x += step) {
            const Score now = score(QPoint(x, y));
            // Every icon in sight first, then the fewest under the boxes,
            // then the nearest to the units' centre.
            if (!now.allShown && bestScore.allShown)
                continue;
            if ((now.allShown && !bestScore.allShown) || now.hidden < bestScore.hidden ||
                (now.hidden == bestScore.hidden && now.away < bestScore.away)) {
                best = QPoint(x, y);
                bestScore = now;
            }
        }
    return best;
}

std::vector<QRect> FGGameWindow::GetCoveredMapAreas() const
{
    std::vector<QRect> covered;
    const Win32MapView* view = GetMapView();
    if (view == nullptr)
        return covered;
    const QRect viewOnScreen(view->mapToGlobal(QPoint(0, 0)), view->size());
    for (const FGFloatingDialog* dialog : m_dialogs) {
        if (dialog == nullptr || !dialog->isVisible())
            continue;
        const QRect part = dialog->frameGeometry().intersected(viewOnScreen);
        if (!part.isEmpty())
            covered.push_back(part.translated(-viewOnScreen.topLeft()));
    }
    return covered;
}

void FGGameWindow::ShowFirstView()
{
    Win32MapView* view = GetMapView();
    if (view == nullptr || view->GetMap() == nullptr)
        return;
    // A saved game opens where its player left it.
    const std::filesystem::path& playerPath = m_document.GetPlayerPath();
    if (!playerPath.empty()) {
        const std::optional<std::string> kept =
            FPSettingsStore::Get().GetString(kSavedViewsSection, FGGameWindowViewKey(playerPath));
        int level = 0;
        int x = 0;
        int y = 0;
        if (kept && std::sscanf(kept->c_str(), "%d,%d,%d", &level, &x, &y) == 3 && level >= Win32MapView::kMinZoom &&
            level <= Win32MapView::kMaxZoom) {
            view->ZoomToCentreOn(level, FPPoint<std::int32_t>(x, y));
            return;
        }
    }
    // Otherwise on the player's units on the map, at the level that shows
    // them all; the whole map when there are none.
    const FPSize<std::int32_t> mapSize = view->GetMap()->GetSize();
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    std::vector<QPoint> units;
    {
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (ScenSide* side = m_document.GetSide()) {
            for (const auto& entry : side->GetForces()) {
                const ScenRealForce* force = entry.Get();
                if (force == nullptr || !force->IsOnMap())
                    continue;
                const FPPoint<std::int32_t>& at = force->GetLocation();
                units.emplace_back(at.x, at.y);
                left = std::min(left, at.x);
                top = std::min(top, at.y);
                right = std::max(right, at.x);
                bottom = std::max(bottom, at.y);
            }
        }
    }
    if (left > right) {
        left = 0;
        top = 0;
        right = mapSize.cx;
        bottom = mapSize.cy;
    }
    const int level = FirstViewLevel(view->size(), QSize(right - left, bottom - top), QSize(mapSize.cx, mapSize.cy));
    // A side whose units stand near the map's edge would leave the view's
    // far part beyond the map: the view stays over the map.
    const int x = FirstViewCentre(left + (right - left) / 2, view->width(), mapSize.cx, level);
    const int y = FirstViewCentre(top + (bottom - top) / 2, view->height(), mapSize.cy, level);
    // Once the boxes over the map are up, the view moves (as little as it
    // may) so that they hide as few of the player's units as can be.
    const QPoint centre = FirstViewClearOf(units, view->size(), QSize(mapSize.cx, mapSize.cy), level,
                                           GetCoveredMapAreas(), QPoint(x, y));
    view->ZoomToCentreOn(level, FPPoint<std::int32_t>(centre.x(), centre.y()));
}

void FGGameWindow::RememberView(const std::filesystem::path& saved)
{
    const Win32MapView* view = GetMapView();
    if (view == nullptr)
        return;
    const FPPoint<std::int32_t> centre = view->ClientToMap(view->rect().center());
    FPSettingsStore::Get().PutString(kSavedViewsSection, FGGameWindowViewKey(saved),
                                     std::to_string(view->GetZoom()) + "," + std::to_string(centre.x) + "," +
                                         std::to_string(centre.y));
}

std::optional<QPoint> FGGameWindow::FirstPlacement(std::int32_t type, const QRect& mapArea, const QSize& size)
{
    const int left = mapArea.left() + kDialogMargin;
    const int right = std::max(left, mapArea.right() + 1 - kDialogMargin - size.width());
    const int top = mapArea.top() + kDialogMargin + kTitleAllowance;
    // The program's version stands in the map's bottom-right corner: the
    // boxes at the bottom keep the margin above it, their frames' lower
    // edges with them.
    const int bottomMargin = kDialogMargin + kVersionLabelHeight;
    const int bottom = std::max(top, mapArea.bottom() + 1 - bottomMargin - size.height());
    switch (type) {
    case 1:
        return QPoint(left, top);
    case 3:
        return QPoint(right, top);
    case 2:
        // Under the orders palette, which opens at first.
        return QPoint(right, std::min(bottom, top + kOrdersPaletteRoom));
    case 6:
        return QPoint(right, bottom);
    default:
        return std::nullopt;
    }
}

QRect FGGameWindow::GetMapArea() const
{
    return MapAreaFor(size(), GetBarsHeight());
}

QRect FGGameWindow::MapAreaFor(QSize size, int barsHeight) const
{
    const int left = m_sideBar != nullptr ? kSideBarWidth : 0;
    return QRect(left, 0, std::max(0, size.width() - left - kPanelWidth), std::max(0, size.height() - barsHeight));
}

QPoint FGGameWindow::FollowMapArea(const QRect& box, const QRect& was, const QRect& now)
{
    // Twice the centres, so that halves do not round away.
    const bool right = 2 * box.x() + box.width() > 2 * was.x() + was.width();
    const bool lower = 2 * box.y() + box.height() > 2 * was.y() + was.height();
    QPoint at(box.x() + (right ? now.right() - was.right() : now.left() - was.left()),
              box.y() + (lower ? now.bottom() - was.bottom() : now.top() - was.top()));
    at.setX(std::max(now.left(), std::min(at.x(), now.right() + 1 - box.width())));
    at.setY(std::max(now.top(), std::min(at.y(), now.bottom() + 1 - box.height())));
    return at;
}

void FGGameWindow::KeepDialogsOverTheMap(const QRect& was)
{
    const QRect now = GetMapArea();
    if (was == now || was.isEmpty() || now.isEmpty())
        return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    for (FGFloatingDialog* dialog : m_dialogs) {
        if (dialog == nullptr || (!dialog->isVisible() && !dialog->IsPlaced()))
            continue;
        // A window's place is its frame's: the box is the frame.
        const QPoint place = dialog->isVisible() ? dialog->pos() : dialog->GetPlacement();
        const QRect box(place - origin, dialog->frameGeometry().size());
        const QPoint moved = FollowMapArea(box, was, now) + origin;
        if (moved != place)
            dialog->SetPlacement(moved);
    }
}

void FGGameWindow::UpdateCoveredMapAreas()
{
    // The dialogs hide as the window closes: nothing is left to tell.
    if (m_coverUpdatePending || m_closed)
        return;
    m_coverUpdatePending = true;
    // Later, once: a dialog that is hiding still reads as visible, and a
    // drag moves it many times between two paints.
    QTimer::singleShot(0, this, [this] {
        m_coverUpdatePending = false;
        auto* view = dynamic_cast<Win32ScenarioView*>(GetMapView());
        if (view != nullptr && !m_closed)
            view->SetCoveredAreas(GetCoveredMapAreas());
    });
}

void FGGameWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    UpdateCoveredMapAreas();
}
