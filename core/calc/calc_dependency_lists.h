// Which fields depend on which: the calculation dependency lists of one
// document, built from its field definitions, closed over chains of
// dependents, classified, and asked which fields a change must recompute.
//
// Lists are keyed by field key (length byte first). The list of field F
// holds entries numbered in the order they were added (the order of
// recomputation), each a kind and a dependent field. Besides field keys, a
// few one-byte keys hold lists of their own:
//   [0]    fields to compute when a record is created
//   [252]  fields auto-entering a modification value
//   [253]  calculations that use the current date
//   [255]  every calculation and lookup, in the order analysed; after
//          classification kind 1 for a calculation that does not depend
//          on the repetition, 2 for another, 3 for a summary
// After propagation a field's list holds every field that depends on it
// directly or through other fields, so a change finds everything to
// recompute with one list read.
//
// Entry kinds: 0 read by value, 1 given whole to an aggregate (or read by
// a summary), 2 both, or a kind 1 whose dependent depends on the
// repetition, 3 a summary's entry in [255], 4 a relationship in the list
// of its match field (never merged or propagated).
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabulo::core {

// A field as the dependency lists see it.
struct CalcDependencyField {
  std::string key;           // field key, length byte first
  uint8_t storageKind = 1;   // 1 standard, 2 stored calculation, 3 summary, 4 unstored calculation, 5 global
  bool repeats = false;
  uint16_t optionFlags = 0;  // 0x0001 auto-enter value, 0x0008 auto-entered calculation, 0x0400 lookup ...
  uint8_t autoEnterValueKind = 0;  // 2, 3, 5: modification date, time, name
  bool evaluateWhenEmpty = false;  // the evaluation option 0x0020
  std::vector<uint8_t> code;        // a calculation's (or auto-entered calculation's) byte code
  std::string summarised;           // a summary's summarised field key
  std::string secondField;          // a summary's second field, as a value key; empty without one
  std::string lookupRelationship;   // a lookup's relationship key
};

// A relationship: its key and its match field in this document.
struct CalcDependencyRelationship {
  std::string key;
  std::string matchField;  // empty when it has none
};

class CalcDependencyLists {
 public:
  struct Entry {
    uint16_t number;
    uint8_t kind;
    std::string dependent;
  };

  // Rebuilds every list from the fields (in key order) and relationships;
  // false when a circle (or a chain beyond 10,000 rounds) was found.
  bool Rebuild(const std::vector<CalcDependencyField>& fields,
               const std::vector<CalcDependencyRelationship>& relationships);

  // The list of a field (or of one of the one-byte keys).
  const std::vector<Entry>& ListOf(const std::string& key) const;
  bool IsRepetitionIndependent(const std::string& fieldKey) const { return independent_.count(fieldKey) != 0; }
  // The calculations that must become unstored: they read related fields,
  // globals, summaries or use the summary function.
  const std::set<std::string>& MustBeUnstored() const { return mustBeUnstored_; }

  // The fields of this document whose values follow a field of a related
  // file, by relationship key, then by the related field's key (or the
  // one-byte key [255], every field reached through that relationship):
  // each field with its storage kind after the rebuild (unstored when it
  // had to become so). A related field lists the formulas and summaries
  // reading it and the fields that follow those; the fields gathered for
  // the related fields walked earlier (in key order, across relationships)
  // are listed again under every later one, as the file has always kept
  // them. Separate from the lists above: a related change recomputes
  // nothing stored here.
  using RelatedFieldLists = std::map<std::string, std::map<std::string, std::map<std::string, uint8_t>>>;
  const RelatedFieldLists& RelatedFields() const { return relatedFields_; }
  // The key of the list of every field reached through a relationship.
  static std::string EveryRelatedFieldKey() { return std::string{char(2), char(1), char(255)}; }

  // The summary fields and every field that depends on one.
  const std::set<std::string>& SummaryDependents() const { return summaryDependents_; }

  // The fields a change of the given fields makes to recompute, in the
  // order of [255]: each changed field and its dependents, or with
  // includeIndependent every repetition-independent calculation too;
  // unstored calculations and relationships are left out.
  std::vector<std::string> RecalcList(const std::vector<std::string>& changed, bool includeIndependent) const;

  // One-byte keys of the special lists.
  static std::string SpecialKey(uint8_t code) { return std::string{char(1), char(code)}; }

 private:
  void AddEntry(const std::string& field, const std::string& dependent, uint8_t kind);
  void DependenciesOfFormula(const CalcDependencyField& field, bool mark);
  void DependenciesOfEntry(const CalcDependencyField& field);
  void AddFieldRead(const std::string& formulaField, const uint8_t* valueKey, uint8_t kind, bool* needsUnstored);
  bool Propagate(const std::string& key);
  void Classify();
  void PropagateRelatedFields();
  const CalcDependencyField* FieldOf(const std::string& key) const;

  std::map<std::string, std::vector<Entry>> lists_;
  std::map<std::pair<std::string, std::string>, uint16_t> numberOf_;  // (field, dependent) to its entry's number
  std::string lastField_;
  uint16_t lastNumber_ = 0;
  std::set<std::string> propagated_;
  std::set<std::string> independent_;
  std::set<std::string> mustBeUnstored_;
  std::map<std::string, const CalcDependencyField*> fields_;
  std::map<std::string, std::string> matchFields_;  // relationship key to match field
  RelatedFieldLists relatedFields_;
  std::set<std::string> summaryDependents_;
};

// Merging two kinds for the same field and dependent, and the kind along a
// path of two entries.
uint8_t MergeDependencyKinds(uint8_t old, uint8_t added);
uint8_t PathDependencyKind(uint8_t soFar, uint8_t next);

}  // namespace tabulo::core
