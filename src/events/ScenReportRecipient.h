#pragma once

#include "foundation/FPDateTime.h"

class CPodPersistent;
class ScenReport;

// What posting a report needs of the human player it is for: the object the
// report refers to (and whose database receives it), the game time, and the
// player's own list, which keeps the newest reports and tells the interface.
class ScenReportRecipient
{
public:
    virtual ~ScenReportRecipient() = default;

    virtual CPodPersistent& GetRecipientObject() = 0;
    virtual FPDateTime GetReportTime() const = 0;
    virtual void AddReport(ScenReport& report) = 0;
};
