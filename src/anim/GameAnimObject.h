#pragma once

#include <cstdint>

class GameAnimManager;
class GameAnimObjectVisitor;
class GameAnimRefreshContext;

// Anything that moves or blinks over the map: units, task routes and
// waypoints, crossings, supply entry points, selections and fire effects.
// The manager owns the objects of its layers; a handler owns its children.
// Every change to an object is made under the manager's lock.
class GameAnimObject {
public:
    GameAnimObject() = default;
    virtual ~GameAnimObject();

    GameAnimObject(const GameAnimObject&) = delete;
    GameAnimObject& operator=(const GameAnimObject&) = delete;

    // Draws through the context; true when something was drawn.
    virtual bool Draw(GameAnimRefreshContext& context) = 0;
    // One simulation tick has passed.
    virtual void Animate() = 0;
    // The battle minute has ended.
    virtual void Reset() = 0;
    // Passes the object to the visitor; handlers descend into their children.
    virtual void Accept(GameAnimObjectVisitor& visitor, bool reverse);

    // A finished object has played out: the next pass that reaches it deletes
    // it. It never becomes active again.
    void MarkFinished() { m_finished = true; }
    bool IsFinished() const { return m_finished; }
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    // Set while a map tool has the object selected.
    virtual void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    // Told, with the object, when an object that is selected is destroyed,
    // so that whatever holds the selection drops it instead of keeping a
    // dangling pointer. The hook only compares the pointer: the derived parts
    // are already gone. Interface thread.
    using SelectedDestroyedHook = void (*)(GameAnimObject* object);
    static void SetSelectedDestroyedHook(SelectedDestroyedHook hook);

    // Stores the manager and takes the next serial number from it.
    void AttachToManager(GameAnimManager* manager);
    GameAnimManager* GetManager() const { return m_manager; }
    // 0 until the object is attached.
    int32_t GetSerial() const { return m_serial; }

private:
    bool m_selected = false;
    bool m_finished = false;
    bool m_visible = true;
    int32_t m_serial = 0;
    GameAnimManager* m_manager = nullptr;
};
