// Desktop notifications (org.freedesktop.Notifications on the session bus),
// sent without waiting for the answer.
#pragma once

#include <memory>
#include <string>

#include "away/bus_source.h"

namespace hr {

class Notifier final : public BusSource {
 public:
  // None when the session bus cannot be reached.
  static std::unique_ptr<Notifier> Open();

  // False when no notification service owns its name now.
  bool Notify(const std::string& summary, const std::string& body);
  std::string Name() const override;

 private:
  Notifier();
};

}  // namespace hr
