#pragma once

#include "net/KXControl.h"

// A drop-down list of texts; options are numbered from 0 in the order added.
class KXComboBoxControl : public KXControl
{
public:
    virtual void AddItem(const std::string& text) = 0;
    virtual void ClearAllItems() = 0;
    // -1 when nothing is chosen.
    virtual std::int32_t GetCurrentOption() const = 0;
    virtual void SetCurrentOption(std::int32_t option) = 0;
    virtual std::string GetItem(std::int32_t option) const = 0;
};
