/*
 * Builds animation sequences from a kind, setting or direction, turning each into a picture path
 * and frame geometry. Explosions take theirs from a fixed table, units from ForceIconSettings, and
 * gunfire uses one fixed geometry with a file per direction. Each create call returns a new object
 * that the factory keeps no pointer to, and input out of range still yields an object rather than
 * null.
 */
#include "anim/Win32GameAnimSequenceFactory.h"

#include "anim/ForceIconSettings.h"
#include "anim/Win32GameAnimAlphaSequence.h"
#include "anim/Win32GameAnimSequence.h"
#include "foundation/FPContentFolders.h"

#include <array>

namespace
{
using Set = Win32GameAnimSequenceFactory::ExplosionSet;

constexpr QSize kExplLargeFrame(32, 32);
constexpr QSize kExplSmallFrame(24, 24);
constexpr QPoint kExplLargeStep(0, 32);
constexpr QPoint kExplSmallStep(0, 12);
// Half of each frame's side, 16 of 32 and 12 of 24, which is the frame's middle.
constexpr QPoint kExplLargeHotspot(16, 16);
constexpr QPoint kExplSmallHotspot(12, 12);

// The row is the kind and the column the size, so the order of the rows is part of the meaning:
// GetExplosionSet(4, 1) gives the Pattern5 Size2 entry with 24 x 24 frames. The last row holds the
// same set twice, so size makes no difference there.
const std::array<std::array<Set, 2>, Win32GameAnimSequenceFactory::kExplosionKinds> kExplSets{{
    {{{"Graphics/Expl/Large/Size1/Lrg1", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Large/Size2/Lrg2", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Medium/Size1/Med1", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Medium/Size2/Med2", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Small/Size1/Sml1", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Small/Size2/Sml2", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Pattern3/Size1/Pt31", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Pattern3/Size2/Pt32", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Pattern5/Size1/Pt51", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Pattern5/Size2/Pt52", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Pattern7/Size1/Pt71", kExplLargeFrame, kExplLargeStep, kExplLargeHotspot},
      {"Graphics/Expl/Pattern7/Size2/Pt72", kExplSmallFrame, kExplSmallStep, kExplSmallHotspot}}},
    {{{"Graphics/Expl/Bridge/Bdg", QSize(50, 50), QPoint(0, 50), QPoint(25, 25)},
      {"Graphics/Expl/Bridge/Bdg", QSize(50, 50), QPoint(0, 50), QPoint(25, 25)}}},
}};

// Made with the program; registers itself as the program's factory.
Win32GameAnimSequenceFactory g_win32SequenceFactory;
} // namespace

const Set& Win32GameAnimSequenceFactory::GetExplosionSet(int kind, int size)
{
    // Both indexes are checked before the table is read; kind 7, one past the last row, gives the
    // Small Size1 entry.
    if (kind < 0 || kind >= kExplosionKinds || size < 0 || size >= kExplosionSizes)
        return kExplSets[2][0];
    return kExplSets[static_cast<std::size_t>(kind)][static_cast<std::size_t>(size)];
}

std::string Win32GameAnimSequenceFactory::ContentPath(const std::string& name)
{
    return (FPContentFolders::GetContentRoot() / name).string();
}

GameAnimSequence* Win32GameAnimSequenceFactory::CreateExplosionSequence(int kind, int size)
{
    const Set& set = GetExplosionSet(kind, size);
    return new Win32GameAnimAlphaSequence(ContentPath(set.base), set.frame, set.step, set.hotspot);
}

GameAnimSequence* Win32GameAnimSequenceFactory::CreateForceSequence(int setting, int direction)
{
    const char* name = ForceIconSettings::GetDirectionFileName(direction);
    // Checked before the settings are asked for this entry and before the name is appended to a
    // string, which must not be done with null. The step of 0 in the sequence returned makes its
    // GetFrameCount give 0, so its Draw does nothing.
    if (setting < 0 || setting >= ForceIconSettings::kEntryCount || name == nullptr)
        return new Win32GameAnimSequence({}, QSize(), QPoint(), QPoint());
    const ForceIconSettings& settings = ForceIconSettings::GetInstance();
    const QSize size = settings.GetSize(setting);
    // The step equals the frame height, so frames adjoin without gaps, and the zero hotspot puts
    // the frame's top-left corner at the point drawn.
    return new Win32GameAnimSequence(ContentPath(std::string(settings.GetFolder(setting)) + "/" + name), size,
                                     QPoint(0, size.height()), QPoint(0, 0));
}

GameAnimSequence* Win32GameAnimSequenceFactory::CreateGunFireSequence(int direction)
{
    const char* name = ForceIconSettings::GetDirectionFileName(direction);
    // The null test must come before the concatenation, since adding a null character pointer to a
    // std::string is undefined.
    return new Win32GameAnimSequence(name == nullptr ? std::string() : ContentPath(std::string("Graphics/Forces/GunFire/") + name),
                                     QSize(32, 32), QPoint(0, 32), QPoint(0, 0));
}
