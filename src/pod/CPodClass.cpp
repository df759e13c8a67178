/*
 * Ties a class descriptor's lifetime to its entry in the registry, which must outlive it because
 * the destructor calls back into it.
 */
#include "pod/CPodClass.h"

#include "pod/CPodClassRegistry.h"

#include <stdexcept>
#include <string>

CPodClass::CPodClass(const char* name, std::int32_t classID, std::int32_t parentClassID,
                     CPodClassRegistry& registry)
    : m_name(name), m_classID(classID), m_parentClassID(parentClassID), m_registry(&registry)
{
    // On refusal the constructor throws, so the destructor never runs and Unregister is not called
    // for a class that was not registered.
    if (registry.Register(*this))
        return;
    std::string message = "Persistent class \"" + std::string(name) + "\" cannot take class ID " +
                          std::to_string(classID);
    // A holder under the ID means it is taken; with none, the ID is reported as out of range.
    if (const CPodClass* holder = registry.GetClass(classID))
        message += ": it belongs to \"" + std::string(holder->GetName()) + "\"";
    else
        message += ": outside " + std::to_string(CPodClassRegistry::kMinClassID) + ".." +
                   std::to_string(CPodClassRegistry::kMaxClassID);
    throw std::logic_error(message);
}

CPodClass::~CPodClass()
{
    m_registry->Unregister(*this);
}
