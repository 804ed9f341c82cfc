// Where the game looks for its assets: given, beside the program, installed under share/, or (only from
// its own build tree) the source tree.
#include "app/assets_location.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {
using namespace hp;
namespace fs = std::filesystem;

void makeAssets(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    test::writeBytes(dir / "scenes" / "build.json", "{}");
}

TEST(AssetsLocation, EachLayoutFindsItsOwnAssets) {
    test::TempFolder t;
    const fs::path build = t / "build", source = t / "source" / "assets";
    makeAssets(source);
    makeAssets(t / "unpacked" / "assets");
    makeAssets(t / "prefix" / "share" / "hallpass");
    fs::create_directories(build / "src" / "app");
    fs::create_directories(t / "elsewhere" / "bin");
    struct Case {
        const char* layout;
        fs::path executable;
        fs::path expected;
    } cases[] = {
        {"a folder with assets beside the program", t / "unpacked" / "hallpass", t / "unpacked" / "assets"},
        {"installed under a prefix", t / "prefix" / "bin" / "hallpass", t / "prefix" / "share" / "hallpass"},
        {"still in its build tree", build / "src" / "app" / "hallpass", source},
        // Never the source tree from outside the build tree: the fault then names the installed place.
        {"copied out with no assets", t / "elsewhere" / "bin" / "hallpass",
         t / "elsewhere" / "share" / "hallpass"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locateAssets(std::nullopt, c.executable, build, source), c.expected) << c.layout;
    EXPECT_EQ(locateAssets(std::string("/given"), t / "prefix" / "bin" / "hallpass", build, source),
              fs::path("/given"))
        << "--assets wins";
}

}  // namespace
