// The time service's page serving: only regular files inside the page's folder, each with its type, and
// the build's gzip copy only where the server would not compress on its own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "deadline_server.h"
#include "page_files.h"
#include "support_engine/loopback.h"
#include "support_engine/shell.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, so a nested name such as icons/skyrung-192.png needs no setup.
// The stream is a temporary that closes at the end of the statement, so the bytes are readable by
// the next call, and writing a name again replaces its content.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The page is a subfolder of the temporary folder, not the folder itself, so outside.txt can be a
// real neighbour for "/../outside.txt" to reach and still be removed with the rest.
class PageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = folder.path() / "page";
    Write(page / "index.html", "<!doctype html>");
    Write(page / "skyrung.wasm", "wasm");
    // The copies hold plain marker words, not gzip data, so a body tells at once which of the two
    // files was sent.
    Write(page / "skyrung.wasm.gz", "gz-wasm");
    Write(page / "page.js", "js");
    Write(page / "page.js.gz", "gz-js");
    Write(page / "icons" / "skyrung-192.png", "png");
    Write(page / ".hidden", "secret");
    Write(folder.path() / "outside.txt", "outside");
    // A folder named like a page: a matching extension must not be enough to be served.
    fs::create_directories(page / "folder.html");
    // The link's target exists and is a regular file, so its refusal has to come from where it
    // leads.
    fs::create_symlink(folder.path() / "outside.txt", page / "link.txt");
  }
  testsupport::TempFolder folder{"skyrung-page"};
  fs::path page;
};

TEST_F(PageFilesTest, ResolvesOnlyRegularFilesInsideThePage) {
  struct Case {
    const char* request;
    const char* servedName;  // nullptr: refused
  } cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/icons/skyrung-192.png", "skyrung-192.png"},
      {"/icons/../index.html", "index.html"},
      {"/../outside.txt", nullptr},
      {"/icons/../../outside.txt", nullptr},
      {"/link.txt", nullptr},
      {"/.hidden", nullptr},
      {"/folder.html", nullptr},
      {"/missing.js", nullptr},
      {"index.html", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const auto file = page_files::Resolve(page, c.request, false);
    if (!c.servedName) {
      EXPECT_FALSE(file.has_value());
      continue;
    }
    ASSERT_TRUE(file.has_value());
    // Only the last part of the path is compared. "/icons/../index.html" is accepted because it
    // ends up inside the page, while "/icons/../../outside.txt" climbs one level more and is
    // refused.
    EXPECT_EQ(file->path.filename(), c.servedName);
    EXPECT_FALSE(file->gzip);
  }
}

TEST_F(PageFilesTest, TypesAndTheGzipCopy) {
  // The type goes by the name alone; a.wasm and the other names here are never written to the
  // folder.
  EXPECT_EQ(page_files::ContentType("a.wasm"), "application/wasm");
  EXPECT_EQ(page_files::ContentType("a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(page_files::ContentType("a.html"), "text/html; charset=utf-8");
  EXPECT_EQ(page_files::ContentType("manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(page_files::ContentType("skyrung.data"), "application/octet-stream");

  auto wasm = page_files::Resolve(page, "/skyrung.wasm", true);
  ASSERT_TRUE(wasm);
  EXPECT_TRUE(wasm->gzip);
  EXPECT_EQ(wasm->path.filename(), "skyrung.wasm.gz");
  // The type stays that of the wasm, not of a gzip file: browsers compile a wasm while it streams
  // only when it comes as application/wasm.
  EXPECT_EQ(wasm->contentType, "application/wasm");
  // Text the server compresses itself goes as it is, or it would be compressed twice.
  auto js = page_files::Resolve(page, "/page.js", true);
  ASSERT_TRUE(js);
  EXPECT_FALSE(js->gzip);
  EXPECT_EQ(js->path.filename(), "page.js");
  // A file without a copy goes as it is.
  auto png = page_files::Resolve(page, "/icons/skyrung-192.png", true);
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->gzip);
}

TEST_F(PageFilesTest, AServerAnswersWithTheFilesAndRefusesTheRest) {
  // The service's own server, whose connections read and write through their deadlines.
  DeadlineServer server(testsupport::kSocketPatience);
  // The routes go in before the server starts listening, so no request can arrive ahead of them.
  page_files::Serve(server, page);
  // The system picks a free port, so test programs running side by side do not collide.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0) << "cannot listen on loopback";
  std::thread listening = testsupport::StartListening(server);
  ASSERT_TRUE(listening.joinable());

  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(testsupport::kSocketPatience);
  client.set_read_timeout(testsupport::kSocketPatience);
  // Bodies must arrive exactly as sent: "gz-wasm" is not a gzip stream and could not be unpacked.
  client.set_decompress(false);
  auto index = client.Get("/");
  ASSERT_TRUE(index) << "no answer for / within the socket patience";
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->body, "<!doctype html>");
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");

  auto wasm = client.Get("/skyrung.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(wasm) << "no answer for the wasm within the socket patience";
  EXPECT_EQ(wasm->status, 200);
  EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(wasm->body, "gz-wasm");
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");

  // Asked again with the version the browser has, the answer is "not modified", with no body.
  const std::string tag = wasm->get_header_value("ETag");
  // An absent header reads as an empty string, and the revalidation below would then prove
  // nothing.
  ASSERT_FALSE(tag.empty());
  auto again = client.Get("/skyrung.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
  ASSERT_TRUE(again) << "no answer for the revalidation within the socket patience";
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());
  // Only the gzip copy changes, so the tag has to follow the file actually sent, not the wasm
  // beside it. The size changes too, from 7 bytes to 11.
  Write(page / "skyrung.wasm.gz", "a new build");
  auto changed = client.Get("/skyrung.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
  ASSERT_TRUE(changed) << "no answer after the change within the socket patience";
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "a new build");

  auto plain = client.Get("/skyrung.wasm");
  ASSERT_TRUE(plain) << "no answer for the plain wasm within the socket patience";
  EXPECT_EQ(plain->body, "wasm");
  EXPECT_FALSE(plain->has_header("Content-Encoding"));

  // Files that exist but are refused get the same 404 as one that does not exist.
  for (const char* refused : {"/.hidden", "/link.txt", "/missing.js", "/folder.html"}) {
    auto r = client.Get(refused);
    ASSERT_TRUE(r) << "no answer for " << refused << " within the socket patience";
    EXPECT_EQ(r->status, 404) << refused;
  }
  server.stop();
  listening.join();
}

}  // namespace
