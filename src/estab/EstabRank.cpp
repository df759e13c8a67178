/*
 * Builds a rank from two strings and stores them, name first, in a fixed order.
 */
#include "estab/EstabRank.h"

#include "pod/CPodArchive.h"

#include <utility>

EstabRank::EstabRank(std::string name, std::string secondText)
    : m_name(std::move(name)), m_secondText(std::move(secondText))
{
}

void EstabRank::Serialize(CPodArchive& archive)
{
    archive.SerializeString(m_name);
    archive.SerializeString(m_secondText);
}
