/** @file TutorialPopupTest.cpp Tutorial pages step forward only; any other request closes the pop-up. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectTutorialEvent.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/ui/UiFixture.h"
#include "ui/SwitchPopupScript.h"
#include "ui/TutorialPopup.h"

namespace {

using engine::GameObject;
using Tarnwick::Events::EventSystem;
using ui_testing::Lines;

// A pop-up switcher over the tutorial pop-up alone, its pages under its container with page 0 showing (as
// the content leaves it), and a record of the pop-up requests and pauses.
class Tutorial : public testing_support::EngineTest {
protected:
    // Builds the objects for one run, with as many pages as asked for, none included. The recorder
    // comes first so that it hears a request before the switcher handles it, which puts "popup
    // request" ahead of "pause on" in its lines.
    void Build(int pages) {
        recorder = GameObject::Create("Recorder")->AddComponent<ui_testing::UiRecorder>();
        GameObject* object = GameObject::Create("Tutorial");
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        // The container starts inactive, so the pop-up is closed until a step opens it.
        container->SetActive(false);
        tutorial = object->AddComponent<Bus_UI::TutorialPopup>();
        tutorial->myType = TypeOfPopup::TUTORIAL;
        tutorial->container = container;
        for (int i = 0; i < pages; ++i) {
            GameObject* page = GameObject::Create("Page " + std::to_string(i), &container->GetTransform());
            page->SetActive(i == 0);
            tutorial->tutorialPopups.emplace_back(page);
        }
        switcher = GameObject::Create("Pop-ups")->AddComponent<Bus_UI::SwitchPopupScript>();
        switcher->allPopups.emplace_back(tutorial);
    }

    // The current pop-up is one for the whole game: closed before the next row builds its own.
    void TearDownRow() {
        // Goes first because it needs the switcher alive to act on it; the objects are destroyed
        // only afterwards.
        EventSystem::Instance().Raise(Bus_UI::RequestSwitchPopUpEvent(TypeOfPopup::NONE, false));
        // Destroyed at once and not at the end of a frame, so no old listener is left to hear the
        // next row's events.
        engine::DestroyImmediate(&tutorial->GetGameObject());
        engine::DestroyImmediate(&recorder->GetGameObject());
        engine::DestroyImmediate(&switcher->GetGameObject());
    }

    // "open" asks for the pop-up as the level handler does, "close" as a toggling close button does;
    // "page 3", "page 3 stop", "page 1 add" select a page.
    void Step(const std::string& step) {
        std::istringstream words(step);
        std::string verb, flag;
        int number = 0;
        // Missing words leave the defaults: "open" gives number 0 and an empty flag, and "page 3"
        // gives number 3 with neither flag, an absolute request.
        words >> verb >> number >> flag;
        if (verb == "open" || verb == "close") {
            EventSystem::Instance().Raise(
                Bus_UI::RequestSwitchPopUpEvent(TypeOfPopup::TUTORIAL, verb == "close"));
        } else {
            EventSystem::Instance().Raise(Bus_UI::SelectTutorialEvent(number, flag == "add", flag == "stop"));
        }
    }

    // Lists the pages whose own flag is on, whether or not the container is active, so a closed
    // pop-up still reports the page it will open with. Two pages left on would read "1,3" and fail
    // the check.
    std::string ActivePages() const {
        std::string active;
        for (std::size_t i = 0; i < tutorial->tutorialPopups.size(); ++i) {
            if (tutorial->tutorialPopups[i]->ActiveSelf()) {
                active += (active.empty() ? "" : ",") + std::to_string(i);
            }
        }
        return active;
    }

    // These three are set by Build and point to destroyed objects after TearDownRow, until the
    // next Build.
    Bus_UI::TutorialPopup* tutorial = nullptr;
    Bus_UI::SwitchPopupScript* switcher = nullptr;
    ui_testing::UiRecorder* recorder = nullptr;
};

TEST_F(Tutorial, PagesStepForwardAndAnyOtherRequestClosesThePopup) {
    struct Row {
        const char* name;
        int pages;
        std::vector<std::string> steps;
        std::string activePages;
        bool open;
        int tutorialIndex;
        int previousIndex;
        Lines events;
    };
    const Lines opened = {"popup request TUTORIAL", "pause on"};
    // A page request that closes the pop-up logs the same toggling request as the close button, so
    // this list serves for both. Page steps that keep it open log nothing.
    const Lines closed = {"popup request TUTORIAL toggle", "pause off"};
    auto join = [](std::vector<Lines> parts) {
        Lines all;
        for (const Lines& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // A request to a higher page keeps the pop-up open, and one to the same or a lower page closes
    // it, but the index and the page shown move either way. From page 3, "page 1" gives index 1,
    // previous 3 and a closed pop-up. With two pages, "page 1 add" from page 1 makes 2 and wraps
    // to 0, which is lower, so it closes. "page 3 stop" from page 0 is held at page 1, which is
    // higher, so it stays open.
    const std::vector<Row> rows = {
        {"a relative step shows the next page and hides this one",
         5,
         {"open", "page 1 add"},
         "1",
         true,
         1,
         0,
         opened},
        {"the first request for page 3 hides page 0, where the index starts",
         5,
         {"page 3 stop"},
         "3",
         false,
         3,
         0,
         {}},
        {"the page already shown closes the pop-up and stays for the next opening",
         5,
         {"open", "page 3 stop", "page 3 stop"},
         "3",
         false,
         3,
         3,
         join({opened, closed})},
        {"a step back closes too, and the page shown follows the index",
         5,
         {"open", "page 3", "page 1"},
         "1",
         false,
         1,
         3,
         join({opened, closed})},
        {"after a step back, the next step forward shows one page only",
         5,
         {"open", "page 3", "page 1", "open", "page 2"},
         "2",
         true,
         2,
         1,
         join({opened, closed, opened})},
        {"stepping past the last page wraps to page 0, a step back",
         2,
         {"open", "page 1 add", "page 1 add"},
         "0",
         false,
         0,
         1,
         join({opened, closed})},
        {"clamped at the last page when there are fewer pages than asked for",
         2,
         {"open", "page 3 stop"},
         "1",
         true,
         1,
         0,
         opened},
        {"the first docking shows page 3, a later one closes the pop-up at once",
         5,
         {"open", "page 1 add", "close", "open", "page 3 stop", "close", "open", "page 3 stop"},
         "3",
         false,
         3,
         3,
         join({opened, closed, opened, closed, opened, closed})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets new objects, since both the page count and the remembered index must start
        // afresh.
        Build(row.pages);
        for (const std::string& step : row.steps) {
            Step(step);
        }
        EXPECT_EQ(ActivePages(), row.activePages);
        EXPECT_EQ(tutorial->IsVisable(), row.open);
        EXPECT_EQ(tutorial->tutorialIndex, row.tutorialIndex);
        // The previous index is the one held before the last page request, so asking twice for
        // page 3 leaves 3 in both fields.
        EXPECT_EQ(tutorial->previousIndex, row.previousIndex);
        EXPECT_EQ(recorder->seen, row.events);
        TearDownRow();
    }
}

TEST_F(Tutorial, WithoutPagesARequestOnlyOpensOrCloses) {
    Build(0);
    Step("open");
    Step("page 2 add");
    EXPECT_TRUE(tutorial->IsVisable()) << "a forward step to a page that does not exist changes no page";
    // Page 0 cannot lie ahead of any index, so this request closes the pop-up even without pages.
    // It also leaves no current pop-up behind, as this test does not call TearDownRow.
    Step("page 0");
    EXPECT_FALSE(tutorial->IsVisable());
}

} // namespace
