// Fuzz target: the CSV reader and the phone-book file loader. The input is parsed as CSV
// text and imported as a phone-book file; a book that imported is saved and must load again
// whole (every entry with a number), since a save never writes what its own load refuses.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "document/csv_reader.h"
#include "document/phone_book_file.h"

namespace {

std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("qorww-fuzz-phonebook-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CCsvReader reader;
  reader.ParseText(text);
  for (const auto& row : reader.Rows())
    if (row.empty()) std::abort();  // every row has at least one field

  const auto input = Folder() / "input.csv";
  const auto saved = Folder() / "Phonebook.csv";
  std::ofstream(input, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
  CPhoneBookFile book;
  if (!book.Import(input.string())) {
    if (book.GetCount() != 0) std::abort();  // a failed import adds nothing
    return 0;
  }
  int withNumber = 0;
  for (int i = 0; i < book.GetCount(); ++i)
    if (!book.GetAt(i)->GetNumber().empty()) ++withNumber;
  if (!book.Save(saved.string())) std::abort();
  CPhoneBookFile again(saved.string());
  if (again.IsFileProtected() || again.GetCount() != withNumber) std::abort();
  return 0;
}
