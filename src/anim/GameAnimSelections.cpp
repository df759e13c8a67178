#include "anim/GameAnimSelections.h"

#include "anim/GameAnimForceHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimRefreshContext.h"

#include "foundation/FPMapViewOptions.h"

GameAnimSelections::GameAnimSelections(std::vector<GameAnimForceHandler*> unitHandlers,
                                       GameAnimGameTaskHandler* orders)
    : m_unitHandlers(std::move(unitHandlers)), m_orders(orders)
{
}

GameAnimSelections::~GameAnimSelections() = default;

bool GameAnimSelections::Draw(GameAnimRefreshContext& context)
{
    const FPMapViewOptions* options = context.GetOptions();
    bool drawn = false;
    // The side's victory objectives first, under the selected units.
    if (m_orders != nullptr &&
        (options == nullptr || options->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch))) {
        m_orders->DrawObjectives(context);
        drawn = !m_orders->GetObjectiveRoutes().empty();
    }
    std::vector<GameAnimForceObject*> selected;
    for (const GameAnimForceHandler* handler : m_unitHandlers)
        if (handler != nullptr)
            handler->CollectSelected(selected);
    if (selected.empty())
        return drawn;
    const GameAnimForceObject::ViewSettings settings = GameAnimForceObject::ReadViewSettings(options);
    if (settings.showForces) {
        for (GameAnimForceObject* unit : selected) {
            const int32_t status = unit->GetData().GetStatus();
            if (status == GameAnimForceObject::kShown || status == GameAnimForceObject::kShownWhenSelected)
                drawn = unit->DrawUnit(context, settings, 0) || drawn;
        }
    }
    // Routes over the units, when the view shows objectives.
    if (options == nullptr || options->GetSwitch(FPMapViewOptions::kObjectivesSwitch)) {
        for (GameAnimForceObject* unit : selected) {
            unit->DrawTaskRoutes(context);
            if (m_orders != nullptr)
                m_orders->DrawTasksOfForce(unit->GetForce(), context);
            drawn = drawn || !unit->GetTaskRoutes().IsEmpty();
        }
    }
    return drawn;
}
