#pragma once

#include "shell/VideoModeVisitor.h"

#include <cstdint>
#include <string>

// Matches each reported mode to the list of resolutions the display-mode
// dialog offers, collects the depths at which each size was reported, and
// hands every match on.
class StartupOptionsVideoModeVisitor : public VideoModeVisitor
{
public:
    bool Visit(const VideoMode& mode) override;

protected:
    virtual void OnModeFound(const std::string& name, std::int32_t width, std::int32_t height, std::uint8_t depths,
                             std::int32_t controlID) = 0;
};
