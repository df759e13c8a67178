#pragma once

// Dragging objects onto controls: a dragged thing is a DragDrop::Object, a
// control that can take one also derives from DragDrop::Target. A target
// finds out what it is offered by a checked downcast.
namespace DragDrop
{
class Object
{
public:
    virtual ~Object();
};

class Target
{
public:
    virtual ~Target();
    // Whether the target takes the object where it is now; a target that
    // does marks itself as the drop candidate.
    virtual bool DragOver(Object*& object);
    // The drag left the target or ended elsewhere: the mark goes.
    virtual void DragLeave(Object*& object);
    // The object was released over the target, which takes it.
    virtual void Drop(Object*& object);
};
} // namespace DragDrop
