/*
 * Keeps the two texts shared by establishment records, stores them in a fixed order, marks the
 * record modified on edits and takes it out of its database.
 */
#include "estab/Estab.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"

namespace
{
const CPodClassImp<Estab, CPodAbstractFactoryImp<Estab>> s_estabClass(CPodPersistent::GetStaticClassID(),
                                                                 *CPodClassRegistry::Get());
} // namespace

Estab::~Estab() = default;

const CPodClass& Estab::GetClass() const
{
    return s_estabClass;
}

void Estab::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeString(m_name);
    archive.SerializeString(m_description);
}

void Estab::Delete()
{
    // A record that belongs to no database is left untouched.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

bool Estab::References(const CPodPersistent*) const
{
    // Two strings refer to nothing, so the answer is no even for the record itself.
    return false;
}

void Estab::SetName(const std::string& name)
{
    m_name = name;
    // Setting an equal name still counts as a change.
    MarkModified();
}

void Estab::SetDescription(const std::string& description)
{
    m_description = description;
    MarkModified();
}
