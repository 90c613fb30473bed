// What the phone-book view decides without a window: the column widths that fill the list,
// the order of two entries, the SIM book's row text, the order of removals, the copying of
// entries into the other book, and the SIM writes a multi-step operation waits for.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CPhoneBook;
class CPhoneBookEntry;

namespace ui {

// Narrowest column FitColumnWidths leaves: a width below kMinFitColumn becomes kNarrowColumn.
inline constexpr int kMinFitColumn = 37;
inline constexpr int kNarrowColumn = 36;

// The two columns scaled to share `clientWidth` in the ratio of w0 to w1 (truncated); a
// result below 37 pixels is 36. Both widths unchanged when they add up to nothing.
std::pair<int, int> FitColumnWidths(int w0, int w1, int clientWidth);

// Column 1 compares the numbers, any other the names: case-insensitive, collated, numbers
// as text ("1000" before "999"). Negative, 0 or positive; descending negates.
int CompareBookEntries(const CPhoneBookEntry& a, const CPhoneBookEntry& b, int column, bool ascending);

// The SIM book's row in the book list once it was read: "(12/250) SIM Phonebook".
std::string SimBookRowText(int entries, int capacity, const std::string& name);

// The book indices in the order they are removed: highest first, each once.
std::vector<int> RemovalOrder(std::vector<int> indices);

// One copy run into the target book.
struct CopyRun {
  // Rows done: copied or found in the target already.
  int processed = 0;
  // The source indices of the rows done, in list order.
  std::vector<int> done;
  // The SIM slots the copies took (a SIM target only): one queued write each.
  std::vector<int> slotsWritten;
};

// Copies the source entries (by index, in list order) into the target: an entry the
// target holds already (same name and number) steps `stepDuplicate` and counts as done;
// the others are added; the run stops at the first add the target refuses (a full SIM).
CopyRun CopyEntries(const CPhoneBook& source, CPhoneBook& target, const std::vector<int>& entries, bool simTarget,
                    const std::function<void()>& stepDuplicate);

// The SIM writes of one multi-step operation, by slot: each is pending until the card's
// answer (or the discard of its list) comes back.
class SimWriteBatch {
 public:
  void Expect(int simIndex) { ++pending_[simIndex]; }
  // A write's outcome; false when the batch waits for no write to that slot.
  bool Done(int simIndex, bool written);
  bool IsComplete() const { return pending_.empty(); }
  // The slots whose write the card did not take.
  const std::vector<int>& Refused() const { return refused_; }

 private:
  std::map<int, int> pending_;
  std::vector<int> refused_;
};

}  // namespace ui
