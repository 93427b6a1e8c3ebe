// The time service's program from outside: a second one started on a port already served must refuse,
// not listen beside the first and take half its clients.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "support_engine/shell.h"

namespace {

// A port nothing listens on right now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace

TEST(TimeServiceProgram, ASecondServiceOnAServedPortRefuses) {
  const int port = FreePort();
  ASSERT_GT(port, 0) << "no free port on loopback";
  const std::string service = std::string("'") + SKYRUNG_TIME_SERVICE_BINARY + "' --port " + std::to_string(port);
  testsupport::TempFolder folder("skyrung-timeservice");
  const std::string first = "'" + (folder.path() / "first.txt").string() + "'";
  // The first one listens (waited for up to a minute, generous for a loaded machine); the second gets ten
  // seconds to give up, far more than refusing takes, and is cut off if it listens instead.
  const std::string script = "mkdir -p '" + folder.path().string() + "'; " + service + " >" + first + " 2>&1 & pid=$!; " +
                             "for i in $(seq 600); do grep -q listening " + first + " && break; sleep 0.1; done; " +
                             "grep -q listening " + first + " || echo 'the first service never listened'; " +
                             "timeout 10 " + service + "; echo \"second: $?\"; kill $pid";
  std::string output;
  testsupport::RunShell("{ " + script + "; }", output);
  EXPECT_EQ(output.find("never listened"), std::string::npos) << output;
  EXPECT_NE(output.find("skyrung-timeservice: cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use"),
            std::string::npos)
      << "port " << port << ": " << output;
  EXPECT_NE(output.find("second: 1"), std::string::npos) << output;
}
