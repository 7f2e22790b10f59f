// Runs the built program on scripted standard input in a fresh temporary
// directory and compares what it prints and writes byte for byte.
//
// Each tests/transcripts/*.case file is one case, made of sections that
// start with a line "=== NAME [ARGUMENT]":
//   args           command-line arguments, split at blanks
//   stdin          the input lines
//   stdout         the exact output; "=== stdout noeol" drops the last line feed
//   contains       lines that must each appear somewhere in the output
//   lacks          lines that must appear nowhere in the output
//   given NAME     a file placed in the directory before the run
//   copy PATH      a project file (relative to the source tree) copied in
//   file NAME      the exact content of a file the run must leave ("noeol" as above)
//   absent NAME    a file the run must not leave
//   exit           the expected exit code (0 when not given)
//   timeout        seconds before the run counts as hung (default 60)
// Lines before the first section are comments.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Section {
  std::string name;
  std::string argument;
  bool noeol = false;
  std::string body;
};

struct Case {
  std::string name;
  fs::path path;
  std::vector<Section> sections;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.path.filename().string(); }

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Case parse_case(const fs::path& p) {
  Case c;
  c.path = p;
  c.name = p.stem().string();
  for (char& ch : c.name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  std::istringstream in(read_file(p));
  std::string line;
  Section* cur = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      Section s;
      std::istringstream words(line.substr(4));
      words >> s.name;
      std::string w;
      while (words >> w) {
        if (w == "noeol")
          s.noeol = true;
        else
          s.argument = w;
      }
      c.sections.push_back(s);
      cur = &c.sections.back();
    } else if (cur) {
      cur->body += line + "\n";
    }
  }
  for (Section& s : c.sections)
    if (s.noeol && !s.body.empty() && s.body.back() == '\n') s.body.pop_back();
  return c;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(VELDRANE_TRANSCRIPTS))
    if (e.path().extension() == ".case") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) cases.push_back(parse_case(f));
  return cases;
}

struct RunResult {
  std::string out;
  int exit_code = -1;
  bool timed_out = false;
};

RunResult run_program(const fs::path& dir, const std::vector<std::string>& args,
                      const std::string& input, int timeout_seconds) {
  const fs::path in_path = dir / ".stdin";
  const fs::path out_path = dir / ".stdout";
  {
    std::ofstream f(in_path, std::ios::binary);
    f << input;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELDRANE_EXE));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDRANE_EXE, argv.data());
    _exit(122);
  }
  RunResult r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  r.out = read_file(out_path);
  fs::remove(in_path);
  fs::remove(out_path);
  return r;
}

class Transcript : public ::testing::TestWithParam<Case> {};

TEST_P(Transcript, MatchesByteForByte) {
  const Case& c = GetParam();
  char tmpl[] = "/tmp/veldrane-transcript-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;

  std::vector<std::string> args;
  std::string input;
  int expected_exit = 0;
  int timeout_seconds = 60;
  for (const Section& s : c.sections) {
    if (s.name == "args") {
      std::istringstream words(s.body);
      std::string w;
      while (words >> w) args.push_back(w);
    } else if (s.name == "stdin") {
      input = s.body;
    } else if (s.name == "given") {
      std::ofstream f(dir / s.argument, std::ios::binary);
      f << s.body;
    } else if (s.name == "copy") {
      const fs::path src = fs::path(VELDRANE_SOURCE_DIR) / s.argument;
      fs::copy_file(src, dir / src.filename());
    } else if (s.name == "exit") {
      expected_exit = std::atoi(s.body.c_str());
    } else if (s.name == "timeout") {
      timeout_seconds = std::atoi(s.body.c_str());
    }
  }

  const RunResult r = run_program(dir, args, input, timeout_seconds);
  EXPECT_FALSE(r.timed_out) << c.path << ": no end within " << timeout_seconds << " s";
  EXPECT_EQ(r.exit_code, expected_exit) << c.path;

  for (const Section& s : c.sections) {
    if (s.name == "stdout") {
      EXPECT_EQ(r.out, s.body) << c.path << ": standard output differs";
    } else if (s.name == "contains" || s.name == "lacks") {
      std::istringstream lines(s.body);
      std::string want;
      while (std::getline(lines, want)) {
        const bool found = r.out.find(want) != std::string::npos;
        if (s.name == "contains")
          EXPECT_TRUE(found) << c.path << ": output lacks \"" << want << "\"\n" << r.out;
        else
          EXPECT_FALSE(found) << c.path << ": output holds \"" << want << "\"\n" << r.out;
      }
    } else if (s.name == "file") {
      const fs::path f = dir / s.argument;
      ASSERT_TRUE(fs::exists(f)) << c.path << ": " << s.argument << " was not written";
      EXPECT_EQ(read_file(f), s.body) << c.path << ": " << s.argument << " differs";
    } else if (s.name == "absent") {
      EXPECT_FALSE(fs::exists(dir / s.argument)) << c.path << ": " << s.argument << " exists";
    }
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
