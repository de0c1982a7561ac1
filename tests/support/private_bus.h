// A dbus-daemon of the test's own, on a socket in the test's directory,
// stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/test_support.h"

namespace hr::test {

class BusDaemon {
 public:
  // A session bus; or a system bus from `systemConfig`, a configuration
  // whose "@LISTEN@" becomes the socket's address.
  explicit BusDaemon(const TempDir& dir, bool system = false, const std::string& systemConfig = {});
  ~BusDaemon();
  BusDaemon(const BusDaemon&) = delete;
  BusDaemon& operator=(const BusDaemon&) = delete;

  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace hr::test
