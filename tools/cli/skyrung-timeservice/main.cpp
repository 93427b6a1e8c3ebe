// The game's own time service: answers GET /api/json/utc/now with {"currentFileTime": <UTC file time>}.
// It listens on loopback only; the game's gift timer trusts this clock instead of the device's. With
// --web DIR it also serves the built page from DIR, so the browser finds the time on the page's own origin.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <httplib.h>

#include "deadline_server.h"
#include "page_files.h"
#include "data/save/file_time.h"
#include "data/save/time_service.h"

namespace {

// A signal handler receives only the signal number, so it finds main's local server through this
// pointer.
httplib::Server* g_server = nullptr;

// Stopping the server makes listen_after_bind return, which lets main end with code 0.
void Stop(int) {
  if (g_server) g_server->stop();
}

int Usage() {
  std::fprintf(stderr, "usage: skyrung-timeservice [--port N] [--web DIR]   (default port 18731)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 18731;
  std::string web;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || value < 1 || value > 65535) {
        std::fprintf(stderr, "skyrung-timeservice: --port takes a number from 1 to 65535, not '%s'\n", argv[i]);
        return 2;
      }
      port = static_cast<int>(value);
    } else if (arg == "--web" && i + 1 < argc) {
      web = argv[++i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(std::filesystem::path(web) / "index.html", ec)) {
        std::fprintf(stderr, "skyrung-timeservice: --web wants the built page's folder (with index.html), not '%s'\n",
                     web.c_str());
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      return Usage();
    }
  }

  // A request has four seconds from its connection to its last byte; a browser's takes milliseconds.
  DeadlineServer server(std::chrono::seconds(4));
  server.Get(TimeService::Path, [](const httplib::Request&, httplib::Response& response) {
    double unixSeconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    response.set_header("Cache-Control", "no-store");
    response.set_content(TimeService::ReplyBody(FileTime::FromUnixSeconds(unixSeconds)), "application/json");
  });
  if (!web.empty()) page_files::Serve(server, web);
  // Address reuse only, never port sharing (the library's default adds SO_REUSEPORT): a second service
  // on a port already served must fail to listen, not quietly split the clients with the first.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });
  g_server = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  errno = 0;
  if (!server.bind_to_port("127.0.0.1", port)) {
    const char* why = errno == EADDRINUSE || errno == 0 ? "the port is in use" : std::strerror(errno);
    std::fprintf(stderr, "skyrung-timeservice: cannot listen on 127.0.0.1:%d: %s\n", port, why);
    return 1;
  }
  std::printf("skyrung-timeservice: listening on http://127.0.0.1:%d%s\n", port, TimeService::Path);
  if (!web.empty()) std::printf("skyrung-timeservice: the page at http://127.0.0.1:%d/\n", port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
