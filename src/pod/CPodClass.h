#pragma once

#include <cstdint>

class CPodClassRegistry;
class CPodPersistent;

// Descriptor of one persistent class: name, fixed class ID, parent class ID and
// how to make an empty instance. Constructing one registers it; destroying it
// unregisters it.
class CPodClass
{
public:
    // Throws std::logic_error when the registry refuses the class (an ID outside
    // the registry's range, or one that is already taken): two classes sharing an
    // ID would read each other's records.
    CPodClass(const char* name, std::int32_t classID, std::int32_t parentClassID,
              CPodClassRegistry& registry);
    virtual ~CPodClass();

    CPodClass(const CPodClass&) = delete;
    CPodClass& operator=(const CPodClass&) = delete;

    // A new, empty instance, or null for an abstract class.
    virtual CPodPersistent* Create() = 0;

    const char* GetName() const noexcept { return m_name; }
    std::int32_t GetClassID() const noexcept { return m_classID; }
    std::int32_t GetParentClassID() const noexcept { return m_parentClassID; }
    CPodClassRegistry& GetRegistry() const noexcept { return *m_registry; }

private:
    const char* m_name;
    std::int32_t m_classID;
    std::int32_t m_parentClassID;
    CPodClassRegistry* m_registry;
};
