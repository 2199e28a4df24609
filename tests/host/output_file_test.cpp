// Output files beside the workbook: which names may take one, and a replacement that never puts a
// file in the place of a pipe or device.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/files/output_file.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(OutputName, WhatANameStandsForDecidesWhetherAnOutputMayGoThere) {
  TempFolder folder;
  const fs::path book = folder.WriteFile("book.xlsx", "workbook");
  fs::create_symlink("book.xlsx", folder / "link-to-book.xlsx");
  folder.WriteFile("old.txt", "an earlier output");
  fs::create_symlink(folder / "elsewhere.txt", folder / "link.txt");
  fs::create_directory(folder / "dir");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", folder / "link-to-pipe");
  const bool device = ::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sock_path = (folder / "sock").string();
  ASSERT_LT(sock_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, sock_path.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    fs::path workbook;
    const char* kind;
  };
  const Case cases[] = {
      {"missing.txt", book, ""},
      {"old.txt", book, ""},
      {"link.txt", book, ""},           // replaced, never written through
      {"link-to-pipe", book, ""},       // the link is replaced, the pipe stays
      {"dir", book, "a folder"},
      {"pipe", book, "a named pipe (FIFO)"},
      {"null", book, "a device"},
      {"sock", book, "a socket"},
      {"book.xlsx", book, "the workbook itself"},
      {"book.xlsx", folder / "link-to-book.xlsx", "the workbook itself"},  // opened through a link
      {"link-to-book.xlsx", folder / "link-to-book.xlsx", "the workbook itself"},
      {"link-to-book.xlsx", book, ""},  // another link: replaced, the workbook stays
      {"book.xlsx", fs::path(), ""},    // no workbook file: an ordinary file
  };
  for (const Case& c : cases) {
    if (!device && std::string(c.name) == "null") continue;  // no device node without the privilege
    EXPECT_EQ(OutputNameIsNoFile(folder / c.name, c.workbook), c.kind) << c.name << " with " << c.workbook;
  }
  ::close(sock);
}

TEST(OutputName, AReplacementNeverTakesThePlaceOfAPipe) {
  TempFolder folder;
  const fs::path pipe = folder / "out.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string failed = ReplaceFileNoFollow(pipe, "output");
  EXPECT_NE(failed.find(pipe.string()), std::string::npos) << failed;
  EXPECT_NE(failed.find("a named pipe (FIFO)"), std::string::npos) << failed;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "a temporary was left";
}

}  // namespace
}  // namespace velantis
