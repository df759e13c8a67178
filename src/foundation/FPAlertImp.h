#pragma once

// What shows a message to the player, or asks a question. An implementation
// does one of the two and leaves the other empty.
class FPAlertImp {
 public:
  virtual ~FPAlertImp();
  virtual void Ask(const char* text, int* answer);
  virtual void Show(const char* text);
};

// The four kinds of message, each with an implementation of its own.
enum class FPAlertKind { Alert, AskSave, Info, Warning };

// Installs the implementation of one kind (not owned; it must outlive its use).
// Null puts back the headless one, which records and logs the message.
void SetAlertImp(FPAlertKind kind, FPAlertImp* imp);
FPAlertImp& GetAlertImp(FPAlertKind kind);
