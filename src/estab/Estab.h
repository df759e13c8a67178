#pragma once

#include "pod/CPodPersistent.h"

#include <cstdint>
#include <string>

// Base of every order-of-battle record of the establishment database: a name
// shown everywhere and a free description. A record leaves its database only
// through Delete, which first clears every reference other records hold to it.
class Estab : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 45; }
    static constexpr const char* GetStaticClassName() { return "Estab"; }

    ~Estab() override;

    // Name, then description, each an int32 length and the bytes.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Clears the references to this record (in the derived classes), then
    // removes it from its database. The record may be destroyed by the call:
    // the caller must not use it afterwards unless it holds a counted pointer.
    virtual void Delete();
    // Whether this record refers to the other record.
    virtual bool References(const CPodPersistent* other) const;

    // Valid while the record lives and its name is unchanged.
    const char* GetName() const noexcept { return m_name.c_str(); }
    const char* GetDescription() const noexcept { return m_description.c_str(); }
    void SetName(const std::string& name);
    void SetDescription(const std::string& description);

protected:
    Estab() = default;
    Estab(const Estab&) = default;
    Estab& operator=(const Estab&) = default;

private:
    std::string m_name;
    std::string m_description;
};
