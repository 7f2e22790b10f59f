// Start-up at a terminal: a person is told once when no opening book was
// found, and not when there is one.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// What the program prints at a terminal up to its first prompt, started in dir.
std::string output_at_a_terminal(const fs::path& dir) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    execl(VELDRANE_EXE, VELDRANE_EXE, static_cast<char*>(nullptr));
    _exit(122);
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid > 0 && out.find("Your move is? ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
  return out;
}

struct BookCase {
  const char* name;
  bool book_in_folder;
  bool notice;
};

class StartUp : public ::testing::TestWithParam<BookCase> {};

TEST_P(StartUp, TellsAPersonWhenItHasNoBook) {
  const BookCase& c = GetParam();
  char tmpl[] = "/tmp/veldrane-startup-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  if (c.book_in_folder) std::ofstream(dir / "veldrane.book") << "e2e4 e7e5\n\n";
  const std::string out = output_at_a_terminal(dir);
  fs::remove_all(dir);
  ASSERT_NE(out.find("Your move is? "), std::string::npos) << out;
  EXPECT_EQ(out.find("No opening book veldrane.book") != std::string::npos, c.notice) << out;
}

const BookCase kBookCases[] = {
    {"no_book_anywhere", false, true},
    {"book_in_the_working_folder", true, false},
};

INSTANTIATE_TEST_SUITE_P(Book, StartUp, ::testing::ValuesIn(kBookCases),
                         [](const ::testing::TestParamInfo<BookCase>& info) { return std::string(info.param.name); });

}  // namespace
