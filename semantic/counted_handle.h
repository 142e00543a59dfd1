// The counted handle shared by types and entities.
//
// A handle holds one pointer to an object that carries its own `refCount`: making a
// handle from a pointer or copying one adds a reference, destroying or overwriting one
// drops it, and the last handle to go deletes the object through its virtual destructor.
// The only integer a handle may be made from or compared with is the constant 0 (the null
// handle); any other integer is an internal error reported under the handle's source name.
#pragma once

#include "semantic/internal_check.h"

namespace vorn {

template <class T, const char* Source>
class CountedHandle {
 public:
  CountedHandle() = default;  // null
  CountedHandle(int zero) { requireZero(zero); }
  CountedHandle(T* object) : object_(object) { retain(object_); }
  CountedHandle(const CountedHandle& other) : object_(other.object_) { retain(object_); }
  ~CountedHandle() { release(object_); }

  CountedHandle& operator=(const CountedHandle& other) { return operator=(other.object_); }
  // Taking the new reference before dropping the old keeps self-assignment and
  // assignment from an object the old one owns safe.
  CountedHandle& operator=(T* object) {
    if (object != object_) {
      T* old = object_;
      object_ = object;
      retain(object_);
      release(old);
    }
    return *this;
  }
  CountedHandle& operator=(int zero) {
    requireZero(zero);
    return operator=(static_cast<T*>(nullptr));
  }

  // Handles compare by the identity of the object they hold.
  bool operator==(const CountedHandle& other) const { return object_ == other.object_; }
  bool operator!=(const CountedHandle& other) const { return object_ != other.object_; }
  bool operator<(const CountedHandle& other) const { return object_ < other.object_; }
  bool operator==(int zero) const { requireZero(zero); return object_ == nullptr; }
  bool operator!=(int zero) const { requireZero(zero); return object_ != nullptr; }

  bool isNull() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }
  T* get() const { return object_; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }

 private:
  static void requireZero(int value) {
    if (value != 0) internalAssertFailed(Source, "i == 0");
  }
  T* checked() const {
    if (object_ == nullptr) internalAssertFailed(Source, "ptr != 0");
    return object_;
  }
  static void retain(T* object) {
    if (object != nullptr) ++object->refCount;
  }
  static void release(T* object) {
    if (object == nullptr) return;
    if (object->refCount <= 0) internalAssertFailed(Source, "refCount > 0");
    if (--object->refCount == 0) delete object;
  }

  T* object_ = nullptr;
};

}  // namespace vorn
