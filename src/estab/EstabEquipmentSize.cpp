/*
 * Moves an item's four measurements through the archive in one fixed order.
 */
#include "estab/EstabEquipmentSize.h"

#include "pod/CPodArchive.h"

void EstabEquipmentSize::Serialize(CPodArchive& archive)
{
    archive.SerializeFloat(m_length);
    archive.SerializeFloat(m_height);
    archive.SerializeFloat(m_width);
    archive.SerializeFloat(m_weight);
}
