#include "anim/GameAnimRefreshVisitor.h"

#include "anim/GameAnimObject.h"
#include "anim/GameAnimRefreshContext.h"

bool GameAnimRefreshVisitor::Visit(GameAnimObject& object)
{
    if (!object.IsVisible())
        return false;
    return object.Draw(*m_context);
}

bool GameAnimRefreshVisitor::Enter(GameAnimObject& /*handler*/)
{
    return true;
}
