#include "anim/GameAnimForceToolTip.h"

#include "anim/GameAnimForceData.h"
#include "anim/Win32GameAnimForce.h"
#include "estab/EstabForce.h"

#include <QStringList>

#include <cmath>
#include <string>

namespace
{
QString ToolTipEscaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// The kind of unit: an own unit's establishment by name; a picture as the
// side sees it, by the look of its symbol and its size, never the name of
// an establishment the side has only guessed.
QString ToolTipKind(const GameAnimForceData& data)
{
    const EstabForce* estab = data.GetEstab();
    if (data.IsRealUnit())
        return estab != nullptr ? QString::fromUtf8(estab->GetName()) : QString();
    if (estab == nullptr)
        return QString::fromStdString(data.GetLongName());
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(GetForceIconTypeName(data.GetIcon().GetValue(3))),
                                       QString::fromUtf8(GetForceSizeName(estab->GetSize())));
}

QString ToolTipPercent(const CPodFloat& ratio)
{
    return QString::number(std::lround(ratio.ToDouble() * 100.0));
}

QString ToolTipOwnLines(const GameAnimForceData& data)
{
    if (data.GetStatus() == GameAnimForceData::kDestroyed)
        return QStringLiteral("<br>Destroyed");
    const std::int32_t task = data.GetMissionTaskType();
    const QString taskName = task == GameAnimForceData::kBlankTask ? QStringLiteral("none")
                                                                   : QString::fromUtf8(GetTaskTypeName(task));
    QString lines = QStringLiteral("<br>Task: %1").arg(taskName);
    if (const QString doing = QString::fromUtf8(data.GetActivityText()); !doing.isEmpty())
        lines += QStringLiteral(" (%1)").arg(doing.toHtmlEscaped());
    lines += QStringLiteral("<br>Strength: %1 men (%2%)")
                 .arg(data.GetPersonnel())
                 .arg(ToolTipPercent(data.GetStrength()));
    return lines;
}

QString ToolTipPictureLines(const GameAnimForceData& data)
{
    QString lines = QStringLiteral("<br>Sighting age: %1, reliability: %2")
                        .arg(ToolTipEscaped(data.GetInfoAgeText()), ToolTipEscaped(data.GetInfoQualityText()));
    // A picture of a unit the side has never made out holds no strength.
    if (data.GetPersonnel() > 0)
        lines += QStringLiteral("<br>Strength: about %1 men").arg(data.GetPersonnel());
    return lines;
}
} // namespace

QString GameAnimForceToolTip::GetSizeMarkerText(std::int32_t sizeMarker)
{
    return QString::fromUtf8(GetSizeMarkerName(sizeMarker));
}

QString GameAnimForceToolTip::DescribeUnit(const GameAnimForceData& data)
{
    // The name its label shows; a picture the side has not identified has none.
    std::string name = Win32GameAnimForce::GetNameLabel(data, false);
    if (name.empty() && !data.IsRealUnit())
        name = "Unidentified unit";
    QString text = QStringLiteral("<b>%1</b>").arg(ToolTipEscaped(name));
    if (data.IsRealUnit() && !data.GetLongName().empty() && data.GetLongName() != name)
        text += QStringLiteral("<br>%1").arg(ToolTipEscaped(data.GetLongName()));
    QStringList kind;
    if (const QString type = ToolTipKind(data); !type.isEmpty())
        kind << type.toHtmlEscaped();
    // The echelon by the establishment's size where there is one: an icon
    // may keep the default marker whatever the unit's size.
    const EstabForce* estab = data.GetEstab();
    const std::int32_t sizeMarker =
        estab != nullptr ? GetSizeMarkerOfSize(estab->GetSize()) : data.GetIcon().GetValue(0);
    if (const QString marker = GetSizeMarkerText(sizeMarker); !marker.isEmpty())
        kind << QStringLiteral("(%1)").arg(marker);
    if (!kind.isEmpty())
        text += QStringLiteral("<br>") + kind.join(QLatin1Char(' '));
    text += data.IsRealUnit() ? ToolTipOwnLines(data) : ToolTipPictureLines(data);
    return text;
}

QString GameAnimForceToolTip::Compose(const std::vector<const GameAnimForceData*>& units)
{
    QStringList parts;
    for (const GameAnimForceData* data : units) {
        if (data == nullptr)
            continue;
        if (parts.size() == static_cast<qsizetype>(kMostUnitsListed))
            break;
        parts << DescribeUnit(*data);
    }
    if (parts.isEmpty())
        return QString();
    const auto listed = static_cast<std::size_t>(parts.size());
    std::size_t count = 0;
    for (const GameAnimForceData* data : units)
        count += data != nullptr ? 1 : 0;
    QString text = parts.join(QStringLiteral("<hr>"));
    if (count > 1)
        text = QStringLiteral("<i>%1 units here</i><hr>").arg(count) + text;
    if (count > listed)
        text += QStringLiteral("<hr><i>and %1 more</i>").arg(count - listed);
    // Qt takes text that opens with a tag for rich text; this always does.
    return QStringLiteral("<qt>%1</qt>").arg(text);
}
