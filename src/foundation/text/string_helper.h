#pragma once
// Text utilities of the shared library: the vector and colour parsers the table reader uses, resource-path
// forms, number and time formats, base64.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vec.h"

namespace Oakhollow {

class StringHelper {
 public:
  static std::string FilterNumbers(const std::string& unformattedNumber);
  static std::string RemoveNumbers(const std::string& targetString);
  static std::string GetResourcePath(std::string_view originPath);
  static std::string GetResourcePathWithoutExtension(std::string_view originPath);
  static std::string GetNumberStringWithMonetaryExpression(int64_t targetNumber);
  static std::string GetTimeStringByMilliSeconds(int64_t milliSeconds);
  static std::string GetTimeStringBySeconds(int64_t seconds);
  static std::string DeleteSpace(std::string_view str);

  // Throws TableError on a missing or malformed component.
  static engine::Vec2 Vector2FromString(std::string_view vectorString);
  // These two never fail: they log, keep the components read so far and zero the rest.
  static engine::Vec3 Vector3FromString(std::string_view vectorString);
  static engine::Color ColorFromString(std::string_view colorString);

  static std::string ColorToHex(const engine::Color& color);
  // Throws TableError when the text is shorter than six digits.
  static engine::Color HexToColor(std::string_view hex);

  static std::string EncodeBase64(std::string_view source);
  static std::string DecodeBase64(std::string_view encoded);

  // Shared number parsing of the table texts: "." as decimal point, white space around allowed.
  static bool TryParseInt(std::string_view text, int& value);
  static bool TryParseFloat(std::string_view text, float& value);
  static bool TryParseBool(std::string_view text, bool& value);
  // Splits at ',' and parses up to `count` floats; returns how many parsed before the first failure.
  static int ParseFloatList(std::string_view text, float* values, int count);

  static std::string RemoveAll(std::string_view text, std::string_view what);
  static std::string_view Trim(std::string_view text);
};

}  // namespace Oakhollow
