// The comparison of the card's revision with the image's name.
#include <gtest/gtest.h>

#include "dal/dal_fw.h"
#include "platform/trace.h"

namespace {

TEST(FwFlashRequired, LastWordAgainstTheImageBaseName) {
  struct Case {
    const char* revision;
    const char* image;
    int required;
  } cases[] = {
      {"Revision R2B00", "C:\\Program Files\\Kallivo\\r2b00.img", 0},  // equal but for case
      {"R2B00", "C:\\fw\\R2B00.img", 0},                                 // no blank: the whole text
      {"Revision R1A02", "C:\\fw\\R2B00.img", 1},
      {"Revision R2B00 ", "R2B00", 0},                                  // no folder, no extension
      {"Revision R2B00", "C:\\fw.v1\\R2B00.img", 0},                     // a dot in a folder name
      {"Revision R2B00", "/opt/fw.1/R2B00.tar.img", 0},                  // "/" folders, two dots
      {"Revision R2B00", "C:\\R2B00\\other.img", 1},                     // a folder's name does not count
      {"", "C:\\fw\\R2B00.img", 1},
      {"Revision R2B00", "", 0},                                        // no image: never
  };
  for (const Case& c : cases)
    EXPECT_EQ(FwFlashRequired("sn", c.revision, "model", c.image, 3), c.required) << c.revision << " / " << c.image;
}

TEST(FwFlashRequired, TracesItsTextsAndTheComparison) {
  platform::TraceCapture trace;
  EXPECT_EQ(FwFlashRequired("Passthrough cgsn", "Rev X1", "Passthrough cgmm", "C:\\a\\x1.bin", 1), 0);
  EXPECT_TRUE(trace.Contains("FwFlashRequired"));
  EXPECT_TRUE(trace.Contains("cgsn=Passthrough cgsn"));
  EXPECT_TRUE(trace.Contains("imageFile=C:\\a\\x1.bin"));
  EXPECT_TRUE(trace.Contains("Comparing X1 with x1"));
}

}  // namespace
