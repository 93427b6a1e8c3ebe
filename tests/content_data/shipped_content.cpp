/*
 * Builds paths below the source tree's resources folder and turns a file there into decoded text,
 * passing on an unreadable file as an empty optional.
 */
#include "shipped_content.h"

#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

namespace content {

std::filesystem::path ResourceRoot() { return std::filesystem::path(SKYRUNG_SOURCE_DIR) / "resources"; }

std::optional<std::string> ReadResourceText(std::string_view relativePath) {
  auto bytes = engine::Resources::ReadFile(ResourceRoot() / std::filesystem::path(std::string(relativePath)));
  if (!bytes) return std::nullopt;
  return engine::text::DecodeText(*bytes);
}

}  // namespace content
