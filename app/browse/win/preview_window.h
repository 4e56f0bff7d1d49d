// Preview mode in a document window: the records being browsed shown as
// printed pages, one page at a time. Pages are composed lazily, a batch at a
// time as the user goes forward, and kept until the window leaves preview.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::browse {

// Preview flags.
constexpr uint8_t kPreviewEndKnown = 0x01;
constexpr uint8_t kPreviewFailed = 0x04;

// Entering preview forgets earlier pages and composes page 1 at first need;
// leaving forgets the pages.
void EnterPreview(shell::DocRecord* doc);
void LeavePreview(shell::DocRecord* doc);
// After the records or their order changed: the pages are composed anew and
// page 1 is shown. Nothing outside preview.
void ResetPreview(shell::DocRecord* doc);
// Pages composed so far; unless exact, one more while the end is not known
// (so that a next page can be offered). 0 after a failed composition.
int32_t PreviewPageCount(shell::DocRecord* doc, bool exact);
int32_t PreviewCurrentPage(shell::DocRecord* doc);
uint8_t PreviewFlags(shell::DocRecord* doc);
// Goes to a page, composing up to it in one batch; a page beyond the last
// ends on the last. Gives the page reached.
int32_t GoToPreviewPage(shell::DocRecord* doc, int32_t page);
// Draws the current page into the window's content; false outside preview.
bool DrawPreviewContent(shell::DocRecord* doc);

// The sheet larger than the window scrolls by the window's origin: the
// bars range over the paper at the window's zoom less the content shown.
void UpdatePreviewScrollBars(shell::DocRecord* doc);
// A scroll message in preview: a bar's part (the window's codes for a line
// or a page back and on, the start and the end) or its thumb released.
// False outside preview.
bool PreviewScrollMessage(shell::DocRecord* doc, bool horizontal, int code);
// Moves the sheet's image by (-dx, -dy) pixels, the window drawn again.
void ScrollPreview(shell::DocRecord* doc, int dx, int dy);

}  // namespace tabulo::browse
