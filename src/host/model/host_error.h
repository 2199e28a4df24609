#pragma once

#include <stdexcept>
#include <string>

namespace velantis {

// A host operation that the host itself would refuse (a sheet name in use, a missing sheet, a
// file that cannot be read or written). The message is fit to show to the user.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velantis
