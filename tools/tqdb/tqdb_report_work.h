// tqdb generate --work FILE: a description of what the report pages leave
// in the assistant work area, one choice a line ('#' starts a comment):
//   name NAME                       the new layout's name
//   report KIND                     the report kind, 11 to 13 (kind 8)
//   field NAME                      a chosen field (body column), in order
//   group NAME                      a group's break field, outermost first
//   sub GROUP|leading|SUMMARY       a sub-total of a group (leading,
//                                   trailing or both)
//   grand leading|trailing|both SUMMARY   a grand total
//   sort asc|desc NAME              a sort entry, in order
//   item SLOT KIND [TEXT]           a header (0-2) or footer (3-5) place
//   picture header|footer embed|ref PATH   the band's picture file (a
//                                   place of kind 6 shows it)
//   script NAME                     the report's script to make
//   define NAME|KIND|FIELD          a summary field the totals page defines
//                                   (KIND 1 total ... 7 fraction), named
//                                   by later lines
#pragma once
#include <array>
#include <string>

#include "fields/field_area.h"
#include "report_work.h"

namespace tqdb {

struct WorkDescription {
  std::string name;
  std::string script;
  int report = 0;
  std::vector<tabulo::assistant::KeyBytes> chosen;  // field value keys
  tabulo::assistant::ReportWork work;
  struct Defined {
    tabulo::assistant::KeyBytes key;  // provisional
    std::string name;
    uint8_t options[34];
  };
  std::vector<Defined> defined;
  std::vector<tabulo::assistant::ReportItem> items =
      std::vector<tabulo::assistant::ReportItem>(tabulo::assistant::kReportItemSlots);
  std::array<tabulo::assistant::ReportPicture, tabulo::assistant::kReportBands> pictures{};
};

// False with the problem on a line it cannot read or a field the file lacks.
bool ReadWorkDescription(const std::string& path, tabulo::core::FieldDocument* fields, WorkDescription* out,
                         std::string* problem);

}  // namespace tqdb
