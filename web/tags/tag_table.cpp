// The table's rows: one factory per formatter kind and the names it serves.
#include "tag_table.h"

#include "conditional_section.h"
#include "document_formatters.h"
#include "field_formatter.h"
#include "number_formatter.h"

namespace tabulo::web {
namespace {

template <class Formatter>
struct MakeFormatter : Creator {
  std::unique_ptr<HTMLformatter> Create() const override { return std::make_unique<Formatter>(); }
};

using MakeNumberFormatter = MakeFormatter<NumberFormatter>;
using MakeFieldFormatter = MakeFormatter<FieldFormatter>;
using MakeIfElseFormatter = MakeFormatter<IfElseFormatter>;
using MakeContentTypeFormatter = MakeFormatter<ContentTypeFormatter>;
using MakeHeaderFormatter = MakeFormatter<HeaderFormatter>;

std::unique_ptr<TagTable>& TheTable() {
  static std::unique_ptr<TagTable> table;
  return table;
}

}  // namespace

TagTable& TagTable::Instance() {
  std::unique_ptr<TagTable>& table = TheTable();
  if (!table) table.reset(new TagTable());
  return *table;
}

void TagTable::Destroy() { TheTable().reset(); }

TagTable::TagTable() {
  Enter(std::make_unique<MakeNumberFormatter>(),
        {"qvp-rangestart", "qvp-rangeend", "qvp-rangesize", "qvp-currentrecordnumber", "qvp-currentskip",
         "qvp-currentfoundcount", "qvp-currentrecordcount", "qvp-currentrecid", "qvp-currentmax", "qvp-currenterror",
         "qvp-currentmodid"});
  Enter(std::make_unique<MakeFieldFormatter>(), {"qvp-field"});
  Enter(std::make_unique<MakeIfElseFormatter>(), {"qvp-if"});
  Enter(std::make_unique<MakeContentTypeFormatter>(), {"qvp-contentmimetype"});
  Enter(std::make_unique<MakeHeaderFormatter>(), {"qvp-header"});
}

void TagTable::Enter(std::unique_ptr<Creator> creator, std::initializer_list<const char*> names) {
  creators_.push_back(std::move(creator));
  for (const char* name : names) names_[name] = creators_.size() - 1;
}

std::unique_ptr<HTMLformatter> TagTable::Create(const CharBuffer& name) const {
  const auto found = names_.find(std::string(name.CStr(), size_t(name.Length())));
  if (found == names_.end() || found->second >= creators_.size()) return nullptr;
  return creators_[found->second]->Create();
}

}  // namespace tabulo::web
