/*
 * Holds one service's data and moves it to and from the archive, filling in values that older data
 * lacks. Serialize runs one sequence for both loading and saving, so its order of calls is the
 * file format. The service and its forces point at each other: AddForce and RemoveForce update
 * both ends, while SetNation changes only this end. Setters that change something mark the record
 * as modified; calls with an invalid table, class or figure number are ignored.
 */
#include "estab/EstabService.h"

#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabSide.h"
#include "estab/EstabVersions.h"
#include "foundation/FPImage.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>
#include <cstring>

namespace
{
// The class object that GetClass returns for each service. It is constructed during static
// initialisation and receives the base class's ID and the registry.
const CPodClassImp<EstabService, CPodFactoryImp<EstabService>> s_estabServiceClass(Estab::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());

// Times by size class (army group to section), in minutes, that services of
// data from before the tables were stored take.
constexpr std::int32_t kDefaultTimes[EstabService::kTimeTableCount][EstabService::kSizeClassCount] = {
    {1440, 1440, 480, 240, 120, 60, 30, 30, 30},
    {60, 50, 40, 30, 20, 10, 10, 5, 5},
    {1440, 1440, 1440, 720, 360, 240, 120, 60, 40},
    {150, 120, 80, 60, 40, 30, 20, 15, 10},
    {60, 50, 45, 40, 35, 30, 20, 15, 10},
    {180, 120, 90, 60, 45, 30, 20, 15, 10},
};

// Factors and figures of data from before they were stored.
constexpr CPodFloat kOldFactor1 = CPodFloat(0.1);
constexpr CPodFloat kOldAxisFactor2 = CPodFloat(0.5);
constexpr CPodFloat kOldOtherFactor2 = CPodFloat(0.7);
// Listed by figure number, not in stored order: the fourth entry, 500, is the fire shift speed.
constexpr std::array<std::int32_t, EstabService::kFigureCount> kOldFigures = {5, 8, 5, 500, 5, 1};

// The stored order of the time tables: 1, 2, 3, 4, then 6 before 5.
constexpr std::array<std::size_t, EstabService::kTimeTableCount> kStoredTableOrder = {0, 1, 2, 3, 5, 4};
} // namespace

// All six figures start at 0. Figure 4 needs a positive value before the service is saved, because
// Serialize rejects 0 on loading.
EstabService::EstabService() = default;

const CPodClass& EstabService::GetClass() const
{
    return s_estabServiceClass;
}

void EstabService::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    const std::int32_t version = archive.GetVersion();

    // The nation and the forces come first because the fallbacks below need them: the icon is
    // taken from the first force, the old factors from the nation's side.
    archive.SerializeStorable(m_nation);
    archive.SerializeStorable(m_forces);
    archive.SerializeStorable(m_picture1);
    archive.SerializeStorable(m_picture2);
    archive.SerializeStorable(m_ranks);

    if (version >= kEstabVersionServiceIcon) {
        archive.SerializeStorable(m_icon);
    } else if (archive.IsLoading() && !archive.HasFailed() && !m_forces.IsEmpty()) {
        // Older files took the icon from the first establishment's.
        if (const EstabForce* first = m_forces.front().Get()) {
            const EstabForceIcon& icon = first->GetIcon();
            m_icon.SetColour(0, icon.GetColour(0));
            // Colours 1 and 2 change places: the service icon's slot 1 takes the force icon's
            // colour 2, and slot 2 takes its colour 1.
            m_icon.SetColour(1, icon.GetColour(2));
            m_icon.SetColour(2, icon.GetColour(1));
            m_icon.SetColour(3, icon.GetColour(3));
            m_icon.SetSymbolValue(icon.GetValue(1));
        }
    }

    if (version >= kEstabVersionServiceFactors) {
        archive.SerializeFloat(m_factor1);
        archive.SerializeFloat(m_factor2);
        archive.SerializeInt32(m_figures[0]);
        // Figure 2 is stored in a single byte, unlike the other five, so its value has to fit in
        // one.
        archive.SerializeIntAsByte(m_figures[1]);
        archive.SerializeInt32(m_figures[2]);
        archive.SerializeInt32(m_figures[3]);
        // Figure 6 is stored before figure 5. Swapping these two lines would exchange the values
        // of existing files.
        archive.SerializeInt32(m_figures[5]);
        archive.SerializeInt32(m_figures[4]);
        // Fire missions divide distances by the shift speed: a file without
        // one is damaged, and reads with the old default.
        if (archive.IsLoading() && m_figures[3] <= 0) {
            m_figures[3] = kOldFigures[3];
            archive.SetFailed();
        }
    } else if (archive.IsLoading() && !archive.HasFailed()) {
        // Either link may be missing; the service then counts as not Axis. The name must match
        // "Axis" exactly, including case, so a side called "Central Powers" gets 0.7 rather than
        // 0.5.
        const EstabNation* nation = GetNation();
        const EstabSide* side = nation != nullptr ? nation->GetSide() : nullptr;
        const bool axis = side != nullptr && std::strcmp(side->GetName(), "Axis") == 0;
        m_factor1 = kOldFactor1;
        m_factor2 = axis ? kOldAxisFactor2 : kOldOtherFactor2;
        m_figures = kOldFigures;
    }

    if (version >= kEstabVersionServiceTimeTables) {
        // Stores 6 tables of 9 times, 54 durations in all, with the sixth table ahead of the
        // fifth.
        for (std::size_t table : kStoredTableOrder)
            for (FPDuration& time : m_times[table])
                archive.SerializeStorable(time);
    } else if (archive.IsLoading()) {
        // Needs nothing from the file, so it also runs after a failed read. Table 6, class 5, for
        // example, becomes 30 minutes.
        for (std::size_t table = 0; table < kTimeTableCount; ++table)
            for (std::size_t sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
                m_times[table][sizeClass] = FPDuration(kDefaultTimes[table][sizeClass]);
    }
}

