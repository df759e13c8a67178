#pragma once

#include "estab/Estab.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <cstdint>

class EstabNation;
class FPImage;

// The top of the order-of-battle tree: the nations of one side, two
// pictures, the basic supply rate per man of every establishment below it,
// and two further figures.
class EstabSide : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 55; }
    static constexpr const char* GetStaticClassName() { return "EstabSide"; }

    static constexpr CPodFloat kDefaultBasicSupplyRate = CPodFloat(2.5);

    EstabSide();

    // After the name and description: nations (int32 count, then a reference
    // each), picture 1, picture 2, basic supply rate, value 1, value 2.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes its pictures and every nation below it (with their services and
    // establishments), then leaves the database.
    void Delete() override;
    // True for its own two pictures.
    bool References(const CPodPersistent* other) const override;

    CPodVectorIterator<CPodIDPtr<EstabNation>> GetNationIterator() { return m_nations.GetIterator(); }
    const CPodVector<CPodIDPtr<EstabNation>>& GetNations() const noexcept { return m_nations; }
    // Appends the nation and makes this its side.
    void AddNation(EstabNation* nation);
    // Takes the first entry for the nation out of the list (if any) and
    // clears the nation's side when it is this one.
    void RemoveNation(EstabNation* nation);

    CPodFloat GetBasicSupplyRate() const noexcept { return m_basicSupplyRate; }
    void SetBasicSupplyRate(CPodFloat rate);
    std::int32_t GetValue1() const noexcept { return m_value1; }
    std::int32_t GetValue2() const noexcept { return m_value2; }
    void SetValues(std::int32_t value1, std::int32_t value2);

    FPImage* GetPicture1() const;
    FPImage* GetPicture2() const;
    void SetPicture1(FPImage* image);
    void SetPicture2(FPImage* image);

private:
    CPodVector<CPodIDPtr<EstabNation>> m_nations;
    CPodIDPtr<FPImage> m_picture1;
    CPodIDPtr<FPImage> m_picture2;
    CPodFloat m_basicSupplyRate = kDefaultBasicSupplyRate;
    std::int32_t m_value1 = 0;
    std::int32_t m_value2 = 0;
};
