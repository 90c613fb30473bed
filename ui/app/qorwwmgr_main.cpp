// The manager's program: its application object, on the simulated card and WLAN adapter
// when the device map sends the card's interfaces there.
#include <wx/app.h>

#include "platform/setupapi/mapped_modem.h"
#include "ui/app/simulated_hardware.h"
#include "ui/gui_app.h"

wxIMPLEMENT_APP_NO_MAIN(CGuiApp);

int main(int argc, char** argv) {
  // Once the start is the only instance, before the document looks for the card's modem.
  // A card on ttys (the device map names them) is registered as the real card's model.
  CGuiApp::SetSimulatedHardwareInstaller([] {
    if (!InstallSimulatedHardware()) platform::RegisterMappedModem("qorww_CTRL0", "RV40 GPRS Card");
  });
  return wxEntry(argc, argv);
}
