// The table's rows: one factory per formatter kind and the names it serves.
#include "tag_table.h"

#include "client_formatters.h"
#include "conditional_section.h"
#include "cookie_formatter.h"
#include "document_formatters.h"
#include "echo_formatters.h"
#include "field_formatter.h"
#include "include_formatter.h"
#include "inline_action.h"
#include "layout_formatter.h"
#include "link_formatters.h"
#include "number_formatter.h"
#include "portal_formatters.h"
#include "request_state_formatters.h"
#include "setup_list_formatters.h"
#include "value_list_formatters.h"

namespace tabulo::web {
namespace {

// Serves the formatters that need no constructor argument. Create is const and the factory holds
// no state, so one factory can serve several names and still give a new formatter for each tag.
template <class Formatter>
struct MakeFormatter : Creator {
  std::unique_ptr<HTMLformatter> Create() const override { return std::make_unique<Formatter>(); }
};

using MakeNumberFormatter = MakeFormatter<NumberFormatter>;
using MakeFieldFormatter = MakeFormatter<FieldFormatter>;
using MakeIfElseFormatter = MakeFormatter<IfElseFormatter>;
using MakeContentTypeFormatter = MakeFormatter<ContentTypeFormatter>;
using MakeHeaderFormatter = MakeFormatter<HeaderFormatter>;
using MakeCookieMonster = MakeFormatter<CookieMonster>;
using MakeLogicalOpFormatter = MakeFormatter<LogicalOpFormatter>;
using MakeTokenFormatter = MakeFormatter<TokenFormatter>;
using MakeLogFormatter = MakeFormatter<LogFormatter>;
using MakeClientFormatter = MakeFormatter<ClientFormatter>;
using MakeDateTimeFormatter = MakeFormatter<DateTimeFormatter>;
using MakeAnchorFormatter = MakeFormatter<AnchorFormatter>;
using MakeImageFormatter = MakeFormatter<ImageFormatter>;
using MakeLayoutFormatter = MakeFormatter<LayoutFormatter>;
using MakeInlineFormatter = MakeFormatter<InlineFormatter>;
using MakeValueListFormatter = MakeFormatter<ValueListFormatter>;
using MakeOptionFormatter = MakeFormatter<OptionFormatter>;
using MakePortalFormatter = MakeFormatter<PortalFormatter>;
using MakeRepeatFormatter = MakeFormatter<RepeatFormatter>;

// The kind is part of the type because MakeFormatter can only call a default constructor. Each
// kind thus has a factory type of its own that still fits the argument-free Create.
template <IncludeFormatter::Kind kKind>
struct MakeIncludeOf : Creator {
  std::unique_ptr<HTMLformatter> Create() const override { return std::make_unique<IncludeFormatter>(kKind); }
};
template <EchoSection::Kind kKind>
struct MakeEchoSection : Creator {
  std::unique_ptr<HTMLformatter> Create() const override { return std::make_unique<EchoSection>(kKind); }
};
// SetupNameSection has no default constructor, so its kind must be fixed here; the section's two
// tags differ in nothing else at this level.
template <SetupNameSection::Kind kKind>
struct MakeSetupNameSection : Creator {
  std::unique_ptr<HTMLformatter> Create() const override { return std::make_unique<SetupNameSection>(kKind); }
};
using MakeIncludeFormatter = MakeIncludeOf<IncludeFormatter::Kind::kFile>;
using MakeIncludeFieldFormatter = MakeIncludeOf<IncludeFormatter::Kind::kField>;

// The factory another library installs, with its tag name.
struct HostedCreator {
  // Shared with each table that enters it, so the factory outlives a destroyed table and can be
  // entered in the next one.
  std::shared_ptr<Creator> creator;
  std::string name;
};
// Kept apart from the table, so that TagTable::Destroy does not lose the installed factory. As a
// local static it is built on the first call, whatever the order in which other static objects are
// set up.
HostedCreator& Hosted() {
  static HostedCreator hosted;
  return hosted;
}

// The one owner of the table, empty until Instance fills it and again after Destroy.
std::unique_ptr<TagTable>& TheTable() {
  static std::unique_ptr<TagTable> table;
  return table;
}

}  // namespace

TagTable& TagTable::Instance() {
  std::unique_ptr<TagTable>& table = TheTable();
  // Uses "new" because the constructor is private and std::make_unique could not call it.
  if (!table) table.reset(new TagTable());
  return *table;
}

// Ends the life of any reference obtained from Instance, so callers must fetch the table again
// afterwards. Without a table it does nothing.
void TagTable::Destroy() { TheTable().reset(); }

// Each Enter call adds one factory with the names it serves. The factory is not told which name
// was looked up, so a formatter with several names is built the same way for all of them. A name
// entered twice would belong to the later call.
TagTable::TagTable() {
  Enter(std::make_unique<MakeNumberFormatter>(),
        {"qvp-rangestart", "qvp-rangeend", "qvp-rangesize", "qvp-currentrecordnumber", "qvp-currentskip",
         "qvp-currentfoundcount", "qvp-currentrecordcount", "qvp-currentrecid", "qvp-currentmax", "qvp-currenterror",
         "qvp-currentmodid"});
  Enter(std::make_unique<MakeFieldFormatter>(), {"qvp-field"});
  Enter(std::make_unique<MakeIfElseFormatter>(), {"qvp-if"});
  Enter(std::make_unique<MakeContentTypeFormatter>(), {"qvp-contentmimetype"});
  Enter(std::make_unique<MakeHeaderFormatter>(), {"qvp-header"});
  Enter(std::make_unique<MakeIncludeFormatter>(), {"qvp-include"});
  Enter(std::make_unique<MakeIncludeFieldFormatter>(), {"qvp-includefield"});
  Enter(std::make_unique<MakeLogFormatter>(), {"qvp-log"});
  Enter(std::make_unique<MakeLogicalOpFormatter>(),
        {"qvp-currentlop", "qvp-currentdatabase", "qvp-currentlayout", "qvp-adjuncformlayout", "qvp-adjunctablelayout",
         "qvp-adjuncsearchlayout", "qvp-currentformat", "qvp-currentaction", "qvp-currentstyle", "qvp-currentstyleid",
         "qvp-currenterrorfield"});
  Enter(std::make_unique<MakeTokenFormatter>(), {"qvp-currenttoken"});
  // Find and sort share one section class but need two factories, since the kind is fixed in the
  // factory's type.
  Enter(std::make_unique<MakeEchoSection<EchoSection::Kind::kFind>>(), {"qvp-currentfind"});
  Enter(std::make_unique<MakeEchoSection<EchoSection::Kind::kSort>>(), {"qvp-currentsort"});
  Enter(std::make_unique<MakeSetupNameSection<SetupNameSection::Kind::kValueLists>>(), {"qvp-valuenames"});
  Enter(std::make_unique<MakeSetupNameSection<SetupNameSection::Kind::kSortFields>>(), {"qvp-adjuncsortfields"});
  Enter(std::make_unique<MakeCookieMonster>(), {"qvp-cookie", "qvp-setcookie"});
  Enter(std::make_unique<MakeClientFormatter>(),
        {"qvp-clientip", "qvp-clientaddress", "qvp-clienttype", "qvp-clientusername", "qvp-clientpassword"});
  Enter(std::make_unique<MakeDateTimeFormatter>(), {"qvp-currentdate", "qvp-currentday", "qvp-currenttime"});
  Enter(std::make_unique<MakeAnchorFormatter>(),
        {"qvp-linkfirst", "qvp-linkprevious", "qvp-linknext", "qvp-linklast", "qvp-linkrecid", "qvp-link"});
  Enter(std::make_unique<MakeImageFormatter>(), {"qvp-image"});
  Enter(std::make_unique<MakeLayoutFormatter>(), {"qvp-layoutfields"});
  Enter(std::make_unique<MakeInlineFormatter>(), {"qvp-inlineaction"});
  Enter(std::make_unique<MakeValueListFormatter>(), {"qvp-valuelist"});
  Enter(std::make_unique<MakeOptionFormatter>(), {"qvp-option"});
  Enter(std::make_unique<MakePortalFormatter>(), {"qvp-portal"});
  Enter(std::make_unique<MakeRepeatFormatter>(), {"qvp-repeating"});
  // Entered last, so a hosted tag that bears a built-in name takes that name over. A missing
  // factory or an empty name adds nothing. The name may be passed as a bare pointer because Enter
  // copies it into the map's key.
  if (Hosted().creator && !Hosted().name.empty()) Enter(Hosted().creator, {Hosted().name.c_str()});
}

// Replaces the factory installed before, as there is room for just one; a null creator removes it.
// The current table is dropped, so references to it must not be kept across this call.
void TagTable::InstallHostedCreator(std::shared_ptr<Creator> creator, const std::string& name) {
  Hosted() = HostedCreator{std::move(creator), name};
  Destroy();  // the next use builds a table with it
}

// The factory is appended first, so that its index is the size less one: the first call puts its
// names at index 0, the next puts "qvp-field" at 1. Factories are only ever appended, which keeps
// the stored indexes valid as the vector grows.
void TagTable::Enter(std::shared_ptr<Creator> creator, std::initializer_list<const char*> names) {
  creators_.push_back(std::move(creator));
  for (const char* name : names) names_[name] = creators_.size() - 1;
}

// Compares the name's full length and its case. The names entered above are in lower case, which
// suits the lower-cased text that ReadTagText gives by default. The caller owns the new formatter;
// null means that the table does not know the name.
std::unique_ptr<HTMLformatter> TagTable::Create(const CharBuffer& name) const {
  const auto found = names_.find(std::string(name.CStr(), size_t(name.Length())));
  if (found == names_.end() || found->second >= creators_.size()) return nullptr;
  return creators_[found->second]->Create();
}

}  // namespace tabulo::web
