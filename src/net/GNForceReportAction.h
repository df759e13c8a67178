#pragma once

#include "net/GNPlayerAction.h"

#include <cstdint>

class GNGameContext;

// A report to the acting player about one of the player's forces. Body: the
// player part, then the force ID (int32); a report's own fields follow.
class GNForceReportAction : public GNPlayerAction
{
public:
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetForceID() const noexcept { return m_forceID; }
    void SetForceID(std::int32_t forceID) noexcept { m_forceID = forceID; }

protected:
    // The current game's context, or null when there is no game or no
    // player to report to.
    GNGameContext* GetReportContext() const;

private:
    std::int32_t m_forceID = 0;
};
