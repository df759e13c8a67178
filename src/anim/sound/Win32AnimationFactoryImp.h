#pragma once

#include "foundation/Win32AnimationFactory.h"

#include <memory>

// The animation factory of one player type.
template <class Player>
class Win32AnimationFactoryImp final : public Win32AnimationFactory
{
public:
    std::unique_ptr<FPAnimation> Create() override { return std::make_unique<Player>(); }
};
