#include "anim/GameAnimRefreshVisitor.h"

#include "anim/GameAnimUnitHandler.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimRefreshContext.h"

bool GameAnimRefreshVisitor::Visit(GameAnimObject& object)
{
    if (!object.IsVisible())
        return false;
    return object.Draw(*m_context);
}

bool GameAnimRefreshVisitor::Enter(GameAnimObject& handler)
{
    // A side's units and pictures are drawn only in the perspectives that show them.
    if (const auto* forces = dynamic_cast<const GameAnimUnitHandler*>(&handler))
        return m_context->GetOptions() == nullptr || forces->IsShownIn(*m_context->GetOptions());
    return true;
}
