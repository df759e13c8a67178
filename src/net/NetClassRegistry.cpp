/*
 * Maps class IDs to descriptors through a vector indexed by ID, where a null slot means that no
 * class has the ID. CreateMessage looks the descriptor up and lets it build the object, turning an
 * unknown ID and a class without instances into different exceptions.
 */
#include "net/NetClassRegistry.h"

#include "net/NetAbstractMessageException.h"
#include "net/NetClass.h"
#include "net/NetUnregisteredMessageException.h"

void NetClassRegistry::Register(NetClass& netClass)
{
    const std::int32_t id = netClass.GetID();
    if (id < 0)
        return;
    const auto slot = static_cast<std::size_t>(id);
    // With 20 slots, ID 25 grows the vector to 35, so IDs up to 34 then fit without another
    // resize.
    if (slot >= m_classes.size())
        m_classes.resize(slot + 10, nullptr);
    m_classes[slot] = &netClass;
    ++m_count;
}

void NetClassRegistry::Unregister(NetClass& netClass)
{
    const std::int32_t id = netClass.GetID();
    if (id < 0 || static_cast<std::size_t>(id) >= m_classes.size())
        return;
    // Cleared only while the slot still holds this descriptor, so a later class that took over the
    // ID keeps its place.
    if (m_classes[static_cast<std::size_t>(id)] == &netClass)
        m_classes[static_cast<std::size_t>(id)] = nullptr;
    --m_count;
}

bool NetClassRegistry::IsRegistered(std::int32_t id) const noexcept
{
    return GetClass(id) != nullptr;
}

const NetClass* NetClassRegistry::GetClass(std::int32_t id) const noexcept
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_classes.size())
        return nullptr;
    return m_classes[static_cast<std::size_t>(id)];
}

NetMessage* NetClassRegistry::CreateMessage(std::int32_t id) const
{
    const NetClass* netClass = GetClass(id);
    if (netClass == nullptr)
        throw NetUnregisteredMessageException(id);
    NetMessage* message = netClass->Create();
    if (message == nullptr)
        throw NetAbstractMessageException(id);
    return message;
}

NetClassRegistry& GetNetClassRegistry()
{
    // Never destroyed: static descriptors of other files unregister at exit, in
    // any order relative to this function's own statics.
    static NetClassRegistry* registry = new NetClassRegistry();
    return *registry;
}
