/*
 * Default target behaviour: every object is refused, and leave and drop do nothing.
 */
#include "frontend/DragDrop.h"

namespace DragDrop
{
Object::~Object() = default;

Target::~Target() = default;

bool Target::DragOver(Object*&)
{
    return false;
}

void Target::DragLeave(Object*&) {}

void Target::Drop(Object*&) {}
} // namespace DragDrop
