/*
 * Ties dropping a message from the folder to deleting its SIM entries.
 */
#include "document/sms_sim_folder.h"

CSmsSimStore::~CSmsSimStore() = default;

CSmsSimFolder::CSmsSimFolder(CSmsSimStore* document) : CSmsFolder(kSmsFolderReceived), document_(document) {}

CSmsSimFolder::~CSmsSimFolder() = default;

bool CSmsSimFolder::RemoveAt(int index) {
  const CSmsMessage* message = GetAt(index);
  if (!message) return false;
  if (!message->IsNoSim() && document_) {
    // GetFragmentIds returns a copy, so the loop reads nothing from the message while entries are
    // deleted.
    for (int id : message->GetFragmentIds()) document_->DeleteSimMessage(id);
  }
  return CSmsFolder::RemoveAt(index);
}
