// A calculation field's formula compiled and kept (field_formula_store.h).
#include "field_formula_store.h"

#include <cstring>

#include "fields/field_area.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "related_formula_document.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"

namespace tabulo::core {

// Keeps the compiler's storedText, not the text passed in, under [3][5][field
// key][kFormulaTextOption] in the local slot. A formula that does not compile stores nothing and
// still answers kEngineNoErr, so callers must look at outcome->compiled too. The text travels in a
// temporary handle released whether or not the store succeeded; kErrMemFull comes back with the
// outcome already filled.
int16_t CompileAndKeepFieldFormula(DocRecord* document, const uint8_t* fieldKey, const std::string& formula,
                                   const TFileFormatRec& format, CalcCompileOutcome* outcome) {
  FieldDocument fields = FieldDocumentOf(document);
  RelatedFormulaDocument formulas(document, &fields, format);
  *outcome = CompileFormulaText(formulas, formula, fieldKey);
  if (!outcome->compiled) return kEngineNoErr;
  StoreKey textPath;
  KeyJoin4(textPath, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(kFormulaTextOption));
  const std::string& stored = outcome->storedText;
  XHandle text = _XNewHandle(int32_t(stored.size()));
  if (text == nullptr) return kErrMemFull;
  if (!stored.empty()) std::memcpy(*text, stored.data(), stored.size());
  const int16_t error = StoreBigPut(document->localSlot, textPath, text, int32_t(stored.size()));
  XDisposeHandle(text);
  return error;
}

}  // namespace tabulo::core