void EstabService::Delete()
{
    // Done first, while the link to the nation is still set.
    if (EstabNation* nation = GetNation())
        nation->RemoveService(this);
    m_picture1.DeleteObject();
    m_picture1.SetNull();
    m_picture2.DeleteObject();
    m_picture2.SetNull();
    // The entry leaves the list before its establishment is deleted, so an
    // entry that cannot be read or that names another service still goes.
    while (!m_forces.IsEmpty()) {
        // A copy, because erasing the front entry destroys the original. The loop looks at the
        // front again on each pass and holds no iterator, so a force's Delete may change the list.
        CPodIDPtr<EstabForce> entry = m_forces.front();
        m_forces.erase(m_forces.begin());
        MarkModified();
        if (EstabForce* force = entry.Get())
            force->Delete();
    }
    m_ranks.clear();
    // Comes last, as it takes the record itself out of the database.
    Estab::Delete();
}

bool EstabService::References(const CPodPersistent* other) const
{
    // The cast gives null for anything that is not an image, and the question then goes to the
    // base class. The nation and the forces are not checked here.
    const FPImage* image = dynamic_cast<const FPImage*>(other);
    if (image != nullptr && (m_picture1 == image || m_picture2 == image))
        return true;
    return Estab::References(other);
}

EstabNation* EstabService::GetNation() const
{
    return m_nation.Get();
}

void EstabService::SetNation(EstabNation* nation)
{
    m_nation.SetObject(nation);
    MarkModified();
}

// The comparison keeps a nation from clearing a link that already names another one.
void EstabService::ClearNationIf(const EstabNation* nation)
{
    if (nation == nullptr || !(m_nation == nation))
        return;
    m_nation.SetNull();
    MarkModified();
}

void EstabService::AddForce(EstabForce* force)
{
    if (force == nullptr)
        return;
    // Duplicates are not checked: a force added twice has two entries, and RemoveForce takes out
    // one per call.
    m_forces.push_back(CPodIDPtr<EstabForce>(force));
    force->SetService(this);
    MarkModified();
}

void EstabService::RemoveForce(EstabForce* force)
{
    if (force == nullptr)
        return;
    auto found = std::find_if(m_forces.begin(), m_forces.end(),
                              [force](const CPodIDPtr<EstabForce>& entry) { return entry == force; });
    if (found != m_forces.end())
        m_forces.erase(found);
    // Runs even when no entry was found. To move a force, remove it from the old service first and
    // then add it to the new one; the other way round, this line would clear the new link.
    force->SetService(nullptr);
    MarkModified();
}

const char* EstabService::GetRankName(std::int32_t index) const noexcept
{
    // Must come before the clamp, whose upper bound would otherwise be -1, below its lower bound.
    // With six ranks, index 9 gives the sixth and -1 the first.
    if (m_ranks.IsEmpty())
        return "";
    const std::int32_t last = m_ranks.GetSize() - 1;
    return m_ranks[static_cast<std::size_t>(std::clamp(index, 0, last))].GetName().c_str();
}

// The order of the calls sets the rank indices, so ranks are added lowest first.
void EstabService::AddRank(const EstabRank& rank)
{
    m_ranks.push_back(rank);
    MarkModified();
}

void EstabService::SetIcon(const EstabServiceIcon& icon)
{
    m_icon = icon;
    MarkModified();
}

void EstabService::SetFactors(CPodFloat factor1, CPodFloat factor2)
{
    m_factor1 = factor1;
    m_factor2 = factor2;
    MarkModified();
}

void EstabService::SetFigure(std::int32_t number, std::int32_t value)
{
    if (number < 1 || number > kFigureCount)
        return;
    // Numbers count from 1, so figure 4 goes to element 3.
    m_figures[static_cast<std::size_t>(number - 1)] = value;
    MarkModified();
}

FPDuration EstabService::GetTime(std::int32_t table, std::int32_t sizeClass) const noexcept
{
    if (table < 1 || table > kTimeTableCount || sizeClass < 0 || sizeClass >= kSizeClassCount)
        return FPDuration();
    // Tables count from 1 but size classes from 0: table 6, class 0 is element [5][0].
    return m_times[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(sizeClass)];
}

FPDuration EstabService::GetStandardTime(std::int32_t table, std::int32_t sizeClass) noexcept
{
    if (table < 1 || table > kTimeTableCount || sizeClass < 0 || sizeClass >= kSizeClassCount)
        return FPDuration();
    // Reads the constants, whatever times a particular service holds.
    return FPDuration(kDefaultTimes[table - 1][sizeClass]);
}

void EstabService::SetTime(std::int32_t table, std::int32_t sizeClass, FPDuration duration)
{
    if (table < 1 || table > kTimeTableCount || sizeClass < 0 || sizeClass >= kSizeClassCount)
        return;
    m_times[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(sizeClass)] = duration;
    MarkModified();
}

FPImage* EstabService::GetPicture1() const
{
    return m_picture1.Get();
}

FPImage* EstabService::GetPicture2() const
{
    return m_picture2.Get();
}

// Delete also deletes the linked pictures, so an image set here should not be shared with a record
// that outlives this service.
void EstabService::SetPicture1(FPImage* image)
{
    m_picture1.SetObject(image);
    MarkModified();
}

void EstabService::SetPicture2(FPImage* image)
{
    m_picture2.SetObject(image);
    MarkModified();
}
