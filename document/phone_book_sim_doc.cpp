#include "document/phone_book_sim_doc.h"

#include "document/gui_doc.h"

namespace {

class DocOwner : public CPhoneBookSimOwner {
 public:
  explicit DocOwner(CGuiDoc& doc) : doc_(doc) {}
  bool IsCharacterSetConfirmed() const override { return doc_.IsCharacterSetConfirmed(); }
  void StepProgress() override { doc_.Ui().StepProgress(); }

 private:
  CGuiDoc& doc_;
};

// The owner comes first among the bases, so it is made before the book that refers to it.
class DocSimPhoneBook final : private DocOwner, public CPhoneBookSim {
 public:
  explicit DocSimPhoneBook(CGuiDoc& doc) : DocOwner(doc), CPhoneBookSim(static_cast<DocOwner&>(*this)) {}
};

}  // namespace

std::unique_ptr<CPhoneBookSim> MakeDocSimPhoneBook(CGuiDoc& doc) { return std::make_unique<DocSimPhoneBook>(doc); }
