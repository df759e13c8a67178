/*
 * Passes its text to the information alert; null becomes empty text.
 */
#include "foundation/FPInfo.h"

#include "foundation/FPAlertImp.h"

FPInfo::FPInfo(const char* text) { GetAlertImp(FPAlertKind::Info).Show(text != nullptr ? text : ""); }

FPInfo::~FPInfo() = default;
