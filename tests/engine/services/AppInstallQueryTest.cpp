/** @file AppInstallQueryTest.cpp Where desktop entries are looked for, and which app ids are refused. */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/DesktopAppInstallQuery.h"
#include "engine/services/FakeAppInstallQuery.h"
#include "tests/engine/services/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempFolder;

// Checks where installed apps are looked for and which ids are turned away. The fixture points
// HOME and the two XDG variables into a temporary folder, and this helper writes a minimal desktop
// entry into a chosen applications folder, so each test decides what is installed. The desktop
// query is asked about real files and its folder list is compared under different variable values;
// the fake has to refuse the same ids.
void InstallDesktopEntry(const std::string& applicationsFolder, const std::string& appId) {
    std::filesystem::create_directories(applicationsFolder);
    TempFolder::Write(applicationsFolder + "/" + appId + ".desktop", "[Desktop Entry]\nName=" + appId + "\n");
}

// A data home and two system data folders of our own, so nothing on the machine running the tests counts.
class AppInstallQueryTest : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom, so folder_ must
    // precede the paths made from it, and the paths must precede the ScopedEnv members that take
    // their c_str().
    TempFolder folder_;
    const std::string home_ = folder_.File("home");
    const std::string dataHome_ = folder_.File("data-home");
    const std::string dirs_ = folder_.File("dir-a") + ":" + folder_.File("dir-b");
    ScopedEnv homeEnv_{"HOME", home_.c_str()};
    ScopedEnv dataHomeEnv_{"XDG_DATA_HOME", dataHome_.c_str()};
    ScopedEnv dataDirsEnv_{"XDG_DATA_DIRS", dirs_.c_str()};
};

TEST_F(AppInstallQueryTest, FindsADesktopEntryInAnyOfTheSearchFolders) {
    InstallDesktopEntry(dataHome_ + "/applications", "org.example.UserApp");
    InstallDesktopEntry(folder_.File("dir-a/applications"), "org.example.FirstSystemApp");
    InstallDesktopEntry(folder_.File("dir-b/applications"), "org.example.SecondSystemApp");
    // A directory with the name an entry would have, so a check for mere existence would wrongly
    // accept it.
    std::filesystem::create_directories(folder_.File("dir-b/applications/org.example.Folder.desktop"));
    DesktopAppInstallQuery query;

    EXPECT_TRUE(query.IsInstalled("org.example.UserApp"));
    EXPECT_TRUE(query.IsInstalled("org.example.FirstSystemApp"));
    EXPECT_TRUE(query.IsInstalled("org.example.SecondSystemApp"));
    EXPECT_FALSE(query.IsInstalled("org.example.Missing"));
    EXPECT_FALSE(query.IsInstalled("org.example.Folder")); // a folder is no desktop entry
    EXPECT_FALSE(query.IsInstalled("org.example.userapp")); // ids are case-sensitive
}

TEST_F(AppInstallQueryTest, SearchFoldersFollowTheXdgVariablesAndTheirDefaults) {
    // A null pointer leaves the variable unset, while "" sets it to nothing; both must lead to the
    // defaults.
    struct Case {
        const char* dataHome;
        const char* dataDirs;
        std::vector<std::string> expected;
    };
    const std::string dataHome = dataHome_;
    // In the last case "relative" is dropped in both variables because it is no absolute path, and
    // so are the empty parts after "::". That leaves /opt/share alone, and since one usable folder
    // remains, the system defaults are not added.
    const Case cases[] = {
        {dataHome.c_str(), dirs_.c_str(),
         {dataHome + "/applications", folder_.File("dir-a/applications"), folder_.File("dir-b/applications")}},
        {nullptr, nullptr,
         {home_ + "/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}},
        {"", "", {home_ + "/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}},
        {"relative", "relative:/opt/share::", {home_ + "/.local/share/applications", "/opt/share/applications"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome != nullptr ? c.dataHome : "(unset)") + " | " +
                     (c.dataDirs != nullptr ? c.dataDirs : "(unset)"));
        // Despite its name, home sets XDG_DATA_HOME. HOME keeps the fixture's value, from which
        // the expected .local/share path is built.
        ScopedEnv home("XDG_DATA_HOME", c.dataHome);
        ScopedEnv dirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(DesktopAppInstallQuery::SearchFolders(), c.expected);
    }
}

TEST_F(AppInstallQueryTest, IdsThatCouldLeaveTheApplicationFoldersAreRefused) {
    // Each id names a file that exists, so only the refusal can make the answer false.
    InstallDesktopEntry(folder_.File("data-home/applications"), "inside");
    // Lands one level above the applications folder, just where "../escaped" would lead.
    InstallDesktopEntry(folder_.File("data-home"), "escaped");
    // The file name is the id plus ".desktop", so this one belongs to the empty id and the next
    // one, "...desktop", to the id "..".
    TempFolder::Write(folder_.File("data-home/applications/.desktop"), "");
    TempFolder::Write(folder_.File("data-home/applications/...desktop"), "");
    std::filesystem::create_directories(folder_.File("data-home/applications/sub"));
    TempFolder::Write(folder_.File("data-home/applications/sub/app.desktop"), "");
    // The explicit length 7 keeps the null character in the last id. Without it the string would
    // stop after six characters and be the valid id "inside".
    const std::vector<std::string> refused = {"", "../escaped", "..", "sub/app", "/etc/passwd",
                                              std::string("inside\0", 7)};

    DesktopAppInstallQuery desktop;
    FakeAppInstallQuery fake;
    for (const std::string& id : refused) {
        // The fake is told that each refused id is installed, so its false answers below must come
        // from the id check.
        fake.SetInstalled(id, true);
    }
    // Shows that the folder really is searched; otherwise the refusals below could pass merely
    // because nothing was found.
    ASSERT_TRUE(desktop.IsInstalled("inside"));
    for (const std::string& id : refused) {
        SCOPED_TRACE("\"" + id + "\"");
        EXPECT_FALSE(AppInstallQuery::IsValidAppId(id));
        EXPECT_FALSE(desktop.IsInstalled(id));
        EXPECT_FALSE(fake.IsInstalled(id));
    }
}

TEST(FakeAppInstallQueryTest, AnswersWhatWasSet) {
    FakeAppInstallQuery query;
    // An id that was never set counts as not installed.
    EXPECT_FALSE(query.IsInstalled("org.example.App"));
    query.SetInstalled("org.example.App", true);
    EXPECT_TRUE(query.IsInstalled("org.example.App"));
    query.SetInstalled("org.example.App", false);
    EXPECT_FALSE(query.IsInstalled("org.example.App"));
}

} // namespace
} // namespace engine
