#pragma once

#include "anim/GameAnimObjectVisitor.h"

class GameAnimRefreshContext;

// The drawing pass: draws every visible object through one context, and
// leaves out the handlers the view's options do not show.
class GameAnimRefreshVisitor : public GameAnimObjectVisitor {
public:
    explicit GameAnimRefreshVisitor(GameAnimRefreshContext* context) : m_context(context) {}

    bool Visit(GameAnimObject& object) override;
    bool Enter(GameAnimObject& handler) override;
    GameAnimRefreshContext* GetContext() const { return m_context; }

private:
    GameAnimRefreshContext* m_context;
};
