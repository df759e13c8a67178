#pragma once

#include "pod/CPodFactory.h"

// Factory of a concrete persistent class: a new T from its default constructor.
template <class T>
class CPodFactoryImp : public CPodFactory
{
public:
    CPodPersistent* Create() override { return new T(); }
};
