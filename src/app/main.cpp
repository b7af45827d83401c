// The KYR editor: creates its windows in order, shows the splash, and runs until Quit. Work that
// an editor which did not end left in a recovery copy is offered first; `kyr PROJECT.kyr` then
// starts with that project open, `kyr MESH` with the mesh dialog on that file for a new project.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "io/install_paths.h"
#include "ui/editor.h"

namespace {

constexpr const char* kUsage =
    "usage: kyr [--classic] [PROJECT.kyr | MESH]\n"
    "  Starts the KYR editor, with PROJECT.kyr open when given, or with a new project that\n"
    "  takes MESH (any mesh file the converter reads: .obj, .glb, .fbx, .3ds, ...) through the\n"
    "  mesh dialog.\n"
    "  --classic   the five classic windows for this run, instead of the main window\n"
    "              (View > Classic windows makes the choice for every run)\n"
    "  --help      this text\n"
    "  --version   the editor's version\n"
    "  --paths     where the editor finds its converter and pattern picture\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is needed, so they work without a display.
  const char* project = nullptr;
  bool classic = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--classic") == 0) {
      classic = true;
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("KYR version " KYR_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--paths") == 0) {
      const std::string start = std::filesystem::current_path().string();
      const std::string program = kyr::ProgramFolder();
      const std::string converter = kyr::FindInFolders(kyr::ConverterFolders(start, program), "conv.exe");
      const std::string pattern = kyr::FindInFolders(kyr::AssetFolders(start, program), "patern.bmp");
      std::printf("converter: %s\npattern: %s\n", converter.empty() ? "(not found)" : converter.c_str(),
                  pattern.empty() ? "(not found)" : pattern.c_str());
      return converter.empty() || pattern.empty() ? 1 : 0;
    }
    if (argv[i][0] == '-' || project != nullptr) {
      std::fprintf(stderr, "kyr: unexpected argument %s\n%s", argv[i], kUsage);
      return 2;
    }
    project = argv[i];
  }
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("KYR"));
  // Hidden dialogs and tool windows must not end the program; only Quit does.
  app.setQuitOnLastWindowClosed(false);
  try {
    kyr::ui::EditorOptions options;
    options.hosting = classic ? kyr::ui::Hosting::Classic : kyr::ui::Hosting::Remembered;
    kyr::ui::Editor editor(options);
    editor.OpenAtStart(project ? QString::fromLocal8Bit(project) : QString());
    app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("KYR"), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
