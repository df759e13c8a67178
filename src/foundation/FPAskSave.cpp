#include "foundation/FPAskSave.h"

#include "foundation/FPAlertImp.h"

FPAskSave::FPAskSave(const char* question, int* answer) {
  int reply = -1;
  GetAlertImp(FPAlertKind::AskSave).Ask(question != nullptr ? question : "", &reply);
  // Only the three answers reach the caller; anything else keeps its value.
  if (answer != nullptr && (reply == kYes || reply == kNo || reply == kCancel)) *answer = reply;
}

FPAskSave::~FPAskSave() = default;
