/*
 * Shows the text through the warning alert during construction, with null passed on as empty text.
 */
#include "foundation/FPWarning.h"

#include "foundation/FPAlertImp.h"

FPWarning::FPWarning(const char* text) { GetAlertImp(FPAlertKind::Warning).Show(text != nullptr ? text : ""); }

FPWarning::~FPWarning() = default;
