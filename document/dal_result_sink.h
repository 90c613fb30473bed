// Where a request list's outcome goes: the data manager calls OnResult when the list
// completes, when a request of it fails, and (with the list's discard notice) when the
// list is thrown away unsent. CDalMemberSink binds the call to a member function.
#pragma once

#include <cstdint>

// OnResult statuses besides the card's CME and CMS error codes.
inline constexpr int32_t kDalStatusFailed = -1;     // "ERROR" or time-out, no error code
inline constexpr int32_t kDalStatusComplete = -2;   // the list completed
inline constexpr int32_t kDalStatusDiscarded = -3;  // the list was discarded unsent

// The context handed back to a sink: a word of the builder's choosing (pointer-sized, so a
// builder may pass an object's address).
using DalContext = uintptr_t;

class CDalResultSink {
 public:
  virtual ~CDalResultSink() = default;
  // True: the sink is finished with this list (after a failure the rest is dropped).
  // False: go on with the next request of the list.
  virtual bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) = 0;
};

template <class T>
class CDalMemberSink final : public CDalResultSink {
 public:
  using Member = bool (T::*)(int32_t cmdId, int32_t rspId, DalContext context, int32_t status);

  CDalMemberSink() = default;
  CDalMemberSink(T* object, Member member) : object_(object), member_(member) {}
  void Bind(T* object, Member member) {
    object_ = object;
    member_ = member;
  }

  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override {
    if (!object_ || !member_) return true;
    return (object_->*member_)(cmdId, rspId, context, status);
  }

 private:
  T* object_ = nullptr;
  Member member_ = nullptr;
};
