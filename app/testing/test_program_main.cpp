// The test variant's entry file: the program's application object with the
// hooks the windowed tests drive it through (test_request_hooks.h).
#include "qvpro_app.h"
#include "test_request_hooks.h"

namespace {
tabulo::app::TestRequestHooks testHooks;
tabulo::app::CQVProApp theApp(&testHooks);
}  // namespace
