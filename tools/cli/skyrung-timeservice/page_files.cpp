/*
 * Answers a page request from disk: a request path becomes a file below the root, then a full
 * reply, a 304, a 404 or a 500. Serve registers one handler, which calls Resolve to choose the
 * file and its type, then Tag to version it. Nothing is cached between requests, so a file
 * replaced on disk is seen by the next request.
 */
#include "page_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include <httplib.h>

namespace page_files {
namespace fs = std::filesystem;

std::string ContentType(const fs::path& file) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"}, {".json", "application/json"},
      {".png", "image/png"},                  {".css", "text/css; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"}};
  const std::string ext = file.extension().string();
  for (const auto& [suffix, type] : kTypes)
    if (ext == suffix) return type;
  return "application/octet-stream";
}

// Size and modification ticks in hex, inside the quotes an ETag needs: 255 bytes at tick 4096
// gives "ff-1000".
std::string Tag(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(file, ec);
  if (ec) return {};
  char tag[64];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(time.time_since_epoch().count()));
  return tag;
}

bool CompressedOnTheFly(std::string_view contentType) {
  return contentType.rfind("text/", 0) == 0 || contentType == "application/json";
}

std::optional<File> Resolve(const fs::path& root, std::string_view requestPath, bool acceptsGzip) {
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  std::string relative(requestPath.substr(1));
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  // Normalizing first lets a/../b.js pass as b.js, while a/../../b.js becomes ../b.js and is
  // refused below.
  const fs::path wanted = fs::path(relative).lexically_normal();
  // No way up or out, and nothing hidden: every part is a plain name.
  for (const auto& part : wanted) {
    const std::string name = part.string();
    if (name.empty() || name == ".." || name.front() == '.') return std::nullopt;
  }
  std::error_code ec;
  const fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  const fs::path full = fs::weakly_canonical(base / wanted, ec);
  if (ec) return std::nullopt;
  const fs::path inside = full.lexically_relative(base);
  // The check on names can't see symbolic links, and a path like //etc/x makes wanted absolute, so
  // that base / wanted drops base. Both are resolved by now, and a target outside base starts with
  // "..".
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  if (!fs::is_regular_file(full, ec)) return std::nullopt;
  // The type is taken before .gz is added, so app.wasm.gz still goes out as application/wasm.
  File file{full, ContentType(full), false};
  if (acceptsGzip && !CompressedOnTheFly(file.contentType)) {
    fs::path packed = full;
    packed += ".gz";
    if (fs::is_regular_file(packed, ec)) {
      file.path = packed;
      file.gzip = true;
    }
  }
  return file;
}

void Serve(httplib::Server& server, const fs::path& root) {
  // The root is captured by value, since the handler outlives this call and main passes a
  // temporary path.
  auto handler = [root](const httplib::Request& request, httplib::Response& response) {
    const std::string encodings = request.get_header_value("Accept-Encoding");
    const auto file = Resolve(root, request.path, encodings.find("gzip") != std::string::npos);
    if (!file) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    // A browser that has the file asks whether it changed: the service worker's copy of the build, made
    // right after the first load, then costs nothing.
    const std::string tag = Tag(file->path);
    response.set_header("ETag", tag);
    response.set_header("Cache-Control", "no-cache");
    // One URL can have a plain and a gzip body, so a cache must keep them apart.
    response.set_header("Vary", "Accept-Encoding");
    // A missing header reads as empty and would equal an empty tag, hence the first test.
    if (!tag.empty() && request.get_header_value("If-None-Match") == tag) {
      response.status = 304;
      return;
    }
    std::ifstream in(file->path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      response.status = 500;
      response.set_content("cannot read the file\n", "text/plain; charset=utf-8");
      return;
    }
    if (file->gzip) response.set_header("Content-Encoding", "gzip");
    response.set_content(std::move(bytes), file->contentType);
  };
  server.Get(R"(/.*)", handler);
}

}  // namespace page_files
