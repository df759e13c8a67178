#pragma once

#include <stdexcept>
#include <string>

// The chosen scenario or saved-game file cannot be read, so it has no identity
// to offer the other machine.
class GNNoScenarioFileException : public std::runtime_error
{
public:
    static constexpr const char* kText = "Couldn't find the scenario file";

    // The text alone, or the text, ": " and the reason.
    explicit GNNoScenarioFileException(const std::string& reason = {});
};
