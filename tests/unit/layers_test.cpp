// The tree's layers: every quoted include of a layer's sources names a folder the table lets that
// layer use. Layers point down; the tools, tests, benchmarks and examples sit on top of them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Which folders each layer's files may include, besides its own. The platforms implement the
// contract (base/platform.h) and run the show through its entry (app/entry.h), nothing more.
// A table laid out by hand.
// clang-format off
const std::map<std::string, std::set<std::string>> mayInclude = {
    {"include",           {}},
    {"music",             {"include"}},
    {"playback",          {"music", "include", "base"}},
    {"base",              {}},
    {"gfx",               {}},
    {"geometry",          {"base"}},
    {"text2d",            {"gfx", "base"}},
    {"scenes",            {"geometry", "text2d", "gfx", "base"}},
    {"app",               {"scenes", "geometry", "text2d", "gfx", "playback", "music", "include", "base"}},
    {"platform/common",   {"base"}},
    {"platform/headless", {"base"}},
    {"platform/sdl",      {"base", "app/entry.h"}},
    {"platform/web",      {"base", "app/entry.h"}},
    {"platform/win32",    {"base", "app/entry.h"}},
};
// clang-format on

// The layer a path below the tree's root belongs to: its first folder, the platform's own folder
// under platform/, and include/ for the public header's "zarnex/..." paths.
std::string layerOf(const std::string& path) {
    if (path.rfind("zarnex/", 0) == 0) return "include";
    const std::string first = path.substr(0, path.find('/'));
    if (first != "platform") return first;
    const size_t second = path.find('/', first.size() + 1);
    return path.substr(0, second);
}

bool allowed(const std::string& layer, const std::string& included) {
    const std::string target = layerOf(included);
    if (target == layer) return true;
    const std::set<std::string>& uses = mayInclude.at(layer);
    return uses.count(target) || uses.count(included);
}

TEST(Layers, EveryIncludeFollowsTheTable) {
    const fs::path root = ZARNEX_SOURCE_DIR;
    for (const auto& [layer, uses] : mayInclude) {
        ASSERT_TRUE(fs::is_directory(root / layer)) << layer;
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            const std::string name = fs::relative(entry.path(), root).string();
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::string prefix = "#include \"";
                if (line.rfind(prefix, 0) != 0) continue;
                const std::string included = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
                EXPECT_TRUE(allowed(layer, included)) << name << ":" << number << " includes " << included;
            }
        }
        EXPECT_GT(files, 0) << layer;
    }
}

// The table's own reading of paths, on the cases that are easy to get wrong.
TEST(Layers, PathsMapToTheirLayer) {
    EXPECT_EQ(layerOf("zarnex/xm.h"), "include");
    EXPECT_EQ(layerOf("platform/web/gl.h"), "platform/web");
    EXPECT_EQ(layerOf("app/entry.h"), "app");
    EXPECT_TRUE(allowed("platform/sdl", "app/entry.h"));
    EXPECT_FALSE(allowed("platform/sdl", "app/show.h"));
    EXPECT_FALSE(allowed("platform/sdl", "platform/web/gl.h"));
    EXPECT_FALSE(allowed("music", "base/platform.h"));
    EXPECT_FALSE(allowed("gfx", "base/settings.h"));
}

}  // namespace
