// The document windows of open database files: each is a document frame
// (doc_frame_wnd.h) showing one file whose record sits in a slot of the
// window table; opening fills a slot and makes the frame, closing runs the
// document's closing steps and frees the slot.
#pragma once
#include "doc_frame_wnd.h"
#include "doc_record.h"
