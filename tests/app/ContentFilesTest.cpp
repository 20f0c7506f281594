/** @file ContentFilesTest.cpp A content folder is outside input: FIFOs, folders, huge files and sounds that
 * do not decode are problems with their files, never a hang or a crash. */
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/ContentFiles.h"
#include "app/ContentLoader.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using app_testing::ContentDirectory;

// A copy of the shipped content to spoil.
class ContentFolder : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        fs::copy(ContentDirectory(), folder.Path(), fs::copy_options::recursive);
    }
    fs::path At(const std::string& name) const { return fs::path(folder.Path()) / name; }

    // The problems of the one file named, as one text.
    std::string ProblemsOf(const ContentLoader& loader, const std::string& file) const {
        std::string text;
        for (const ContentError& problem : loader.Problems()) {
            if (problem.file == file) {
                text += problem.what + "\n";
            }
        }
        return text;
    }

    engine::test::TempFolder folder;
};

TEST_F(ContentFolder, TheShippedCopyIsSound) {
    ContentLoader loader;
    EXPECT_TRUE(loader.LoadAndValidate(folder.Path()));
}

TEST_F(ContentFolder, AFifoOrAFolderInPlaceOfAContentFileIsAProblemNotAHang) {
    fs::remove(At("city.json"));
    ASSERT_EQ(::mkfifo(At("city.json").c_str(), 0600), 0);
    fs::remove(At("packs.json"));
    fs::create_directory(At("packs.json"));
    ContentLoader loader;
    EXPECT_FALSE(loader.LoadAndValidate(folder.Path()));
    EXPECT_NE(ProblemsOf(loader, "city.json").find("not a regular file"), std::string::npos)
        << ProblemsOf(loader, "city.json");
    EXPECT_NE(ProblemsOf(loader, "packs.json").find("not a regular file"), std::string::npos)
        << ProblemsOf(loader, "packs.json");
    EXPECT_EQ(ProblemsOf(loader, "buses.json"), "");
}

TEST_F(ContentFolder, AFileOverTheLimitIsRefusedWithItsSize) {
    std::string text;
    std::optional<std::string> problem = ContentFiles::ReadText(At("packs.json"), text, 100);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("more than the 100 a content file may have"), std::string::npos) << *problem;
    EXPECT_EQ(text, "");
    // /proc files say they are empty and are not: the limit holds all the same.
    problem = ContentFiles::ReadText("/proc/self/maps", text, 100);
    EXPECT_TRUE(problem.has_value());
    EXPECT_EQ(ContentFiles::ReadText(At("packs.json"), text), std::nullopt);
    EXPECT_EQ(text, engine::test::TempFolder::Read(At("packs.json").string()));
}

TEST_F(ContentFolder, ASoundThatDoesNotDecodeIsAProblemOfTheContentOggIncluded) {
    // The malformed stream that corrupted memory in the decoder the game used before.
    fs::copy_file(ContentDirectory().parent_path() / "fuzz" / "seeds" / "sound_decoders" /
                      "malformed_vorbis_header.ogg",
                  At("audio/horn_two.ogg"));
    engine::test::TempFolder::Write(At("audio/broken.WAV").string(), "RIFF....WAVEfmt ");
    ContentLoader loader;
    EXPECT_FALSE(loader.LoadAndValidate(folder.Path()));
    EXPECT_NE(ProblemsOf(loader, "audio/horn_two.ogg").find("Ogg Vorbis"), std::string::npos)
        << ProblemsOf(loader, "audio/horn_two.ogg");
    EXPECT_NE(ProblemsOf(loader, "audio/broken.WAV"), "");
    EXPECT_EQ(loader.Problems().size(), 2u);
}

} // namespace
