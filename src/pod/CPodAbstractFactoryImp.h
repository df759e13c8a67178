#pragma once

#include "pod/CPodFactory.h"

// Factory of an abstract persistent class: there is nothing to create.
template <class T>
class CPodAbstractFactoryImp : public CPodFactory
{
public:
    CPodPersistent* Create() override { return nullptr; }
};
