// The key schema of a database file: the fixed keys the application names
// its stored data by, and the root keys every new file starts with.
//
// Root nodes (one-byte segments): 1; 2 document settings and state (below
// it: 1 window and layout state, 3 record backup area, 6 document flags, 16
// international formats, 252 document information, 253 date stamp ...); 3
// field definitions (3/5 the field list, 3/1); 4 layouts (4/5 the layout
// list); 5 records; 6/5 find requests; 7 found set; 8 sorted order; 9
// summary cache; 10 sort specifications; 11; 12 (12/1); 13 record lists; 14
// dependency lists; 15 related record lists; 17 scripts; 18 index lookup
// results; 23 passwords and groups; 24 default formats; 25 font index; 27
// preview cache; 29 summary support; 31, 32, 33 and 251 the catalog's kinds;
// 61 the document lock. The serial counter of any node is its key [2][1][0];
// the 16-bit number key 65534 stands at the root of every new file.
#pragma once
#include <cstdint>

#include "store_key.h"

namespace tabulo::core {

// One-byte keys [2][1][n] share one table; KeyOfByte(n) is a stable pointer.
const uint8_t* KeyOfByte(uint8_t n);

extern const uint8_t kEmptyStoreKey[2];      // [0][0]
extern const uint8_t kNoneStoreKey[2];       // [0][2]
extern const uint8_t kSerialCounterKey[3];   // [2][1][0], also the lowest bound
extern const uint8_t kHighestBoundKey[3];    // [2][1][255]
extern const uint8_t kNumberKeyFF00[4];       // [3][2][FF][00]
extern const uint8_t kNumberKeyFF01[4];       // [3][2][FF][01]
extern const uint8_t kNumberKeyFFFE[4];       // [3][2][FF][FE], written into every new file
// The view setup: its record, the views' sort order and the plug-in marks
// live below it. Not [2][3], which is the record backup area that every
// writable opening empties.
extern const uint8_t kViewSetupPathKey[5];    // [4][1][2][1][25]
extern const uint8_t kFieldListKey[5];       // [4][1][3][1][5]
extern const uint8_t kLayoutListKey[5];      // [4][1][4][1][5]
extern const uint8_t kFindRequestsKey[5];    // [4][1][6][1][5]
// A document's print options: below it the record [3] and the page setup
// with the printer's device settings [2]. A script keeps its copy of them
// below its entry at [2][2].
extern const uint8_t kPrintOptionsKey[5];     // [4][1][2][1][7]

// Writes the root keys of a newly created file at the slot's top level.
[[nodiscard]] int16_t WriteNewFileRootKeys(int16_t slot);

// "03020000" and the like: two hexadecimal digits a byte, starting with the
// length byte. False (key emptied) on a digit that is not hexadecimal, an odd
// count, or a length byte that disagrees with the digits.
bool KeyFromHexText(const char* text, uint8_t* key);

}  // namespace tabulo::core
