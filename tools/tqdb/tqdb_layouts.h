// tqdb's layouts: written from the layout lines of a description file (tqdb
// build), and listed as the program reads them (tqdb layouts).
//
//   layout NAME [list] [hidden] [columns N WIDTH] [down] [facing] [margins T L B R]
//                                    a new layout; "list" shows it in list view,
//                                    "hidden" leaves it out of the layouts menu; it
//                                    prints in N columns WIDTH points wide (across,
//                                    or down first), on facing pages, within fixed
//                                    margins (points from the sheet's edges); "%20"
//                                    in NAME stands for a space
//   part KIND HEIGHT [fill RRGGBB] [flags HEX] [every N] [break FIELD]
//                                    KIND: title-header header leading-summary
//                                    leading-subsummary body trailing-subsummary
//                                    trailing-summary footer title-footer; flags
//                                    as the part record keeps them, a break after
//                                    every N, a sub-summary's break FIELD
//   field NAME T L B R [options]     a field object; options: reps N, across,
//                                    border SIDES (t l b r s as letters), fill RRGGBB,
//                                    pen WIDTH RRGGBB, size N, bold, display N,
//                                    baselines, colour RRGGBB, number FLAGS DECIMALS
//                                    (hexadecimal flags), negative RRGGBB (negative
//                                    numbers in that colour), date KIND, time FLAGS,
//                                    values NAME=ITEM,ITEM
//                                    (the field shows that value list), list NAME (the
//                                    value list of that name already stored), other (its
//                                    menu offers the "other" item), edit (and the
//                                    item editing the value list), noentry (no
//                                    entry into the field in browse mode), picture HEX
//                                    (a container's picture format word, 5 when left out),
//                                    slide MARKS (when printed: u up, l left, r reduces
//                                    its part, a only what lies directly above; the
//                                    part is measured when its flags have 80),
//                                    locked (layout mode selects it, never moves it),
//                                    rotate N (turned clockwise by N tenths of a
//                                    degree, T L B R its turned rectangle),
//                                    tab W,W,... (its stored tab-order words, one a
//                                    repetition: a number, 0 left out, -1 not set)
//   text T L B R [options] | TEXT    a text object (options as for fields, and
//                                    runs START:FACE:SIZE:RRGGBB,... its own style
//                                    runs setting face, size and colour, as the
//                                    styled line takes them)
//   picture T L B R [options] | TAG=PATH ...
//                                    a picture object whose value holds the items
//                                    (as tqdb setitems takes them); picture HEX its
//                                    format word (5 when left out), fill and pattern
//                                    its fill, colour RRGGBB its key colour
//   rect|roundrect|oval|rising|falling T L B R [options]
//                                    shapes and lines; effect N (1 embossed, 2
//                                    engraved, 4 shadow), pattern N (fill pattern),
//                                    penpattern N (the pen's, after its pen option)
//   portal T L B R rows N relation NAME [scroll 1] [delete 1] [alternate RRGGBB] [options]
//                                    a portal over a relationship's records
//                                    (delete 1: its rows' records may be deleted);
//                                    fields inside it take "portal INDEX" (the
//                                    portal's 0-based place) and "relation NAME"
//                                    ("%20" in NAME a space)
//   taborder OBJECT[:REP] ...        the layout's stored tab order: objects by
//                                    their 0-based place among the layout's lines
//   usageindex                       the layout's usage index (which objects show or
//                                    name each field), as layout mode stores it
//   tableview [flags HEX] [rowheight N]
//                                    the layout's table-view variant, made with these
//                                    table settings (flags 0273 and a computed row
//                                    height unless given)
//   objgroup [locked] [rotate N] ... endgroup
//                                    a group of the objects between (groups nest):
//                                    a start and an end marker spanning it, with the
//                                    members' united bounds; locked marks both markers;
//                                    rotate turns the group about its top-left corner as
//                                    layout mode does (each member's rectangle turned
//                                    within the group's and its rotation stepped);
//                                    a button line (tqdb build) gives it a step
//
// Objects belong to the part their top lies in; parts stack in their order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tqdb {

// Relationships by name, with their storage keys.
using RelationKeys = std::map<std::string, std::vector<uint8_t>>;
// Relationship names to the related file's path (empty: the file itself):
// a related field line names a field of that file.
using RelatedFiles = std::map<std::string, std::string>;

// Writes the layouts described by these lines (each with its line number's
// text for messages); 0 or the failure's status.
int WriteLayouts(const std::string& path, const std::vector<std::pair<std::string, std::string>>& lines,
                 const RelationKeys& relations = {}, const RelatedFiles& relatedFiles = {});
// Every layout in layout order with its settings, its place in the order
// list and whether the layouts menu lists it ("order N listed|hidden"), counts ("counts parts N
// objects N fields N"), its columns ("columns COUNT width POINTS"), parts (with their flags, break count and break
// field's name) and objects as read back, each field object that has stored
// tab words (every one with contents) followed by "tab W ..." as the tab
// order reads them, each object with a drawn pen and fill followed by a line of them
// ("pen PATTERN WIDTH BBGGRR fill PATTERN EFFECT BBGGRR"); with contents, a
// line after each field object with its field key and repetitions and
// after each text object with its text and, when it has runs, "runs MODES
// START:FACE:SIZE:RRGGBB,..." (MODES in hexadecimal); a layout with a table-view variant
// is followed by it ("table counter C flags F rowheight H [outdated]", its
// parts, objects and columns with their field keys and edges).
int ListLayouts(const std::string& path, bool contents = false, bool styles = false);
// Makes the group that starts at OBJECT (0-based) of layout LAYOUTNUMBER
// (1-based) a button: both its markers carry the step code, its option bits
// and its parameter key (length byte first, at most 5 bytes).
int WriteButton(const std::string& path, int layoutNumber, int object, int16_t step, uint32_t options,
                const uint8_t* key);
// The step a button carries, as its group start keeps it; false when
// OBJECT of layout LAYOUTNUMBER starts no button.
struct LayoutButton {
  int16_t step = 0;
  uint32_t options = 0;
  uint8_t key[6] = {};
};
bool ReadButton(int16_t slot, int layoutNumber, int object, LayoutButton* button);
// The layout order dialog's OK, over a window showing the layout at place
// CURRENT: the new order as the old places, each followed by "-" when the
// layouts menu is not to list it; prints the window's place and flags.
int SetLayoutOrder(const std::string& path, const std::vector<std::string>& places);
// The web setup of automatic web publishing (the view setup record) from a
// description line "websetup STYLE [form LAYOUT] [table LAYOUT] [search
// LAYOUT] [sort MODE] [sortfields FIELD,...]": the style code (1 to 9), the
// three views' layouts by name (none when left out; a name holding blanks is
// not possible here), the sort mode (0 none, 1 the listed fields, 2 with
// marks; 1 when left out) and the listed fields (as tqdb sort takes them).
int WriteWebSetup(const std::string& path, const std::string& line);
// The document's default formats record: its items decoded, then its 460
// bytes in hexadecimal ("defaults none" when the file has none).
int ListDefaultFormats(const std::string& path);

}  // namespace tqdb

namespace tqdb {

// Draws a layout (1-based position) with the values of a record into a PNG
// file, as the record display does, with the chosen drawing flags and zoom;
// list view draws the rows from the first record.
int DrawLayoutPicture(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

namespace tqdb {

// The pages the layout (--layout N) composes over the records on a page of
// --width and --height points (540 x 720 unless given), numbered from
// --number-from: each page's parts with their record and place, then
// "pages N alert A".
int ListComposedPages(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb
