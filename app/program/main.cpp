// The product's entry file: its application object, without test hooks.
// WinMain is in program_entry.cpp; the test variant has its own entry file
// (app/testing/test_program_main.cpp).
#include "qvpro_app.h"

namespace {
tabulo::app::CQVProApp theApp;
}  // namespace
