#pragma once

// What keeps its own copy of the force-icon choices of the map views and tells
// its observers of a change: the current scenario document. The options reach
// it through the provider the application installs, so this layer needs no
// knowledge of documents.
class FPForceIconSettingsReceiver {
 public:
  virtual ~FPForceIconSettingsReceiver();
  virtual void SetUnitInfoMode(int mode) = 0;
  virtual void SetMilitarySymbols(bool on) = 0;
  virtual void SetAutoscaleIcons(bool on) = 0;
  virtual void SetExtendedIconInfo(bool on) = 0;
  virtual void SetFootprintStyle(int style) = 0;
  virtual void SetIconStyle(int style) = 0;

  using Provider = FPForceIconSettingsReceiver* (*)();
  // The function that gives the current document (null when none is open).
  static void SetProvider(Provider provider);
  static FPForceIconSettingsReceiver* GetCurrent();
};
