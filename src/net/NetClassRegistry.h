#pragma once

#include <cstdint>
#include <vector>

class NetClass;
class NetMessage;

// Turns a class ID read from a stream back into a message object. Filled while
// the program starts (each class's static descriptor registers itself) and only
// read afterwards, from any thread, without a lock.
class NetClassRegistry
{
public:
    NetClassRegistry() = default;
    NetClassRegistry(const NetClassRegistry&) = delete;
    NetClassRegistry& operator=(const NetClassRegistry&) = delete;

    // The vector grows to ID + 10 entries when the ID does not fit; a second
    // class with a taken ID replaces the first.
    void Register(NetClass& netClass);
    void Unregister(NetClass& netClass);

    bool IsRegistered(std::int32_t id) const noexcept;
    // The class of a registered ID, else null.
    const NetClass* GetClass(std::int32_t id) const noexcept;
    // A new message of the class; throws NetUnregisteredMessageException for an
    // unknown ID, NetAbstractMessageException for a class that makes none.
    NetMessage* CreateMessage(std::int32_t id) const;

    std::int32_t GetCount() const noexcept { return m_count; }
    std::size_t GetSlotCount() const noexcept { return m_classes.size(); }

private:
    std::int32_t m_count = 0;
    std::vector<NetClass*> m_classes;
};

// The program's registry, made on first use so that the order of the static
// descriptors does not matter.
NetClassRegistry& GetNetClassRegistry();
