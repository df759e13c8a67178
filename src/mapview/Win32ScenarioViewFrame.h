#pragma once

#include "mapview/Win32MapViewFrame.h"

#include <string>

// The frame of a scenario document's map view: titled with the document's
// title (its scenario's file name, or "Untitled").
class Win32ScenarioViewFrame : public Win32MapViewFrame
{
public:
    explicit Win32ScenarioViewFrame(std::string documentTitle);

    std::string GetTitle() const override { return m_documentTitle; }

private:
    std::string m_documentTitle;
};
