#include "facilities/updater/archive_install.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tar_builder.h"

namespace zobrin::facilities {
namespace {

namespace fs = std::filesystem;
using testing::make_tar_gz;
using testing::TarEntry;
using Type = TarEntry::Type;

class ArchiveInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zobrin-archive-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "app" / "lib");
    write(root_ / "app" / "zobrin_desktop", "old binary");
    write(root_ / "app" / "lib" / "old.txt", "old");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string read(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  // Every path below root_, relative, sorted.
  std::vector<std::string> tree() const {
    std::vector<std::string> paths;
    for (const auto& item : fs::recursive_directory_iterator(root_)) paths.push_back(item.path().lexically_relative(root_).string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  fs::path root_;
};

TEST_F(ArchiveInstallTest, ReplacesTheApplicationDirectory) {
  const std::string archive = make_tar_gz({{Type::Directory, "Zobrin", ""},
                                           {Type::File, "Zobrin/zobrin_desktop", "new binary"},
                                           {Type::Directory, "Zobrin/share", ""},
                                           {Type::File, "Zobrin/share/readme.txt", "hello"},
                                           {Type::Symlink, "Zobrin/share/link", "readme.txt"},
                                           {Type::Hardlink, "Zobrin/copy", "Zobrin/zobrin_desktop"}});
  const auto installed = install_app_archive(archive, root_ / "app");
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  EXPECT_EQ(read(root_ / "app" / "zobrin_desktop"), "new binary");
  EXPECT_EQ(read(root_ / "app" / "share" / "link"), "hello");
  EXPECT_EQ(read(root_ / "app" / "copy"), "new binary");
  EXPECT_EQ(tree(), (std::vector<std::string>{"app", "app/copy", "app/share", "app/share/link", "app/share/readme.txt",
                                              "app/zobrin_desktop"}));
}

TEST_F(ArchiveInstallTest, RefusesEntriesOutsideTheTargetAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
  };
  const Case cases[] = {
      {"dot-dot entry", {{Type::File, "Zobrin/ok.txt", "x"}, {Type::File, "../evil.txt", "x"}}},
      {"dot-dot inside", {{Type::File, "Zobrin/../../evil.txt", "x"}}},
      {"absolute entry", {{Type::File, "/tmp/zobrin-evil.txt", "x"}}},
      {"symlink escaping", {{Type::Symlink, "Zobrin/link", "../../etc"}}},
      {"absolute symlink", {{Type::Symlink, "Zobrin/link", "/etc/passwd"}}},
      {"hardlink escaping", {{Type::Hardlink, "Zobrin/link", "../outside"}}},
      {"device-like entry", {{Type::Fifo, "Zobrin/pipe", ""}}},
  };
  const auto before = tree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(install_app_archive(make_tar_gz(c.entries), root_ / "app").ok());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(read(root_ / "app" / "zobrin_desktop"), "old binary");
  }
  EXPECT_FALSE(fs::exists("/tmp/zobrin-evil.txt"));
}

TEST_F(ArchiveInstallTest, RefusesArchivesWithoutOneTopLevelDirectory) {
  for (const auto& entries : {std::vector<TarEntry>{{Type::File, "loose.txt", "x"}},
                              std::vector<TarEntry>{{Type::Directory, "A", ""}, {Type::Directory, "B", ""}}}) {
    EXPECT_FALSE(install_app_archive(make_tar_gz(entries), root_ / "app").ok());
    EXPECT_EQ(read(root_ / "app" / "zobrin_desktop"), "old binary");
  }
  EXPECT_FALSE(install_app_archive("not an archive", root_ / "app").ok());
  EXPECT_EQ(tree(), (std::vector<std::string>{"app", "app/lib", "app/lib/old.txt", "app/zobrin_desktop"}));
}

}  // namespace
}  // namespace zobrin::facilities
