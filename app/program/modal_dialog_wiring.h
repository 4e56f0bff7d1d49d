// The modal discipline of the program's MFC dialogs and alerts, tied to the
// running program: the floating size palette of layout mode (the window of
// class "QVPROFLOAT"), the shell's arrow cursor, and the alert suppression
// switch and record of the shared alert object.
#pragma once

namespace tabulo::app {

void StartModalDialogDiscipline();
void StopModalDialogDiscipline();

}  // namespace tabulo::app
