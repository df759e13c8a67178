#pragma once

// Pumps the calling thread's window messages, so that windows are painted and
// answer while the caller is busy.
class FPSystem {
 public:
  virtual ~FPSystem();
  virtual void ProcessMessages() = 0;
  // The system's default beep; silent unless a platform sounds it.
  virtual void Beep() {}
};

// Installs the system service (not owned; null puts back the headless one,
// which has no messages to pump).
void SetSystemImp(FPSystem* system);
FPSystem& GetSystemImp();
void FPProcessMessages();
void FPBeep();
