#pragma once

#include "net/KXControl.h"

// A list of texts with one selected item.
class KXListBoxControl : public KXControl
{
public:
    virtual void AddItem(const std::string& text) = 0;
    virtual void DeleteAllItems() = 0;
    // -1 when nothing is selected.
    virtual std::int32_t GetSelectedItem() const = 0;
};
