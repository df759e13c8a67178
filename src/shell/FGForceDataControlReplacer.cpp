/*
 * Makes the custom control that belongs to a control id and names it after the id, leaving its
 * content to the caller.
 */
#include "shell/FGForceDataControlReplacer.h"

#include "shell/FGForceActionListControl.h"
#include "shell/FGForceEquipmentListControl.h"
#include "shell/FGForceIconControl.h"
#include "shell/FGForceImageControl.h"

QWidget* FGForceDataControlReplacer::CreateReplacementControl(int id, QWidget* parent)
{
    QWidget* control = nullptr;
    if (id == 6547)
        control = new FGForceIconControl(parent);
    else if (id == 6548)
        control = new FGForceEquipmentListControl(parent);
    else if ((id >= 6555 && id <= 6558) || id == 6570 || (id >= 6572 && id <= 6575) || id == 6578)
        control = new FGForceImageControl(parent);
    else if (id == 6583)
        control = new FGForceActionListControl(parent);
    // Null here means that no branch took the id: 6571, for example, falls between the picture ids
    // 6570 and 6572.
    if (control != nullptr)
        control->setObjectName(QStringLiteral("control%1").arg(id));
    return control;
}
