/*
 * Supplies the parts of drawing that do not depend on the kind of context, built on the virtual
 * DrawLine, DrawCircle and draw offset calls. The kept drawings fall back to drawing directly, so
 * a context that can keep pictures overrides DrawKeptPicture and gets DrawKeptRings through it.
 * GameAnimSetDrawOffset saves the offset, shifts it, and puts it back when its scope ends.
 */
#include "anim/GameAnimRefreshContext.h"

#include "foundation/FPMapViewOptions.h"
#include "foundation/FPRect.h"

GameAnimRefreshContext::~GameAnimRefreshContext() = default;

int GameAnimRefreshContext::GetZoomLevel() const
{
    return m_options != nullptr ? m_options->GetZoomLevel() : 0;
}

void GameAnimRefreshContext::DrawKeptPicture(std::unique_ptr<GameAnimKeptPicture>& /*kept*/,
                                             const std::vector<int32_t>& /*signature*/,
                                             const std::function<void(GameAnimRefreshContext&)>& draw)
{
    draw(*this);
}

void GameAnimRefreshContext::DrawKeptRings(std::unique_ptr<GameAnimKeptPicture>& kept,
                                           const std::vector<int32_t>& rings, int width, bool pictureOtherwise)
{
    if (!pictureOtherwise) {
        // Drawn directly, the rings need no picture, so an earlier one is released.
        kept.reset();
        DrawRings(*this, rings, width);
        return;
    }
    std::vector<int32_t> signature = rings;
    // The width is not among the ring values, yet a change of it must also make a new picture.
    signature.push_back(width);
    DrawKeptPicture(kept, signature, [&rings, width](GameAnimRefreshContext& on) { DrawRings(on, rings, width); });
}

void GameAnimRefreshContext::DrawRings(GameAnimRefreshContext& on, const std::vector<int32_t>& rings, int width)
{
    // An incomplete last group is ignored: ten values give two rings.
    for (std::size_t i = 0; i + 3 < rings.size(); i += 4)
        on.DrawCircle(FPPoint<int32_t>(rings[i], rings[i + 1]), static_cast<uint32_t>(rings[i + 2]),
                      FPColor(static_cast<uint32_t>(rings[i + 3])), width);
}

void GameAnimRefreshContext::DrawRouteLabel(const FPPoint<int32_t>&, const std::string&) {}

int32_t GameAnimRefreshContext::PixelsToMetres(int n) const
{
    // At zoom 3, 5 pixels cover 40 metres. The shift is done unsigned so that a negative n works
    // too: -5 gives -40.
    return static_cast<int32_t>(static_cast<uint32_t>(n) << GetZoomLevel());
}

void GameAnimRefreshContext::DrawSelectionCorners(const FPRect<int32_t>& rectangle)
{
    const int32_t left = rectangle.topLeft.x;
    const int32_t top = rectangle.topLeft.y;
    const int32_t right = rectangle.bottomRight.x;
    const int32_t bottom = rectangle.bottomRight.y;
    // Whole division: a side of 100 gets brackets of 33 and a gap of 34.
    const int32_t a = (right - left) / 3;
    const int32_t b = (bottom - top) / 3;
    const FPColor yellow(0x0000FFFFu);
    DrawLine({left, top}, {left + a, top}, yellow, 0);
    DrawLine({left, top}, {left, top + b}, yellow, 0);
    DrawLine({right, top}, {right - a, top}, yellow, 0);
    DrawLine({right, top}, {right, top + b}, yellow, 0);
    DrawLine({left, bottom}, {left + a, bottom}, yellow, 0);
    DrawLine({left, bottom}, {left, bottom - b}, yellow, 0);
    DrawLine({right, bottom}, {right - a, bottom}, yellow, 0);
    DrawLine({right, bottom}, {right, bottom - b}, yellow, 0);
}

GameAnimSetDrawOffset::GameAnimSetDrawOffset(GameAnimRefreshContext& context, int dx, int dy) : m_context(&context)
{
    m_context->GetDrawOffset(m_savedX, m_savedY);
    m_context->SetDrawOffset(m_savedX + dx, m_savedY + dy);
}

GameAnimSetDrawOffset::~GameAnimSetDrawOffset()
{
    // Restores the saved values rather than subtracting the shift, so nested scopes must end in
    // reverse order.
    m_context->SetDrawOffset(m_savedX, m_savedY);
}
