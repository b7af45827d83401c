// kyr-tool: the editor's core without windows.
#include <cstdio>
#include <exception>

#include "tool/edit_operations.h"
#include "tool/tool.h"

using namespace kyr::tool;

// The commands, then the operations of "edit": the manual page and the shell completion read
// these lines.
static void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: kyr-tool COMMAND ARGS...\n");
  for (const Command& c : Commands()) std::fprintf(out, "  kyr-tool %s %s\n", c.name, c.usage);
  std::fprintf(out, "OPERATION of edit, applied in the order given:\n");
  for (const EditOperation& op : EditOperations()) std::fprintf(out, "  %s\n", op.usage);
  std::fprintf(out, "  kyr-tool --help       this text\n  kyr-tool --version    kyr-tool's version\n");
}

int main(int argc, char** argv) {
  // No command at all prints the usage to stderr and exits 2, the same as an unknown command.
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (name == "--version") {
    // KYR_VERSION has to be a string literal, since it is joined to the prefix at compile time.
    std::puts("kyr-tool " KYR_VERSION);
    return 0;
  }
  // The first command whose name matches runs with the arguments after its name; its return value
  // becomes the exit status.
  for (const Command& c : Commands()) {
    if (name != c.name) continue;
    try {
      return c.run(Args(argv + 2, argv + argc));
    } catch (const UsageError& e) {
      std::fprintf(stderr, "kyr-tool: %s\nusage: kyr-tool %s %s\n", e.what(), c.name, c.usage);
      return 2;
    } catch (const InputError& e) {
      std::fprintf(stderr, "kyr-tool: %s\n", e.what());
      return 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kyr-tool: %s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "kyr-tool: unknown command %s\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}
