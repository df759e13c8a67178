/*
 * Draws the destroyed-unit markers of two handlers as one layer: none unless the view's grave
 * switch is on, then the own units' markers followed by the pictures'.
 */
#include "anim/GameAnimEliminatedUnitsHandler.h"

#include "anim/GameAnimUnitHandler.h"
#include "anim/GameAnimRefreshContext.h"

#include "foundation/FPMapViewOptions.h"

GameAnimEliminatedUnitsHandler::GameAnimEliminatedUnitsHandler(GameAnimUnitHandler* ownUnits,
                                                               GameAnimUnitHandler* pictures)
    : m_ownUnits(ownUnits), m_pictures(pictures)
{
}

bool GameAnimEliminatedUnitsHandler::Draw(GameAnimRefreshContext& context)
{
    const FPMapViewOptions* options = context.GetOptions();
    if (options == nullptr || !options->GetGraveSwitch())
        return false;
    if (m_ownUnits != nullptr)
        m_ownUnits->DrawDestroyedUnits(context);
    if (m_pictures != nullptr)
        m_pictures->DrawDestroyedUnits(context);
    // Tells that the switch is on, even with both handlers null.
    return true;
}
