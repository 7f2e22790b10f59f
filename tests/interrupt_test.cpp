// The console interrupt: at the prompt it ends the program, which still
// writes its listing and exits with code 0.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Starts the program in dir with a pipe as its input and a file as its output.
pid_t start_engine(const fs::path& dir, int* input_fd) {
  int to_child[2];
  if (pipe(to_child) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(to_child[0], 0);
    dup2(out, 1);
    close(to_child[1]);
    execl(VELDRANE_EXE, VELDRANE_EXE, static_cast<char*>(nullptr));
    _exit(122);
  }
  close(to_child[0]);
  *input_fd = to_child[1];
  return pid;
}

bool wait_for_output(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(file)) {
      FILE* f = std::fopen(file.c_str(), "r");
      std::string s;
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      std::fclose(f);
      if (s.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int wait_exit(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

// Starts the program in a fresh directory and waits for its first prompt.
fs::path start_at_prompt(pid_t* pid, int* input) {
  char tmpl[] = "/tmp/veldrane-interrupt-XXXXXX";
  EXPECT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  *pid = start_engine(dir, input);
  EXPECT_GT(*pid, 0);
  EXPECT_TRUE(wait_for_output(dir / "out.txt", "Your move is? "));
  return dir;
}

}  // namespace

TEST(Interrupt, AtThePromptEndsWithListingAndCodeZero) {
  pid_t pid = -1;
  int input = -1;
  const fs::path dir = start_at_prompt(&pid, &input);
  ASSERT_GT(pid, 0);
  kill(pid, SIGINT);
  EXPECT_EQ(wait_exit(pid), 0);
  close(input);
  EXPECT_TRUE(fs::exists(dir / "chess.lst"));
  fs::remove_all(dir);
}

TEST(Interrupt, AfterACommandStillEndsAtThePrompt) {
  // The interpreter re-arms the quitting handler for every input wait.
  pid_t pid = -1;
  int input = -1;
  const fs::path dir = start_at_prompt(&pid, &input);
  ASSERT_GT(pid, 0);
  const char line[] = "protover 2\n";
  ASSERT_EQ(write(input, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
  ASSERT_TRUE(wait_for_output(dir / "out.txt", "feature done=1\n\nYour move is? "));
  kill(pid, SIGINT);
  EXPECT_EQ(wait_exit(pid), 0);
  close(input);
  fs::remove_all(dir);
}
