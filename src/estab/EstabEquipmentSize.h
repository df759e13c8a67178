/*
 * Holds the four measurements of an equipment item as one value that can be copied, compared and
 * stored as a unit, which lets EstabEquipment keep it as a single field.
 */
#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

// Dimensions (m) and weight (kg) of one item of equipment; each 1.0 by default.
class EstabEquipmentSize final : public CPodStorable
{
public:
    EstabEquipmentSize() = default;
    // The four parameters share one type, so swapped arguments compile silently: height comes
    // before width.
    EstabEquipmentSize(CPodFloat length, CPodFloat height, CPodFloat width, CPodFloat weight)
        : m_length(length), m_height(height), m_width(width), m_weight(weight)
    {
    }
    EstabEquipmentSize(const EstabEquipmentSize&) = default;
    EstabEquipmentSize& operator=(const EstabEquipmentSize&) = default;
    ~EstabEquipmentSize() = default;

    // Length, height, width, weight as four raw int32.
    void Serialize(CPodArchive& archive) override;

    CPodFloat GetLength() const noexcept { return m_length; }
    CPodFloat GetHeight() const noexcept { return m_height; }
    CPodFloat GetWidth() const noexcept { return m_width; }
    CPodFloat GetWeight() const noexcept { return m_weight; }

    // Compares exact values with no tolerance, so the smallest stored difference makes two sizes
    // unequal.
    friend bool operator==(const EstabEquipmentSize& a, const EstabEquipmentSize& b)
    {
        return a.m_length == b.m_length && a.m_height == b.m_height && a.m_width == b.m_width &&
               a.m_weight == b.m_weight;
    }

private:
    CPodFloat m_length = CPodFloat(1);
    CPodFloat m_height = CPodFloat(1);
    CPodFloat m_width = CPodFloat(1);
    CPodFloat m_weight = CPodFloat(1);
};
