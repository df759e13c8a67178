#pragma once

#include <cstdint>

// One display mode a screen can show.
struct VideoMode
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 32;
    std::int32_t refreshRate = 0;
};

// Called once for every mode the display reports, until it answers false.
class VideoModeVisitor
{
public:
    virtual ~VideoModeVisitor() = default;
    virtual bool Visit(const VideoMode& mode) = 0;
};
