// calc: the formula compiled with the file's field names, the byte code
// dumped with those names, and the text decompiled from the code. Formulas
// are typed with the default separators: "," between arguments, "." in
// numbers.
#include "tqdb_calc.h"

#include <cstdio>
#include <cstring>

#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "tqdb_fields.h"

#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#endif

namespace tqdb {
namespace {

using namespace tabulo::core;

int Fail(const std::string& message) {
  std::fprintf(stderr, "tqdb: %s\n", message.c_str());
  return 1;
}

TFileFormatRec DefaultFormat() {
  TFileFormatRec format{};
  format.recordLength = kFileFormatRecordLength;
  format.listSeparator = ',';
  format.thousandsSeparator = ',';
  format.decimalSeparator = '.';
  return format;
}

std::string NameOfField(const uint8_t* valueKey, void* document) {
  uint8_t name[256];
  static_cast<CalcFormulaDocument*>(document)->GetFieldDisplayName(valueKey, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The name lists live in the resource library, which Windows loads from
// beside the program; the native build has them built in.
bool UseResourceLibrary() {
#ifdef _WIN32
  XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
  return XLoadResourceLibrary() != nullptr;
#else
  return true;
#endif
}

}  // namespace

int CompileCalc(const std::string& path, const std::string& formula, const std::string& formulaField) {
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  FieldFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  FieldAreaFormulaDocument document(file.document(), DefaultFormat());

  uint8_t fieldKey[256] = {0};
  if (!formulaField.empty()) {
    uint8_t name[256], relationship[256];
    if (formulaField.size() > 255) return Fail("no field " + formulaField);
    name[0] = uint8_t(formulaField.size());
    std::memcpy(name + 1, formulaField.data(), formulaField.size());
    if (!document.ResolveFieldName(name, relationship, fieldKey)) return Fail("no field " + formulaField);
  }
  CalcCompileOutcome outcome = CompileFormulaText(document, formula, formulaField.empty() ? nullptr : fieldKey);
  if (!outcome.compiled) {
    std::printf("error %d at %d-%d: %s\n", outcome.error, outcome.errorStart, outcome.errorEnd,
                formula.substr(size_t(outcome.errorStart), size_t(outcome.errorEnd - outcome.errorStart)).c_str());
    return 1;
  }
  std::string text;
  if (!DecompileFormula(document, outcome.code, &text)) return Fail("the code does not decompile");
  std::printf("code: %s\n", DumpCalcByteCode(outcome.code, NameOfField, &document).c_str());
  std::printf("text: %s\n", text.c_str());
  return 0;
}

}  // namespace tqdb
