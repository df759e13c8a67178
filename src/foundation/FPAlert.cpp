/*
 * Hands the text to the implementation registered for the Alert kind; null becomes an empty
 * string.
 */
#include "foundation/FPAlert.h"

#include "foundation/FPAlertImp.h"

FPAlert::FPAlert(const char* text) { GetAlertImp(FPAlertKind::Alert).Show(text != nullptr ? text : ""); }

FPAlert::~FPAlert() = default;
