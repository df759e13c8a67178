#pragma once

#include "tools/SafeBitmapControl.h"

#include <memory>
#include <string>

class DataExchange;
class EstabForceIcon;
class ScenBaseForce;

// A unit's symbol: its establishment's icon with its designation drawn into
// it. Read-only as made; an editable one opens the designation dialog on a
// double click.
class ForceIconCtrl final : public SafeBitmapControl
{
public:
    explicit ForceIconCtrl(QWidget* parent = nullptr);
    ~ForceIconCtrl() override;

    // The grey square a page shows before a symbol is set (bitmap 4008).
    static QImage Placeholder();
    // Whether a text can be a designation: every character a glyph of the
    // symbol font and the whole narrower than the symbol.
    static bool IsValidDesignation(const std::string& text);
    // The designation a unit's symbol carries: the leading words of its
    // name that fit.
    static std::string DesignationOf(const ScenBaseForce& force);

    void SetIcon(const EstabForceIcon& icon, const std::string& designation);
    // The unit's own symbol when it has a resolvable establishment;
    // otherwise the icon is forgotten and the picture shown stays.
    void SetFromForce(const ScenBaseForce* force);
    const std::string& GetDesignation() const noexcept { return m_designation; }
    const EstabForceIcon* GetIcon() const noexcept { return m_icon.get(); }
    bool IsReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_readOnly = true;
    std::unique_ptr<EstabForceIcon> m_icon;
    std::string m_designation;
};

// Loads the symbol from the establishment's icon and the designation;
// saves the designation.
void DDX_ForceIconFromEstab(DataExchange& exchange, std::int32_t id, const EstabForceIcon* icon,
                            std::string& designation);
// Loads the unit's own symbol; saves nothing.
void DDX_ForceIconFromForce(DataExchange& exchange, std::int32_t id, const ScenBaseForce* force);
