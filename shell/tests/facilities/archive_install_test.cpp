#include "facilities/updater/install_layout.h"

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
    fs::create_directories(root_ / "app" / "0.5.10" / "lib");
    write(root_ / "app" / "zobrin-install.json", R"({"layout": 1})");
    write(root_ / "app" / "0.5.10" / "zobrin_desktop", "old binary");
    write(root_ / "app" / "0.5.10" / "lib" / "old.txt", "old");
    fs::create_directory_symlink("0.5.10", root_ / "app" / "current");
    layout_ = InstallLayout{root_ / "app", "0.5.10"};
  }
  platform::Result<void> install(const std::string& archive) { return install_version(layout_, archive, "0.5.11"); }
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
  InstallLayout layout_;
};

TEST_F(ArchiveInstallTest, InstallsBesideTheRunningVersionAndSwitchesCurrent) {
  const std::string archive = make_tar_gz({{Type::Directory, "Zobrin", ""},
                                           {Type::File, "Zobrin/zobrin_desktop", "new binary"},
                                           {Type::Directory, "Zobrin/share", ""},
                                           {Type::File, "Zobrin/share/readme.txt", "hello"},
                                           {Type::Symlink, "Zobrin/share/link", "readme.txt"},
                                           {Type::Hardlink, "Zobrin/copy", "Zobrin/zobrin_desktop"}});
  const auto installed = install(archive);
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  EXPECT_EQ(read(root_ / "app" / "current" / "zobrin_desktop"), "new binary");
  EXPECT_EQ(read(root_ / "app" / "0.5.11" / "share" / "link"), "hello");
  EXPECT_EQ(read(root_ / "app" / "0.5.11" / "copy"), "new binary");
  EXPECT_EQ(fs::read_symlink(root_ / "app" / "current"), fs::path("0.5.11"));
  // The running version stays until the new one has started once.
  EXPECT_EQ(read(root_ / "app" / "0.5.10" / "zobrin_desktop"), "old binary");
  EXPECT_NE(read(root_ / "app" / "zobrin-install.json").find(R"("pending": "0.5.11")"), std::string::npos);

  settle_after_start(layout_);  // the old version starting again settles nothing
  EXPECT_TRUE(fs::exists(root_ / "app" / "0.5.10"));
  settle_after_start(InstallLayout{root_ / "app", "0.5.11"});
  EXPECT_FALSE(fs::exists(root_ / "app" / "0.5.10"));
  EXPECT_EQ(tree(), (std::vector<std::string>{"app", "app/0.5.11", "app/0.5.11/copy", "app/0.5.11/share",
                                              "app/0.5.11/share/link", "app/0.5.11/share/readme.txt",
                                              "app/0.5.11/zobrin_desktop", "app/current", "app/zobrin-install.json"}));
  EXPECT_EQ(read(root_ / "app" / "zobrin-install.json").find("pending"), std::string::npos);
}

TEST_F(ArchiveInstallTest, OnlyAProgramInsideTheMarkedLayoutMayUpdate) {
  EXPECT_TRUE(find_install_layout(root_ / "app" / "0.5.10" / "zobrin_desktop").ok());
  fs::create_directories(root_ / "bin");
  write(root_ / "bin" / "zobrin_desktop", "a build");
  write(root_ / "bin" / "neighbour", "someone else's");
  for (const fs::path& program : {root_ / "bin" / "zobrin_desktop", root_ / "zobrin_desktop",
                                  root_ / "app" / "current" / "zobrin_desktop" /* unresolved: the caller resolves links */}) {
    SCOPED_TRACE(program.string());
    const auto layout = find_install_layout(program);
    ASSERT_FALSE(layout.ok());
    EXPECT_NE(layout.error().message.find("cannot update itself"), std::string::npos);
  }
  // A system package's layout is its package manager's to update.
  write(root_ / "app" / "zobrin-install.json", R"({"layout": 1, "managedBy": "dpkg"})");
  const auto managed = find_install_layout(root_ / "app" / "0.5.10" / "zobrin_desktop");
  ASSERT_FALSE(managed.ok());
  EXPECT_NE(managed.error().message.find("managed by dpkg"), std::string::npos);
  fs::remove(root_ / "app" / "zobrin-install.json");
  EXPECT_FALSE(find_install_layout(root_ / "app" / "0.5.10" / "zobrin_desktop").ok());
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
    EXPECT_FALSE(install(make_tar_gz(c.entries)).ok());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(fs::read_symlink(root_ / "app" / "current"), fs::path("0.5.10"));
  }
  EXPECT_FALSE(fs::exists("/tmp/zobrin-evil.txt"));
}

TEST_F(ArchiveInstallTest, RefusesArchivesWithoutOneTopLevelDirectory) {
  for (const auto& entries : {std::vector<TarEntry>{{Type::File, "loose.txt", "x"}},
                              std::vector<TarEntry>{{Type::Directory, "A", ""}, {Type::Directory, "B", ""}}}) {
    EXPECT_FALSE(install(make_tar_gz(entries)).ok());
    EXPECT_EQ(fs::read_symlink(root_ / "app" / "current"), fs::path("0.5.10"));
  }
  EXPECT_FALSE(install("not an archive").ok());
  EXPECT_EQ(tree(), (std::vector<std::string>{"app", "app/0.5.10", "app/0.5.10/lib", "app/0.5.10/lib/old.txt",
                                              "app/0.5.10/zobrin_desktop", "app/current", "app/zobrin-install.json"}));
}

}  // namespace
}  // namespace zobrin::facilities
