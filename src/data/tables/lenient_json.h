#pragma once
// Our own JSON reader. The shipped tables leave out commas between members and elements, so this reader
// accepts that (and a trailing comma); otherwise it reads plain JSON into nlohmann values. It never reads
// past its input, limits nesting depth, and reports where a syntax error is.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/text/table_error.h"

namespace Oakhollow {

class JsonParseError : public TableError {
 public:
  JsonParseError(const std::string& reason, size_t line, size_t column);
  size_t line() const { return line_; }
  size_t column() const { return column_; }

 private:
  size_t line_;
  size_t column_;
};

class LenientJson {
 public:
  static constexpr int kDefaultMaxDepth = 128;

  // Throws JsonParseError. Member order is kept by ordered_json; a name given twice keeps its last value.
  static nlohmann::json Parse(std::string_view utf8, int maxDepth = kDefaultMaxDepth);
  static nlohmann::ordered_json ParseOrdered(std::string_view utf8, int maxDepth = kDefaultMaxDepth);
};

}  // namespace Oakhollow
