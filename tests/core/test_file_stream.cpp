// Files read and written in pieces: the writer's all-or-nothing save with small and large pieces,
// and the reader's errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "io/file_stream.h"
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
