#pragma once

#include "pod/CPodClass.h"

#include <memory>

// Descriptor of persistent class T whose instances come from factory F
// (CPodFactoryImp<T> or CPodAbstractFactoryImp<T>). Name and class ID come from T.
template <class T, class F>
class CPodClassImp : public CPodClass
{
public:
    CPodClassImp(std::int32_t parentClassID, CPodClassRegistry& registry)
        : CPodClass(T::GetStaticClassName(), T::GetStaticClassID(), parentClassID, registry),
          m_factory(std::make_unique<F>())
    {
    }

    CPodPersistent* Create() override { return m_factory->Create(); }

private:
    std::unique_ptr<F> m_factory;
};
