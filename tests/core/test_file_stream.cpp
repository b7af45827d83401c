// Files read and written in pieces: the writer's all-or-nothing save with small and large pieces,
// and the reader's errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "io/file_stream.h"
#include "io/install_paths.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ListDir;
using kyr::testing::ReadFile;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

std::vector<uint8_t> Pattern(size_t n, int seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 11));
  return b;
}

}  // namespace

// Pieces below, at and above the buffer's size, and fills, in one file: the bytes in order.
TEST(AtomicFileWriter, WritesPiecesOfEverySizeInOrder) {
  TempDir dir;
  const std::string path = dir / "out.bin";
  WriteFile(path, {1, 2, 3});
  const size_t sizes[] = {0, 1, 31, 65535, 65536, 65537, 7, 300000, 2, 1 << 20, 65536 - 7};
  std::vector<uint8_t> want;
  AtomicFileWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(path, error)) << error;
  int seed = 0;
  for (const size_t n : sizes) {
    const std::vector<uint8_t> piece = Pattern(n, ++seed);
    ASSERT_TRUE(w.Write(piece.data(), piece.size()));
    want.insert(want.end(), piece.begin(), piece.end());
    ASSERT_TRUE(w.Fill(static_cast<uint8_t>(seed), n / 3));
    want.insert(want.end(), n / 3, static_cast<uint8_t>(seed));
  }
  // Bytes written over: early ones already in the file, and the last ones, still buffered.
  const std::vector<uint8_t> early = Pattern(70000, 99), late = Pattern(5, 98);
  ASSERT_TRUE(w.Overwrite(3, early.data(), early.size()));
  std::copy(early.begin(), early.end(), want.begin() + 3);
  ASSERT_TRUE(w.Overwrite(want.size() - late.size(), late.data(), late.size()));
  std::copy(late.begin(), late.end(), want.end() - late.size());
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{1, 2, 3})) << "untouched until Commit";
  EXPECT_EQ(ListDir(dir.path()).size(), 2u) << "the target and the temporary file";
  ASSERT_TRUE(w.Commit(error)) << error;
  EXPECT_EQ(ReadFile(path), want);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.bin"});
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicFileWriter, WithoutCommitOrWhenCommitFailsTheTargetStays) {
  TempDir dir;
  const std::string path = dir / "keep.bin";
  WriteFile(path, {9, 9});
  const std::vector<uint8_t> big = Pattern(200000, 3);
  {
    AtomicFileWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(path, error)) << error;
    w.Write(big.data(), big.size());
  }  // dropped: the temporary file goes with it
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"keep.bin"});

  // Writing over bytes that were never written fails, and the commit says so.
  {
    AtomicFileWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(path, error)) << error;
    w.Write(big.data(), 10);
    EXPECT_FALSE(w.Overwrite(8, big.data(), 3));
    EXPECT_FALSE(w.Commit(error));
    EXPECT_NE(error.find(path + ": cannot write"), std::string::npos) << error;
  }
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"keep.bin"});

  // The target is a folder: the rename fails, names the file and removes the temporary file.
  const std::string folder = dir / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteFile(folder + "/inside", {1});
  AtomicFileWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(folder, error)) << error;
  w.Write(big.data(), big.size());
  EXPECT_FALSE(w.Commit(error));
  EXPECT_NE(error.find(folder + ": cannot replace the file"), std::string::npos) << error;
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"folder", "keep.bin"}));

  AtomicFileWriter none;
  EXPECT_FALSE(none.Open(dir / "no-such-folder/x.bin", error));
  EXPECT_NE(error.find("no-such-folder/x.bin: cannot create a file in its folder"),
            std::string::npos)
      << error;
}

