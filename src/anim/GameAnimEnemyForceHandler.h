#pragma once

#include "anim/GameAnimUnitHandler.h"

#include <memory>
#include <vector>

// A side's intelligence pictures of enemy units as one layer of the map:
// one object per picture the side knows, following the side's list as
// pictures are made and forgotten. Drawn from the last picture to the
// first; while the view shows old sightings as markers (intelligence filter
// 1 or 2) it draws twice: the markers first, then every normal symbol, so
// that no marker covers a unit. Interface thread.
class GameAnimEnemyForceHandler final : public GameAnimUnitHandler
{
public:
    GameAnimEnemyForceHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                              const GameAnimForceData::Context& context);
    ~GameAnimEnemyForceHandler() override;

    bool IsEnemyPictures() const override { return true; }
    // An object (hidden until its snapshot is copied) for every picture of
    // the side, then every snapshot copied.
    void Populate();
    GameAnimForceObject* FindObject(const ScenBaseForce* unit) const override;
    void ForEachObject(const std::function<void(GameAnimForceObject&)>& action) const override;
    std::size_t GetObjectCount() const override { return m_units.size(); }
    // Shows each object whose display status is not 2.
    void SyncAll(bool forced) override;
    // At the game's end: every picture whose unit is on the map or destroyed
    // is shown where the unit really stands, with the unit's own record. The
    // pictures themselves are left as they are.
    void ShowTruePositions();

    void Animate() override;
    // The battle minute has ended: every snapshot copied afresh.
    void Reset() override;
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override;

private:
    // Objects for pictures new to the list, none for those gone; state lock held.
    void FollowModelList();
    void Forget(GameAnimForceObject* object);

    std::vector<std::unique_ptr<GameAnimForceObject>> m_units;
};
