// Joins the toolbox library to the application framework as an extension
// library: once installed, the library's process attach registers it with the
// framework (its resources join the framework's resource chain) and its
// detach takes it out again. Programs that use the toolbox with plain Win32
// simply never install it.
#pragma once

// Connects the framework's extension-module start-up and shut-down to the
// toolbox library's process attach and detach. Call before the attach.
void XMLInstallFrameworkModuleHooks();
