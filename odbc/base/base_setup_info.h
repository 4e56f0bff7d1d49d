// One data-source key as a driver describes it. A driver's table of these
// records drives the setup of its data sources, the lookup of keys in connect
// strings and the dialogue of SQLBrowseConnect.
#pragma once
#include <cstdint>

enum SetupKind : int32_t {
  kSetupEdit = 0,
  kSetupRadio = 1,
  kSetupCheck = 2,
  kSetupCombo = 3,
  kSetupListCombo = 4,  // the choices are the kind's text, divided by commas
  kSetupNoControl = 5,  // a value kept but not shown
};

struct SetupInfo {
  const char* longKey;     // the profile key and the long connect-string key
  uint16_t controlId;      // the setup dialog's control; also names the key
  int32_t kind;            // SetupKind
  const char* kindText;    // radio: the value it stands for; list: the choices
  const char* defaultValue;
  uint16_t textLimit;      // edit boxes
  const char* shortKey;
  uint16_t browseLevel;    // 0: never asked by SQLBrowseConnect
  int32_t optional;
};
