/*
 * Ties a descriptor's lifetime to its registry entry, so the registry must outlive each descriptor
 * with a non-negative ID.
 */
#include "net/NetClass.h"

#include "net/NetClassRegistry.h"

NetClass::NetClass(std::string name, std::int32_t id, std::int32_t parentID, NetClassRegistry& registry)
    : m_name(std::move(name)), m_id(id), m_parentID(parentID), m_registry(registry)
{
    if (m_id >= 0)
        m_registry.Register(*this);
}

NetClass::~NetClass()
{
    if (m_id >= 0)
        m_registry.Unregister(*this);
}
