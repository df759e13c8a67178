#pragma once

class GameAnimSequence;

// Makes the program's sprite sequences. Constructing one makes it the
// program's factory (GetSequenceFactory); destroying it puts back the one it
// replaced. Each operation returns a new sequence the caller owns.
class GameAnimSequenceFactory
{
public:
    GameAnimSequenceFactory();
    virtual ~GameAnimSequenceFactory();

    GameAnimSequenceFactory(const GameAnimSequenceFactory&) = delete;
    GameAnimSequenceFactory& operator=(const GameAnimSequenceFactory&) = delete;

    // Explosion kinds 0 to 6 (large, medium, small, the three mortar
    // patterns, a bridge) in size 0 (the larger sprites) or 1.
    virtual GameAnimSequence* CreateExplosionSequence(int kind, int size) = 0;
    // A unit's sprite in one of the eight directions.
    virtual GameAnimSequence* CreateForceSequence(int setting, int direction) = 0;
    virtual GameAnimSequence* CreateGunFireSequence(int direction) = 0;

private:
    GameAnimSequenceFactory* m_previous;
};

// The program's factory; null when none exists.
GameAnimSequenceFactory* GetSequenceFactory();
