// The SIM inbox: the messages stored on the SIM, mirrored in memory. Removing a message
// also deletes its entries on the SIM through the owning document.
#pragma once

#include "document/sms_folder.h"

// What the SIM inbox needs of the document that owns it.
class CSmsSimStore {
 public:
  virtual ~CSmsSimStore();
  // Deletes the message stored on the SIM under that index.
  virtual void DeleteSimMessage(int simIndex) = 0;
};

class CSmsSimFolder : public CSmsFolder {
 public:
  // `document` may be null (nothing is deleted on a SIM then).
  explicit CSmsSimFolder(CSmsSimStore* document);
  ~CSmsSimFolder() override;

  // Unless the message was never stored on the SIM (its no-SIM flag), first deletes the
  // SIM entry of every fragment id, in fragment order; then removes the message.
  bool RemoveAt(int index) override;

 private:
  CSmsSimStore* document_;
};
