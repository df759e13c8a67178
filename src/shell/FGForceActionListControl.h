#pragma once

#include "anim/GameAnimForceData.h"

#include <QListWidget>

#include <vector>

// The unit's log of recent actions, newest first: the time (64 pixels) and
// what the unit did.
class FGForceActionListControl : public QListWidget
{
public:
    static constexpr int kTimeCellWidth = 64;

    explicit FGForceActionListControl(QWidget* parent = nullptr);

    // The record's actions, from the last to the first.
    void Fill(const GameAnimForceData& data);
    const std::vector<GameAnimForceData::Action>& GetActions() const noexcept { return m_actions; }
    void SetScrollPosition(int position);
    // The name of an action kind ("" outside the list).
    static const char* GetActionName(std::int32_t kind);

private:
    std::vector<GameAnimForceData::Action> m_actions;
};
