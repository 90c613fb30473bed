// The manager's program: its application object, on the simulated card and WLAN adapter
// when the device map sends the card's interfaces there.
#include <wx/app.h>

#include "ui/app/simulated_hardware.h"
#include "ui/gui_app.h"

wxIMPLEMENT_APP_NO_MAIN(CGuiApp);

int main(int argc, char** argv) {
  // Once the start is the only instance, before the document looks for the card's modem.
  CGuiApp::SetSimulatedHardwareInstaller([] { InstallSimulatedHardware(); });
  return wxEntry(argc, argv);
}
