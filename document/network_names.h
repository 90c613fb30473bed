// The card's list of known operators as a sorted table of unique display names, for the
// preferred-networks pane: names decoded from the card's alphabet (or the built-in names
// first, where the installation asks for them), equal names told apart by their codes.
// The table keeps its own copy of the rows, so a later operator-list answer that frees the
// old one leaves it whole.
#pragma once

#include <string>
#include <vector>

#include "dal/dal_payloads.h"

class CNetworkNames {
 public:
  struct Row {
    char code[kDalOperatorNumericChars + 1];  // MCC and MNC digits
    char name[kDalOperatorNameChars + 1];
  };
  static_assert(sizeof(Row) == 158);

  // Replaces the table with the rows of the answer (null: an empty table).
  void Build(const DalOperatorListPayload* answer, bool useBuiltInNames);
  int GetCount() const { return static_cast<int>(rows_.size()); }
  // Empty for a row that does not exist.
  std::string GetName(int i) const;
  // The first row with exactly this code; empty when none.
  std::string NameFromCode(const std::string& code) const;
  // The first row with exactly this name; "0" when none.
  std::string CodeFromName(const std::string& name) const;

 private:
  std::vector<Row> rows_;
};

// Whether the built-in operator names replace the card's: the resource library holds
// RCDATA 1303, or the configuration's UseUcs2OpList is set.
bool NetworkNamesUseBuiltIn(bool useUcs2OpList);