TEST(FileReader, ReadsInPiecesAndSaysWhatWentWrong) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(100000, 5);
  WriteFile(dir / "f.bin", bytes);
  FileReader r;
  std::string error;
  ASSERT_TRUE(r.Open(dir / "f.bin", error, 1 << 20)) << error;
  EXPECT_EQ(r.size(), bytes.size());
  std::vector<uint8_t> a(10), b(99990);
  ASSERT_TRUE(r.Read(a.data(), a.size()));
  ASSERT_TRUE(r.Read(b.data(), b.size()));
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, bytes);
  uint8_t more;
  EXPECT_FALSE(r.Read(&more, 1));
  EXPECT_NE(r.error().find("f.bin: the file became shorter while it was read"), std::string::npos)
      << r.error();

  struct Case {
    std::string path;
    uint64_t max_bytes;
    std::string reason;
  } cases[] = {
      {dir / "none.bin", 1 << 20, "none.bin: file not found"},
      {dir.path(), 1 << 20, ": not a regular file"},
      {dir / "f.bin", 99999, "f.bin: file too large (100000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    FileReader bad;
    EXPECT_FALSE(bad.Open(c.path, error, c.max_bytes));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Files committed together: each target gets its bytes, in the order given, with no temporary file
// left; a target that cannot be replaced stops the commit there, and the files after it are not
// written.
TEST(AtomicFileWriter, FilesCommittedTogether) {
  TempDir dir;
  const std::vector<uint8_t> big = Pattern(300000, 5);
  const std::string folder = dir / "b";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteFile(dir / "c", {7});
  for (bool with_folder : {false, true}) {
    SCOPED_TRACE(with_folder ? "a folder in the way" : "all can be written");
    const std::vector<std::string> paths = {dir / "a", with_folder ? folder : dir / "d", dir / "c"};
    std::string error;
    {
      std::vector<AtomicFileWriter> files(paths.size());
      std::vector<AtomicFileWriter*> all;
      for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(files[i].Open(paths[i], error)) << error;
        files[i].Write(big.data(), big.size() - 4 * i - (with_folder ? 1 : 0));
        all.push_back(&files[i]);
      }
      EXPECT_EQ(CommitTogether(all, error), !with_folder) << error;
    }
    EXPECT_EQ(ReadFile(dir / "a"), std::vector<uint8_t>(big.begin(), big.end() - (with_folder ? 1 : 0)));
    // "c" keeps what the first round gave it when the folder stops the second.
    EXPECT_EQ(ReadFile(dir / "c"), std::vector<uint8_t>(big.begin(), big.end() - 8));
    if (with_folder) {
      EXPECT_NE(error.find(folder + ": cannot replace the file"), std::string::npos) << error;
    }
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a", "b", "c", "d"}));
  }
}

// The converter and the pattern picture: the start folder, the program's folder, then the
// installation's lib/kyr or share/kyr beside the program's bin.
TEST(InstallPaths, FoldersSearchedInOrder) {
  EXPECT_EQ(ConverterFolders("/home/u", "/usr/bin"), (std::vector<std::string>{"/home/u", "/usr/bin", "/usr/lib/kyr"}));
  EXPECT_EQ(AssetFolders("/home/u", "/opt/kyr/bin"),
            (std::vector<std::string>{"/home/u", "/opt/kyr/bin", "/opt/kyr/share/kyr"}));
  EXPECT_EQ(ConverterFolders(".", "/bin"), (std::vector<std::string>{".", "/bin", "/lib/kyr"}));
  EXPECT_EQ(ConverterFolders(".", ""), (std::vector<std::string>{".", "", ""}));

  TempDir dir;
  for (const char* f : {"start", "bin", "lib", "lib/kyr"}) ASSERT_EQ(mkdir((dir / f).c_str(), 0700), 0);
  const std::vector<std::string> folders = ConverterFolders(dir / "start", dir / "bin");
  EXPECT_EQ(FindInFolders(folders, "conv.exe"), "");
  WriteFile(dir / "lib/kyr/conv.exe", {1});
  EXPECT_EQ(FindInFolders(folders, "conv.exe"), dir / "lib/kyr/conv.exe");
  WriteFile(dir / "bin/conv.exe", {1});
  EXPECT_EQ(FindInFolders(folders, "conv.exe"), dir / "bin/conv.exe");
  ASSERT_EQ(mkdir((dir / "start/conv.exe").c_str(), 0700), 0);  // a folder of that name does not count
  EXPECT_EQ(FindInFolders(folders, "conv.exe"), dir / "bin/conv.exe");
}
