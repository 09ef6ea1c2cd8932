// A value, or the failure of a file operation: an error number, or one of
// the outcomes that are no error line. Failures are values, never
// exceptions across subsystems.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "base/error_numbers.h"

namespace quorvex {

enum class FailureKind : unsigned char {
  kError,       // an error number (base/error_numbers.h), one error line
  kNotRegular,  // the path names no regular file (a FIFO, a device, a socket,
                // a directory, a link where none may be): passed over silently
  kLeftUnread,  // a read given up at a stop, or for a run started meanwhile
};

struct FileError {
  int number = 0;
  FailureKind kind = FailureKind::kError;
};

inline constexpr FileError kNotRegular{0, FailureKind::kNotRegular};
inline constexpr FileError kLeftUnread{0, FailureKind::kLeftUnread};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(FileError error) : state_(error) {}     // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Taking the value of a failure, or the error of a success, is a fault of
  // the caller.
  T& value() {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const {
    assert(ok());
    return std::get<0>(state_);
  }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  // The error number of a failure that is an error.
  int error() const {
    assert(!ok() && failure().kind == FailureKind::kError);
    return std::get<1>(state_).number;
  }
  bool not_regular() const { return !ok() && failure().kind == FailureKind::kNotRegular; }
  bool left_unread() const { return !ok() && failure().kind == FailureKind::kLeftUnread; }
  // The failure, to be passed on as the caller's own.
  FileError failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, FileError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(FileError error) : failure_(error), ok_(false) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  int error() const {
    assert(!ok_ && failure_.kind == FailureKind::kError);
    return failure_.number;
  }
  bool not_regular() const { return !ok_ && failure_.kind == FailureKind::kNotRegular; }
  bool left_unread() const { return !ok_ && failure_.kind == FailureKind::kLeftUnread; }
  FileError failure() const {
    assert(!ok_);
    return failure_;
  }

 private:
  FileError failure_;
  bool ok_ = true;
};

}  // namespace quorvex
