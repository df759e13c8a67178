/*
 * Carries 16-bit, percentage and fixed-point values to and from the text of controls, with the
 * exchange's direction deciding whether a value is written out or read back.
 */
#include "tools/ForceDataExchange.h"

#include "frontend/DataExchange.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <string>

CPodFloat AdjustToPercent(std::int32_t percent)
{
    // The ratio may be stored slightly low. If 29 / 100 falls just under 0.29, its 100-fold
    // truncates to 28 and the page would show 28 after the user typed 29; one step up gives about
    // 29.1, which truncates to 29.
    CPodFloat fraction = CPodFloat::FromRatio(percent, 100);
    const CPodFloat step(0.001);
    // A handful of steps always reach it: one step moves the 100-fold by 0.1.
    for (int tries = 0; tries < 64; ++tries) {
        const std::int32_t shown = (fraction * 100).ToInt();
        if (shown == percent)
            break;
        fraction = shown < percent ? fraction + step : fraction - step;
    }
    return fraction;
}

void DDX_ShortText(DataExchange& exchange, std::int32_t id, std::int16_t value)
{
    if (exchange.IsSaving())
        return;
    std::string text = std::to_string(value);
    DDX_Text(exchange, id, text);
}

void DDX_Percent(DataExchange& exchange, std::int32_t id, CPodFloat& fraction)
{
    if (exchange.IsSaving()) {
        std::string text;
        DDX_Text(exchange, id, text);
        // Nothing outside the fixed-point range can be a percentage.
        std::int32_t percent = ReadLeadingInteger(text);
        percent = std::clamp(percent, -5000000, 5000000);
        fraction = AdjustToPercent(percent);
    } else {
        std::string text = std::to_string((fraction * 100).ToInt());
        DDX_Text(exchange, id, text);
    }
}

void DDX_CPodFloatAsReal(DataExchange& exchange, std::int32_t id, CPodFloat& value)
{
    // Starting from the present value means that a save which leaves the number untouched does not
    // store an undefined one.
    double real = value.ToDouble();
    DDX_Text(exchange, id, real);
    if (exchange.IsSaving())
        value = CPodFloat(real);
}
