/*
 * Hands the program an animation factory that makes Win32DirectXAnimation players, and gives up
 * its ownership.
 */
#include "anim/sound/InstallAnimationFactory.h"

#include "anim/sound/Win32AnimationFactoryImp.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "foundation/FPFactory.h"

void InstallAnimationFactory()
{
    SetAnimationFactory(std::make_unique<Win32AnimationFactoryImp<Win32DirectXAnimation>>());
}
