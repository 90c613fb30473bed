/*
 * Formats the version record's two halves as four numbers.
 */
#include "ui/file_version_text.h"

#include <cstdio>

#include "common/res_util.h"

namespace ui {

std::string FileVersionText() {
  const FileVersionFixed* v = GetFileVersionFixed();
  char text[48];
  // A most significant half of 0x00020005 prints as "2.5".
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", v->fileVersionMS >> 16, v->fileVersionMS & 0xFFFF,
                v->fileVersionLS >> 16, v->fileVersionLS & 0xFFFF);
  return text;
}

}  // namespace ui
