// The manager's program: its application object, on the simulated card and WLAN adapter
// when the device map sends the card's interfaces there.
#include <wx/app.h>

#include "ui/app/simulated_hardware.h"
#include "ui/gui_app.h"

wxIMPLEMENT_APP_NO_MAIN(CGuiApp);

int main(int argc, char** argv) {
  // Before the application: the card must be a present modem when the document looks.
  InstallSimulatedHardware();
  return wxEntry(argc, argv);
}
