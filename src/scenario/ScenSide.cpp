#include "scenario/ScenSide.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenSide, CPodFactoryImp<ScenSide>> s_scenSideClass(CPodPersistent::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());
} // namespace

ScenSide::~ScenSide() = default;

const CPodClass& ScenSide::GetClass() const
{
    return s_scenSideClass;
}

void ScenSide::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

void ScenSide::Delete()
{
    const CPtr<ScenSide> keepAlive(this);
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
        auto& sides = scenario->GetSides();
        const auto position = std::find_if(sides.begin(), sides.end(),
                                           [this](const CPodIDPtr<ScenSide>& side) { return side == this; });
        if (position != sides.end()) {
            sides.erase(position);
            scenario->MarkModified();
        }
    }
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}
