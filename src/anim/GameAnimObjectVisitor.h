#pragma once

class GameAnimObject;

// Walks the animation objects: drawing, the map tools' hit tests.
class GameAnimObjectVisitor {
public:
    virtual ~GameAnimObjectVisitor();
    // Returns true when the visit drew or found something.
    virtual bool Visit(GameAnimObject& object) = 0;
    // Asked by a handler before it descends into its children: false skips
    // the handler and all of them.
    virtual bool Enter(GameAnimObject& handler);
};

// Visits nothing: a pass with it only deletes the finished objects.
class DummyGameAnimObjectVisitor final : public GameAnimObjectVisitor {
public:
    bool Visit(GameAnimObject& object) override;
};
