#pragma once

#include "anim/GameAnimSequenceFactory.h"

#include <QPoint>
#include <QSize>

#include <string>

// The desktop's sequences, read from the sprite folders of the content root
// by full paths: explosions from "Graphics/Expl", units and gunfire from
// "Graphics/Forces". One instance is made with the program and registers
// itself.
class Win32GameAnimSequenceFactory final : public GameAnimSequenceFactory
{
public:
    static constexpr int kExplosionKinds = 7;
    static constexpr int kExplosionSizes = 2;

    // One explosion set: its base name under the content root, frame size,
    // step and hotspot.
    struct ExplosionSet
    {
        const char* base;
        QSize frame;
        QPoint step;
        QPoint hotspot;
    };
    // The set of a kind and size; any other kind or size gives the small
    // size 0 set.
    static const ExplosionSet& GetExplosionSet(int kind, int size);

    GameAnimSequence* CreateExplosionSequence(int kind, int size) override;
    GameAnimSequence* CreateForceSequence(int setting, int direction) override;
    GameAnimSequence* CreateGunFireSequence(int direction) override;

    // The full path of a name under the content root.
    static std::string ContentPath(const std::string& name);
};
