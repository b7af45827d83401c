#include "import/converter_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include "io/message.h"

extern char** environ;

namespace kyr {
namespace {

// Kept of its stderr, and of its stdout when read (the mesh list of a file of many meshes).
constexpr size_t kMaxMessageBytes = size_t{1} << 20;

// The first lines of the converter's stderr, for a message.
std::string Excerpt(const std::string& text) {
  std::string out = text.substr(0, 600);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

// Reads what the pipe holds; false once the writing end is closed (end of file).
bool ReadAvailable(int fd, std::string& text) {
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0;
    if (text.size() < kMaxMessageBytes)
      text.append(buffer, std::min(static_cast<size_t>(got), kMaxMessageBytes - text.size()));
  }
}

// Kills the converter and everything it started (it leads its own process group) and reaps it.
void Stop(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return "./" + name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ConverterPath(const object_lib& objects) { return JoinPath(objects.start_directory, "conv.exe"); }

std::string ConverterOutputPath(const object_lib& objects) {
  return JoinPath(objects.start_directory, "obj.$$$");
}

std::string FindConverter(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const std::string path = JoinPath(folder, "conv.exe");
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
      return path;
  }
  return std::string();
}

std::vector<std::string> ConverterArguments(const std::string& converter, const std::string& input,
                                            const std::string& output, double scale) {
  if (scale == 1.0) return {converter, "-b", input, output};
  // The shortest text that reads back as the same double, in the "C" form whatever the locale.
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, scale);
  return {converter, "-b", "-s", std::string(text, written.ptr), input, output};
}

bool RunConverterProgram(const std::vector<std::string>& arguments, const std::string& input,
                         const ConverterRunOptions& options, std::string* standard_output, std::string& error) {
  const std::string& converter = arguments.at(0);
  struct stat st {};
  if (::stat(converter.c_str(), &st) != 0) {
    error = Say(converter, ": converter not found");
    return false;
  }
  if (!S_ISREG(st.st_mode) || ::access(converter.c_str(), X_OK) != 0) {
    error = Say(converter, ": not an executable program");
    return false;
  }

  // fds[0] reads its stderr, outs[0] its stdout (when it is wanted).
  int fds[2], outs[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = Say(converter, ": cannot start: ", std::strerror(errno));
    return false;
  }
  if (standard_output && ::pipe2(outs, O_CLOEXEC) != 0) {
    error = Say(converter, ": cannot start: ", std::strerror(errno));
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (standard_output)
    posix_spawn_file_actions_adddup2(&actions, outs[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that a hung converter is stopped with whatever it started; default
  // signal handling and an empty mask whatever the editor has set up for itself.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);

  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, converter.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (standard_output) ::close(outs[1]);
  auto close_reads = [&] {
    ::close(fds[0]);
    if (standard_output) ::close(outs[0]);
  };
  if (spawned != 0) {
    close_reads();
    error = Say(converter, ": cannot start: ", std::strerror(spawned));
    return false;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  if (standard_output) ::fcntl(outs[0], F_SETFL, ::fcntl(outs[0], F_GETFL) | O_NONBLOCK);

  std::string message, output;
  // A pipe at its end is polled no more: it would wake the poll at once, again and again.
  bool message_open = true, output_open = standard_output != nullptr;
  auto read_both = [&] {
    if (message_open) message_open = ReadAvailable(fds[0], message);
    if (output_open) output_open = ReadAvailable(outs[0], output);
  };
  int status = 0;
  bool status_known = true;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      // Someone else reaped the child (SIGCHLD ignored): it has ended, its status is lost; the
      // output then tells whether it worked.
      status_known = false;
      break;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    const bool timed_out = waited >= std::chrono::milliseconds(options.timeout_ms);
    if (timed_out || (options.keep_waiting && !options.keep_waiting())) {
      Stop(pid);
      close_reads();
      error = timed_out ? Say(converter, ": did not finish within ", Fixed(options.timeout_ms / 1000.0, 1),
                              " seconds and was stopped")
                        : Say(converter, ": stopped before it finished");
      return false;
    }
    // Both pipes are drained as they fill, so that a talkative converter never blocks on one.
    // Once both are at their end the converter has closed them in exiting: its end is near, and
    // is looked for every millisecond rather than kept waiting for the poll's period.
    pollfd p[2] = {{message_open ? fds[0] : -1, POLLIN, 0}, {output_open ? outs[0] : -1, POLLIN, 0}};
    if (::poll(p, 2, message_open || output_open ? 50 : 1) > 0) read_both();
  }
  read_both();
  close_reads();
  if (standard_output) *standard_output = std::move(output);

  if (!status_known) return true;
  if (WIFSIGNALED(status)) {
    error = Say(converter, ": ended by signal ", WTERMSIG(status), " (", strsignal(WTERMSIG(status)),
                ") while converting ", input);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    const std::string text = Excerpt(message);
    error = Say(converter, ": failed with exit status ", WEXITSTATUS(status), text.empty() ? "" : ": ", text);
    return false;
  }
  return true;
}

bool RunConverter(const std::string& converter, const std::string& input, const std::string& output,
                  const ConverterRunOptions& options, std::string& error) {
  return RunConverterProgram(ConverterArguments(converter, input, output, options.scale), input, options, nullptr,
                             error);
}

}  // namespace kyr
