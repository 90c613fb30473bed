/*
 * Keeps the single table through which the link calls the dial-up layer; it starts with the
 * layer's own functions and can be swapped.
 */
#include "document/modem_link_dun.h"

#include "dun/default_lists.h"
#include "dun/dialup.h"

namespace {

constexpr DunLinkCalls kProgramCalls{DunInit, DunShutdown, DunFreeDefaultLists};

DunLinkCalls& InUse() {
  static DunLinkCalls calls = kProgramCalls;
  return calls;
}

}  // namespace

const DunLinkCalls& DunCalls() { return InUse(); }

DunLinkCalls SetDunCalls(const DunLinkCalls* calls) {
  DunLinkCalls old = InUse();
  InUse() = calls ? *calls : kProgramCalls;
  return old;
}
