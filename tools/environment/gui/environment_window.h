// The Environment window (54): temperature, station and sea-level pressure,
// altitude and humidity in the units of its own selectors, the density line and
// the menu of standard atmospheres. Built hidden at start-up (BuildEnvironmentDialog)
// and run modally by EnvironmentDialog (app/services.h); every close recalculates.
#pragma once

constexpr int EnvironmentWindow = 54;

enum EnvironmentGadget {
  EnvContainer = 388,
  EnvLabTemperature = 289, GadTemperature = 20, GadUnitTMP = 290,
  EnvLabPressure = 291, GadStationPressure = 21, GadUnitPRES = 292,
  EnvLabMslp = 855, GadSeaLevelPressure = 22, GadUnitMSLP = 856,
  EnvLabAltitude = 857, GadAltitude = 23, GadUnitALT = 858,
  EnvLabHumidity = 293,  // the field is GadHumidity (24) of app/services.h
  GadEnvStandard = 862, GadEnvDensityLine = 859, GadEnvDensityClick = 870,
  GadEnvReject = 860, GadEnvAccept = 861,
};

constexpr int MenuEnvironment = 863;

// Keyboard shortcuts of window 54.
enum EnvironmentShortcut { EnvReturn = 1, EnvEscape = 2, EnvTab = 15, EnvShiftTab = 16 };

// The two halves of EnvironmentDialog: opening (entry values kept, fields filled,
// the main window disabled) and the loop, which blocks on events, closes the window
// and refreshes the main window with recalculation. Tests queue input in between.
void OpenEnvironmentWindow();
void RunEnvironmentLoop();
// One event of the loop; true when it closes the window (CloseEnvironmentWindow then
// hides it, stores the selections and recalculates).
bool HandleEnvironmentEvent(int kind);
void CloseEnvironmentWindow();

// Writes the five fields and the density line from Cond after bringing station
// pressure, sea-level pressure and altitude together.
void RefreshEnvironmentDialog();
