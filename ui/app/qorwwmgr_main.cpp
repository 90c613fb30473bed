// The manager's program: its application object.
#include "ui/gui_app.h"

wxIMPLEMENT_APP(CGuiApp);
