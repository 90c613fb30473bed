/*
 * Forwards the driver queries unchanged to the DAL, and picks the source afresh on each DunDriver
 * call.
 */
#include "dun/driver_source.h"

#include "dal/dal.h"
#include "dun/layer_state.h"

namespace {

class DalDriver final : public DunDriverSource {
 public:
  int GetGprsState(int32_t* state, int32_t* subCode) override { return dalGetGprsState(state, subCode); }
  uint32_t GetGprsRequestCount() override { return dalGetGprsRequestCount(); }
  int GetIpAddress(uint32_t* address) override { return dalGetIpAddress(address); }
  int GetStatistics(uint32_t c[6]) override { return dalGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]); }
};

}  // namespace

DunDriverSource& DunDalDriver() {
  // Stateless, so one shared instance serves all callers.
  static DalDriver driver;
  return driver;
}

DunDriverSource& DunDriver() {
  // Loaded once, so the null test and the returned reference use the same pointer.
  DunDriverSource* source = DunLayer().driverSource.load();
  return source ? *source : DunDalDriver();
}
