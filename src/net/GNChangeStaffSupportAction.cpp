/*
 * Moves a staff support level through the archive and, when applied, sets it for the acting player
 * in the current game context.
 */
#include "net/GNChangeStaffSupportAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"
#include "net/NetFieldLimits.h"

namespace
{
const NetClassImp<GNChangeStaffSupportAction> kGNChangeStaffSupportActionClass;
} // namespace

const NetClass& GNChangeStaffSupportAction::GetClass() const
{
    return kGNChangeStaffSupportActionClass;
}

void GNChangeStaffSupportAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    // One byte on the wire and in recordings.
    archive.SerializeIntAsByte(m_level);
    // The check follows the read because the level is unknown until then; a loaded 2 is out of
    // range, as kMaxLevel is 1.
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_level, 0, kMaxLevel);
}

void GNChangeStaffSupportAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    context->SetStaffSupport(*GetPlayer(), m_level);
}
