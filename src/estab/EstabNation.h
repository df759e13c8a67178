#pragma once

#include "estab/Estab.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <cstdint>
#include <string>

class EstabService;
class EstabSide;
class FPImage;

// A nation of a side: its services, two pictures and a further text.
class EstabNation : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 50; }
    static constexpr const char* GetStaticClassName() { return "EstabNation"; }

    EstabNation();

    // After the name and description: third text, side, services (int32
    // count, then a reference each), picture 1, picture 2.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its side, deletes its pictures and every service (and so every
    // establishment) of its list, then leaves the database.
    void Delete() override;
    // True for its own two pictures.
    bool References(const CPodPersistent* other) const override;

    const char* GetThirdText() const noexcept { return m_thirdText.c_str(); }
    void SetThirdText(const std::string& text);

    // Read on first use; null when there is none.
    EstabSide* GetSide() const;
    void SetSide(EstabSide* side);
    // Clears the side reference when it names the given side.
    void ClearSideIf(const EstabSide* side);

    CPodVectorIterator<CPodIDPtr<EstabService>> GetServiceIterator() { return m_services.GetIterator(); }
    const CPodVector<CPodIDPtr<EstabService>>& GetServices() const noexcept { return m_services; }
    // Appends the service and makes this its nation.
    void AddService(EstabService* service);
    // Takes the first entry for the service out of the list (if any) and
    // clears the service's nation when it is this one.
    void RemoveService(EstabService* service);

    FPImage* GetPicture1() const;
    FPImage* GetPicture2() const;
    void SetPicture1(FPImage* image);
    void SetPicture2(FPImage* image);

private:
    std::string m_thirdText;
    CPodIDPtr<EstabSide> m_side;
    CPodVector<CPodIDPtr<EstabService>> m_services;
    CPodIDPtr<FPImage> m_picture1;
    CPodIDPtr<FPImage> m_picture2;
};
