#pragma once

#include "estab/Estab.h"
#include "estab/EstabEquipmentSize.h"
#include "estab/EstabSubEquipment.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <string>

class FPImage;

// An item of equipment that unit establishments list: a weapon, a vehicle or a
// radio. It owns its picture and may carry other equipment (a vehicle's armament).
class EstabEquipment : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 47; }
    static constexpr const char* GetStaticClassName() { return "EstabEquipment"; }

    ~EstabEquipment() override;

    // After the name and description: picture reference, note, size, crew,
    // reliability, then the carried equipment (int32 count, then per entry the
    // item's reference and the int32 count).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the picture, takes the item out of every item's carried equipment
    // and every unit establishment's equipment list, then removes it.
    void Delete() override;
    // True for the item's own picture.
    bool References(const CPodPersistent* other) const override;
    // "Weapon", "Vehicle" or "Radio".
    virtual const char* GetKindName() const = 0;

    // The picture, read on first use; null when there is none.
    FPImage* GetImage() const;
    // The picture must belong to this record's database; null clears it.
    void SetImage(FPImage* image);
    const std::string& GetNote() const noexcept { return m_note; }
    void SetNote(const std::string& note);
    EstabEquipmentSize GetSize() const noexcept { return m_size; }
    void SetSize(const EstabEquipmentSize& size);
    std::int32_t GetCrew() const noexcept { return m_crew; }
    void SetCrew(std::int32_t crew);
    CPodFloat GetReliability() const noexcept { return m_reliability; }
    void SetReliability(CPodFloat reliability);

    CPodVectorIterator<EstabSubEquipment> GetSubEquipmentIterator() { return m_subEquipment.GetIterator(); }
    const CPodVector<EstabSubEquipment>& GetSubEquipment() const noexcept { return m_subEquipment; }
    // Sets the count of a carried item: a count of 0 removes its entry, an item
    // not yet carried is appended. Nothing changes (and the record is not
    // marked) for a count of 0 of an item that is not carried.
    void SetSubEquipmentCount(EstabEquipment* equipment, std::int32_t count);

protected:
    EstabEquipment() = default;

private:
    CPodIDPtr<FPImage> m_picture;
    std::string m_note;
    EstabEquipmentSize m_size;
    std::int32_t m_crew = 0;
    CPodFloat m_reliability = CPodFloat(1);
    CPodVector<EstabSubEquipment> m_subEquipment;
};
