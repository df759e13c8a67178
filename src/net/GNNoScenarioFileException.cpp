/*
 * Joins the fixed text and the optional reason into one message.
 */
#include "net/GNNoScenarioFileException.h"

GNNoScenarioFileException::GNNoScenarioFileException(const std::string& reason)
    : std::runtime_error(reason.empty() ? std::string(kText) : std::string(kText) + ": " + reason)
{
}
