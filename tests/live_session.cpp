#include "tests/live_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

void start(Session& s, long long address_space) {
  char tmpl[] = "/tmp/veldrane-session-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  s.dir = tmpl;
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  s.pid = fork();
  ASSERT_GE(s.pid, 0);
  if (s.pid == 0) {
    if (chdir(s.dir.c_str()) != 0) _exit(120);
    if (address_space > 0) {
      const rlimit limit{static_cast<rlim_t>(address_space), static_cast<rlim_t>(address_space)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(121);
    }
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(VELDRANE_EXE, VELDRANE_EXE, static_cast<char*>(nullptr));
    _exit(122);
  }
  close(in[0]);
  close(out[1]);
  s.to_engine = in[1];
  s.from_engine = out[0];
}

void send(Session& s, const std::string& line) {
  const std::string text = line + "\n";
  ASSERT_EQ(write(s.to_engine, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::size_t wait_for(Session& s, const std::string& text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  for (;;) {
    const std::size_t at = s.out.find(text, from);
    if (at != std::string::npos) return at;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return std::string::npos;
    pollfd p{s.from_engine, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(s.from_engine, buf, sizeof buf);
    if (n <= 0) return std::string::npos;
    s.out.append(buf, static_cast<std::size_t>(n));
  }
}

std::size_t wait_for_line(Session& s, const std::string& start, std::size_t from) {
  const std::size_t at = wait_for(s, "\n" + start, from);
  if (at == std::string::npos || wait_for(s, "\n", at + 1) == std::string::npos)
    return std::string::npos;
  return at + 1;
}

int wait_exit(Session& s) {
  wait_for(s, "\x01never\x01");  // reads to the end of the output
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    usleep(10000);
  }
  s.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void finish(Session& s) {
  if (s.to_engine >= 0) close(s.to_engine);
  if (s.pid > 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  if (s.from_engine >= 0) close(s.from_engine);
  fs::remove_all(s.dir);
}

std::string engine_move(const Session& s, std::size_t from) {
  const std::size_t at = s.out.find("\nmove ", from);
  if (at == std::string::npos) return "";
  const std::size_t end = s.out.find('\n', at + 1);
  return s.out.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

std::string line_at(const std::string& out, std::size_t at) {
  const std::size_t end = out.find('\n', at);
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int lines_starting(const std::string& out, const std::string& start) {
  int count = out.rfind(start, 0) == 0 ? 1 : 0;
  for (std::size_t at = out.find("\n" + start); at != std::string::npos; at = out.find("\n" + start, at + 1))
    ++count;
  return count;
}

std::string bestmove_at(const std::string& out, std::size_t at) {
  const std::string line = line_at(out, at);
  const std::size_t move = line.find(' ') + 1;
  return line.substr(move, line.find(' ', move) - move);
}

long long address_space_of(const Session& s) {
  std::ifstream statm("/proc/" + std::to_string(s.pid) + "/statm");
  long long pages = -1;
  if (!(statm >> pages)) return -1;
  return pages * sysconf(_SC_PAGESIZE);
}

int thread_count_of(const Session& s) {
  std::ifstream status("/proc/" + std::to_string(s.pid) + "/status");
  std::string word;
  while (status >> word)
    if (word == "Threads:") {
      int threads = -1;
      status >> threads;
      return threads;
    }
  return -1;
}
