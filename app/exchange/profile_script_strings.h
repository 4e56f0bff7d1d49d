// The script strings of a connection profile with their field references
// filled in: while a script runs, each string the profile offers (asked
// for from the first until it offers none) has every "<<NAME>>" replaced
// by the value of the field NAME (a relationship part allowed) in the
// target's current record, and is handed back to the profile.
#pragma once
#include <functional>
#include <string>

#include "conn_profile.h"

namespace tabulo::exchange {

// The current record's value of the field a reference names; false when
// the reference names no field.
using FieldReferenceValue = std::function<bool(const std::string& reference, std::string* value)>;

// References longer than this are looked up cut to it.
constexpr size_t kFieldReferenceLimit = 255;
// A profile is asked for at most this many strings (one that never says
// it has no more cannot hold the import).
constexpr unsigned kProfileScriptStringLimit = 1000;

// `text` with each "<<...>>" replaced by the value of the field it names,
// one that names none dropped; a "<<" without its ">>" stays as it is.
std::string ReplaceFieldReferences(const std::string& text, const FieldReferenceValue& value);

// Every script string of the profile with its references replaced; the
// number of strings the profile offered.
unsigned ReplaceProfileScriptStrings(importers::CConnProfile& profile, const FieldReferenceValue& value);

}  // namespace tabulo::exchange
