// What the map's fire and explosions sound and look like: the program's
// sound player is asked for the sounds (the first explosion of a
// bombardment, fire that asks for it), and a bombardment's explosions are
// drawn from the built sprite sets at two zoom levels into pictures in the
// build folder.

#include "anim/GameAnimBombardment.h"
#include "anim/GameAnimEffects.h"
#include "anim/GameAnimExplosion.h"
#include "anim/GameAnimManager.h"
#include "anim/Win32GameView.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPFactory.h"
#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace explosion_sound_test
{
using Point = FPPoint<int32_t>;
using Plays = std::vector<std::pair<int32_t, int32_t>>;

// A player that keeps what it was asked to play.
class RecordingPlayer final : public FPAnimation
{
public:
    explicit RecordingPlayer(Plays& plays) : m_plays(plays) {}
    void Play(int32_t group, int32_t size) override { m_plays.emplace_back(group, size); }

private:
    Plays& m_plays;
};

class RecordingFactory final : public Win32AnimationFactory
{
public:
    explicit RecordingFactory(Plays& plays) : m_plays(plays) {}
    std::unique_ptr<FPAnimation> Create() override { return std::make_unique<RecordingPlayer>(m_plays); }

private:
    Plays& m_plays;
};

class GameAnimExplosionSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetAnimationFactory(std::make_unique<RecordingFactory>(plays));
        ResetFPAnimation();
    }
    void TearDown() override
    {
        ResetFPAnimation();
        SetAnimationFactory(nullptr);
    }
    Plays plays;
};

TEST_F(GameAnimExplosionSoundTest, OnlyTheFirstExplosionOfABombardmentSounds)
{
    struct Case
    {
        int32_t group;
        int32_t spread;
    } const cases[] = {{7, 0}, {4, 2}, {11, 2}, {10, 2}, {1, 1}};
    for (const Case& c : cases) {
        plays.clear();
        GameAnimManager manager;
        auto* bombardment = new GameAnimBombardment(Point(5000, 5000), c.spread, c.group);
        manager.Add(bombardment, GameAnimManager::kBombardmentLayer);
        const int32_t ticks = bombardment->GetRemainingTicks() + 2;
        for (int32_t tick = 0; tick < ticks; ++tick)
            manager.AnimateAll();
        EXPECT_EQ(plays, (Plays{{c.group, c.spread}})) << "group " << c.group << ", spread " << c.spread;
    }
}

TEST_F(GameAnimExplosionSoundTest, FireSoundsAtTheNextTickWhenItAsks)
{
    GameAnimManager manager;
    manager.Add(new GameAnimEffects(), GameAnimManager::kBombardmentLayer);
    FPAnimationAddFiring(Point(0, 0), Point(500, 0), 2, 3, true);
    FPAnimationAddFiring(Point(0, 0), Point(500, 0), 1, 6, false);
    EXPECT_TRUE(plays.empty()) << "nothing sounds on the simulation's side";
    manager.AnimateAll();
    EXPECT_EQ(plays, (Plays{{3, 2}}));
}

TEST_F(GameAnimExplosionSoundTest, AnExplosionWithoutFramesSoundsAndEndsAtOnce)
{
    GameAnimExplosion explosion(6, 0, Point(10, 10), true);
    // The sets are the built ones: a medium explosion has frames; a kind
    // outside the table would have the small set's.
    explosion.Animate();
    EXPECT_EQ(plays, (Plays{{6, 0}}));
    EXPECT_FALSE(explosion.IsFinished());
}

// The changed pixels of a picture against a plain one, and their bounds.
struct Change
{
    int count = 0;
    QRect bounds;
};

Change Compare(const QImage& plain, const QImage& shown, const QRect& area)
{
    Change change;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (plain.rect().contains(x, y) && plain.pixel(x, y) != shown.pixel(x, y)) {
                ++change.count;
                change.bounds |= QRect(x, y, 1, 1);
            }
    return change;
}

TEST_F(GameAnimExplosionSoundTest, ExplosionsAreDrawnFromTheLargerSpritesUpToZoomFourAndTheSmallerBeyond)
{
    struct Case
    {
        int zoom;
        // The single explosion's drawn size lies within these (pixels).
        int smallest;
        int largest;
    } const cases[] = {{2, 25, 32}, {5, 12, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom);
        GameAnimManager manager;
        FPMapViewOptions options;
        Win32GameView view(&options);
        view.SetAnimManager(&manager);
        view.resize(480, 320);
        view.SetZoomAndScroll(c.zoom, QPoint(0, 0));
        const auto render = [&view] {
            view.Invalidate();
            QImage image(480, 320, QImage::Format_RGB32);
            image.fill(Qt::black);
            view.render(&image);
            return image;
        };
        const QImage plain = render();
        // Metres of one view pixel at this zoom.
        const int32_t metres = 1 << c.zoom;
        // A strike, a mortar pattern and one large explosion on its own.
        const Point struck(140 * metres, 150 * metres);
        const Point mortared(300 * metres, 110 * metres);
        const Point single(380 * metres, 240 * metres);
        manager.Add(new GameAnimBombardment(struck, 2, 11), GameAnimManager::kBombardmentLayer);
        manager.Add(new GameAnimBombardment(mortared, 2, 4), GameAnimManager::kBombardmentLayer);
        manager.Add(new GameAnimExplosion(7, 0, single, false), GameAnimManager::kPlayerForcesLayer);
        for (int tick = 0; tick < 4; ++tick)
            manager.AnimateAll();
        const QImage shown = render();
        const std::string file =
            std::string(TARVEX_BUILD_FOLDER) + "/explosions-zoom" + std::to_string(c.zoom) + ".png";
        EXPECT_TRUE(shown.save(QString::fromStdString(file), "PNG")) << file;

        EXPECT_GT(Compare(plain, shown, QRect(view.MapToClient(struck) - QPoint(60, 60), QSize(120, 120))).count, 100);
        EXPECT_GT(Compare(plain, shown, QRect(view.MapToClient(mortared) - QPoint(60, 60), QSize(120, 120))).count, 30);
        const Change one = Compare(plain, shown, QRect(view.MapToClient(single) - QPoint(40, 40), QSize(80, 80)));
        EXPECT_GE(one.bounds.width(), c.smallest);
        EXPECT_LE(one.bounds.width(), c.largest);
        EXPECT_EQ(Compare(plain, shown, QRect(0, 250, 60, 60)).count, 0) << "nothing far from the explosions";
    }
}
} // namespace
