#pragma once
// The one error type the data layer lets escape: malformed data that must abort a load and reach the caller.
#include <stdexcept>
#include <string>

namespace Oakhollow {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Oakhollow
