#pragma once

#include <cstdint>
#include <string>

class NetClassRegistry;
class NetMessage;

// The descriptor of one message class: its name, the ID written on the wire and
// its parent's ID. A class with an ID of 0 or above registers itself on
// construction and leaves the registry on destruction; negative IDs stay on one
// machine and are never registered.
class NetClass
{
public:
    NetClass(std::string name, std::int32_t id, std::int32_t parentID, NetClassRegistry& registry);
    virtual ~NetClass();
    NetClass(const NetClass&) = delete;
    NetClass& operator=(const NetClass&) = delete;

    // A new message of the class with no reference yet, or null for an abstract class.
    virtual NetMessage* Create() const = 0;

    const std::string& GetName() const noexcept { return m_name; }
    std::int32_t GetID() const noexcept { return m_id; }
    std::int32_t GetParentID() const noexcept { return m_parentID; }
    NetClassRegistry& GetRegistry() const noexcept { return m_registry; }

private:
    std::string m_name;
    std::int32_t m_id;
    std::int32_t m_parentID;
    NetClassRegistry& m_registry;
};
