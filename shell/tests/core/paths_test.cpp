// Lexical path arithmetic and the well-known directories behind the path facility.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/paths.h"

namespace zobrin::platform::paths {
namespace {

// Empty input becomes ".", and repeated or trailing slashes collapse. ".." is kept at the start of
// a relative path but dropped at the root: "/a/b/../../.." climbs to "/" and stops there, while
// "../a/.." leaves "..".
TEST(Paths, Normalize) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "."},           {".", "."},           {"/", "/"},          {"//a///b/", "/a/b"}, {"a/./b/../c", "a/c"},
      {"../a/..", ".."},   {"../../x", "../../x"}, {"/../etc", "/etc"}, {"a/..", "."},        {"/a/b/../../..", "/"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(normalize(input), expected) << "\"" << input << "\"";
}

TEST(Paths, JoinAndResolve) {
  EXPECT_EQ(join({"a", "", "/b", "c/"}), "a/b/c");  // an absolute part does not reset a join
  EXPECT_EQ(join({}), ".");
  // Parts fold left to right onto the base, so "x" then "../y" gives "/home/ana/y". Unlike join,
  // an absolute part such as "/etc" replaces everything before it.
  EXPECT_EQ(resolve({"x", "../y"}, "/home/ana"), "/home/ana/y");
  EXPECT_EQ(resolve({"x", "/etc", "hosts"}, "/home/ana"), "/etc/hosts");
  // With no parts, the result is the normalised base with its trailing slash removed.
  EXPECT_EQ(resolve({}, "/home/ana/"), "/home/ana");
}

TEST(Paths, NamesAndExtensions) {
  EXPECT_EQ(basename("/a/b/c.txt").value(), "c.txt");
  EXPECT_EQ(basename("/a/b/c.txt", ".txt").value(), "c");
  EXPECT_EQ(basename("/a/b/.txt", ".txt").value(), ".txt");  // nothing would be left
  // A trailing slash is ignored, so the last real segment is the name.
  EXPECT_EQ(basename("/a/b/").value(), "b");
  EXPECT_FALSE(basename("/").ok());
  EXPECT_EQ(dirname("/a/b/c.txt").value(), "/a/b");
  EXPECT_EQ(dirname("/a").value(), "/");
  EXPECT_EQ(dirname("c.txt").value(), ".");
  EXPECT_FALSE(dirname("/").ok());
  EXPECT_EQ(extname("archive.tar.gz").value(), "gz");
  // A name with only a leading dot, a trailing dot, and the root all fail rather than giving an
  // empty extension.
  for (const std::string no_extension : {"README", ".bashrc", "name.", "/"}) {
    EXPECT_FALSE(extname(no_extension).ok()) << no_extension;
  }
}

// The maps are captured by value, so the lambdas stay valid after this returns. Files are found by
// the exact string of the requested path.
Environment fake(std::map<std::string, std::string> variables, std::map<std::string, std::string> files = {}) {
  Environment env;
  env.variable = [variables](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  env.read_file = [files](const std::filesystem::path& file) -> std::optional<std::string> {
    const auto found = files.find(file.string());
    return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  env.executable_dir = "/opt/zobrin";
  return env;
}

// The download folder comes from the user-dirs file under the config folder, with $HOME expanded,
// and the music folder's absolute path is taken as written.
TEST(Paths, DirectoriesFollowTheUsersSettings) {
  const auto env = fake({{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_CACHE_HOME", "relative/ignored"}},
                        {{"/cfg/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n"
                                                 "XDG_MUSIC_DIR=\"/media/music\"\n"}});
  // Folders without a setting fall back to fixed places under home. The app folders add the given
  // identifier to their base, and appLog adds logs to appData.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"home", "/home/ana"},
      {"config", "/cfg"},
      {"appConfig", "/cfg/com.zobrin.app"},
      {"data", "/home/ana/.local/share"},
      {"appData", "/home/ana/.local/share/com.zobrin.app"},
      {"appLog", "/home/ana/.local/share/com.zobrin.app/logs"},
      {"cache", "/home/ana/.cache"},  // a relative setting does not count
      {"appCache", "/home/ana/.cache/com.zobrin.app"},
      {"font", "/home/ana/.local/share/fonts"},
      {"download", "/home/ana/Descargas"},
      {"audio", "/media/music"},
      {"desktop", "/home/ana/Desktop"},
      {"temp", "/tmp"},
      {"resource", "/opt/zobrin"},
  };
  for (const auto& [name, expected] : cases) {
    const auto found = directory(name, "com.zobrin.app", env);
    ASSERT_TRUE(found.ok()) << name << ": " << found.error().message;
    EXPECT_EQ(found.value(), expected) << name;
  }
  // video is missing from the user-dirs file and yields an error rather than a default under home,
  // unlike desktop. runtime has no default either.
  EXPECT_EQ(directory("video", "com.zobrin.app", env).error().message, "the user's VIDEOS folder is not set");
  EXPECT_EQ(directory("runtime", "com.zobrin.app", env).error().message, "the runtime folder is not set");
  // Without HOME, even the home folder fails.
  EXPECT_EQ(directory("home", "com.zobrin.app", fake({})).error().message, "the home folder is unknown");
}

}  // namespace
}  // namespace zobrin::platform::paths
