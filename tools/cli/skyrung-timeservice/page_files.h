#pragma once
// The built page served beside the time, so a browser reaches both from one origin and never makes a
// cross-origin request. Only regular files inside the folder are served, each with its content type, and
// the gzip copy the build made where the browser takes gzip.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace page_files {

struct File {
  std::filesystem::path path;  // what to send
  std::string contentType;
  bool gzip = false;           // the precompressed copy
};

// The file a request path names inside `root` ("/" is index.html), or nothing for a path that leaves the
// folder, names no regular file, or hides one (a leading dot).
std::optional<File> Resolve(const std::filesystem::path& root, std::string_view requestPath, bool acceptsGzip);
std::string ContentType(const std::filesystem::path& file);
// A file's version for If-None-Match (its size and time; the gzip copy is a file of its own), or empty.
std::string Tag(const std::filesystem::path& file);
// The server compresses text itself for a browser that takes it; those files are sent as they are, and
// only the others (the wasm, the packed resources) from their gzip copy.
bool CompressedOnTheFly(std::string_view contentType);
// Serves GET and HEAD of every path not answered before it; call after the API's routes.
void Serve(httplib::Server& server, const std::filesystem::path& root);

}  // namespace page_files
