#pragma once

#include "estab/Estab.h"
#include "estab/EstabRank.h"
#include "estab/EstabServiceIcon.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <array>
#include <cstdint>
#include <string>

class EstabForce;
class EstabNation;
class FPImage;

// One armed service of a nation: its unit establishments, rank names, the
// icon its units share, two pictures, and the factors, figures and tables of
// times by force size class that the simulation's planning and timing read.
class EstabService : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 54; }
    static constexpr const char* GetStaticClassName() { return "EstabService"; }

    static constexpr std::int32_t kTimeTableCount = 6;
    static constexpr std::int32_t kSizeClassCount = 9;
    static constexpr std::int32_t kFigureCount = 6;

    using TimeTable = std::array<FPDuration, kSizeClassCount>;

    EstabService();

    // Stored form of the archive's data version; data from before a field was
    // stored gets the value that version implied (see the .cpp).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves the nation, deletes its pictures and every establishment of its
    // force list, then leaves the database.
    void Delete() override;
    // True for its own two pictures.
    bool References(const CPodPersistent* other) const override;

    // Read on first use; null when there is none.
    EstabNation* GetNation() const;
    void SetNation(EstabNation* nation);
    // Clears the nation reference when it names the given nation.
    void ClearNationIf(const EstabNation* nation);

    CPodVectorIterator<CPodIDPtr<EstabForce>> GetForceIterator() { return m_forces.GetIterator(); }
    const CPodVector<CPodIDPtr<EstabForce>>& GetForces() const noexcept { return m_forces; }
    // Appends the establishment and makes this its service.
    void AddForce(EstabForce* force);
    // Takes the first entry for the establishment out of the list (if any)
    // and clears the establishment's service.
    void RemoveForce(EstabForce* force);

    std::int32_t GetRankCount() const noexcept { return m_ranks.GetSize(); }
    // An index past the last rank gives the last rank's name, one below 0 the
    // first's; a service without ranks answers "".
    const char* GetRankName(std::int32_t index) const noexcept;
    void AddRank(const EstabRank& rank);

    const EstabServiceIcon& GetIcon() const noexcept { return m_icon; }
    void SetIcon(const EstabServiceIcon& icon);

    CPodFloat GetFactor1() const noexcept { return m_factor1; }
    CPodFloat GetFactor2() const noexcept { return m_factor2; }
    void SetFactors(CPodFloat factor1, CPodFloat factor2);
    std::int32_t GetFigure1() const noexcept { return m_figures[0]; }
    std::int32_t GetFigure2() const noexcept { return m_figures[1]; }
    std::int32_t GetFigure3() const noexcept { return m_figures[2]; }
    std::int32_t GetFigure4() const noexcept { return m_figures[3]; }
    std::int32_t GetFigure5() const noexcept { return m_figures[4]; }
    std::int32_t GetFigure6() const noexcept { return m_figures[5]; }
    // The figures a fire mission's timing reads: the longest time to shift
    // fire to a new target (minutes), the speed of that shift (metres a
    // minute), the cap on a mission's set-up time and its least set-up time
    // (minutes).
    std::int32_t GetSupportBaseTime() const noexcept { return m_figures[2]; }
    std::int32_t GetFireShiftSpeed() const noexcept { return m_figures[3]; }
    std::int32_t GetSetupCap() const noexcept { return m_figures[4]; }
    std::int32_t GetMinSetupTime() const noexcept { return m_figures[5]; }
    // Figure 1..6; another number sets nothing.
    void SetFigure(std::int32_t number, std::int32_t value);

    // Size class 0..8; another class answers 0 minutes.
    FPDuration GetTime1(std::int32_t sizeClass) const noexcept { return GetTime(1, sizeClass); }
    FPDuration GetTime2(std::int32_t sizeClass) const noexcept { return GetTime(2, sizeClass); }
    FPDuration GetTime3(std::int32_t sizeClass) const noexcept { return GetTime(3, sizeClass); }
    FPDuration GetTime4(std::int32_t sizeClass) const noexcept { return GetTime(4, sizeClass); }
    FPDuration GetTime5(std::int32_t sizeClass) const noexcept { return GetTime(5, sizeClass); }
    FPDuration GetTime6(std::int32_t sizeClass) const noexcept { return GetTime(6, sizeClass); }
    // The time a headquarters' staff of the size (0 Army Group .. 8 Section)
    // needs to plan new orders: the sixth table.
    FPDuration GetPlanningTime(std::int32_t size) const noexcept { return GetTime6(size); }
    // Table 1..6, size class 0..8.
    FPDuration GetTime(std::int32_t table, std::int32_t sizeClass) const noexcept;
    // The times services of data from before the tables were stored take;
    // zero outside the tables.
    static FPDuration GetStandardTime(std::int32_t table, std::int32_t sizeClass) noexcept;
    void SetTime(std::int32_t table, std::int32_t sizeClass, FPDuration duration);

    FPImage* GetPicture1() const;
    FPImage* GetPicture2() const;
    // The picture must belong to this record's database; null clears it.
    void SetPicture1(FPImage* image);
    void SetPicture2(FPImage* image);

private:
    CPodIDPtr<EstabNation> m_nation;
    CPodVector<CPodIDPtr<EstabForce>> m_forces;
    CPodIDPtr<FPImage> m_picture1;
    CPodIDPtr<FPImage> m_picture2;
    CPodVector<EstabRank> m_ranks;
    EstabServiceIcon m_icon;
    CPodFloat m_factor1;
    CPodFloat m_factor2;
    std::array<std::int32_t, kFigureCount> m_figures{};
    std::array<TimeTable, kTimeTableCount> m_times{};
};
