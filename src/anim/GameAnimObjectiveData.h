#pragma once

#include <cstdint>
#include <string>

class GameAnimTaskData;
class ScenSide;
class ScenTask;

// The display snapshot of an objective, kept by the display data of a
// task's route: its name, the points its side has scored on it and its
// condition's values, the radius of its area and whether it is held. A task
// its side has made no victory objective shows the task type's name, values
// 0 and group -1. Copied from the model under the simulation's state lock
// (or when no game runs).
class GameAnimObjectiveData
{
public:
    explicit GameAnimObjectiveData(const GameAnimTaskData* owner = nullptr) : m_owner(owner) {}
    virtual ~GameAnimObjectiveData();
    GameAnimObjectiveData(const GameAnimObjectiveData&) = default;
    GameAnimObjectiveData& operator=(const GameAnimObjectiveData&) = default;

    // side: the side whose conditions are looked at; null: the task's own.
    void CopyFromTask(const ScenTask& task, ScenSide* side = nullptr);

    const GameAnimTaskData* GetOwner() const { return m_owner; }
    void SetOwner(const GameAnimTaskData* owner) { m_owner = owner; }

    std::string Description;
    int32_t SideBestA = 0;
    int32_t SideBestB = 0;
    int32_t ConditionValue5 = 0;
    int32_t ConditionValue6 = 0;
    int32_t ConditionValue7 = 0;
    int32_t ConditionValue4 = 0;
    int32_t ConditionSecond = 0;
    int32_t ConditionFirst = 0;
    int32_t ConditionValue1 = 0;
    int32_t ConditionValue2 = 0;
    int32_t ConditionValue3 = 0;
    int32_t Radius = 0;
    uint8_t ObjectiveFlag = 0;
    int32_t Group = -1;

private:
    const GameAnimTaskData* m_owner;
};
