// Requests a test makes of the running program through its environment,
// performed once the program has started: TABULO_TEST_ALERT=<code> shows the
// alert of an error code (TABULO_TEST_ALERT_TEXT gives the caller's ^0), and
// TABULO_TEST_PROGRESS=<seconds> runs an operation of that length with a
// cancellable progress window (^0 the front document's name). What happened
// is appended to the file named by TABULO_TEST_LOG. Without these variables
// nothing happens. TABULO_TEST_CONTEXT_MENU=1 builds a context menu from the
// menu bar's items and appends its menu tree to the log;
// TABULO_TEST_DEFERRED_PAINT=1 puts off a paint of the front window and
// traces how its area is kept and given back (TABULO_EVENT_LOG);
// TABULO_TEST_RULER_NUMBERS=1 writes ruler numbers into the front window
// and traces their places; TABULO_TEST_BITMAPS=1 draws a resource bitmap
// and an image list item into it; TABULO_TEST_TSQUARES=1 draws its
// T-squares at 200 %; TABULO_TEST_FLOATING=1 opens a floating palette;
// TABULO_TEST_PALETTE=1 has the main window realise the palette;
// TABULO_TEST_REGION_HELPERS=1 draws through the clip and colour helpers;
// TABULO_TEST_WINDOW_STEPS=<file> fits the front window to its content,
// minimises it and restores it once that file exists;
// TABULO_TEST_REDRAW=<file> traces where the front document window and its
// controls are once that file exists, and covers that window with a marking
// colour and draws the whole frame again when it exists a second time
// (TABULO_EVENT_LOG);
// TABULO_TEST_WAVE_DEVICES=1 puts stand-in wave devices in place
// (test_wave_devices.h).
#pragma once

namespace tabulo::app {

void RunTestRequests();

}  // namespace tabulo::app
