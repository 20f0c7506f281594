/** @file AdTestScreen.cpp */
#include "app/AdTestScreen.h"

#include <deque>
#include <sstream>

#include "app/TestAdOverlay.h"
#include "app/UiKit.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/NoFillAdNetwork.h"
#include "services/ServerDataManager.h"
#include "services/ServiceSettings.h"
#include "services/TestAdNetwork.h"

namespace kestrova {

namespace {

// Offers request and show buttons for each ad network and prints what the networks report back. A
// click reaches Request or Show, which calls the network with that row's Row as listener; the
// callbacks go through Row::Note, which keeps the report and has Refresh rewrite the status texts.
// OnSetUp makes the rows and the local network, OnFrame polls that network, and OnDestroyed
// withdraws the rows before they are freed. Buttons, rows_ and statusTexts must agree on the row
// numbers, and the texts also on the order of the formats.
const engine::Color kShade{0.0f, 0.0f, 0.0f, 0.7f};
const engine::Color kWindow{0.12f, 0.16f, 0.22f, 0.98f};
const engine::Color kStatus{0.98f, 0.78f, 0.2f, 1.0f};
// Seconds from a request to a ready ad on the screen's own test network.
constexpr float kLocalDelaySeconds = 1.0f;
// Reports kept per format: a request, a load, a show, a reward and a close fit.
constexpr std::size_t kKeptReports = 5;

// Opened at start once per run, not at every return to the menu.
bool openedAtStart = false;
// Keeps the shutdown callback from being registered twice. Both flags are globals that outlive an
// engine, so that callback has to clear them.
bool resetRegistered = false;

// A stream drops the trailing zeros: 1.0 reads "1", where std::to_string would give "1.000000".
std::string Amount(double amount) {
    std::ostringstream text;
    text << amount;
    return text.str();
}

// Serves both as the index into a row's reports and as the offset of the status text within a row,
// so the two must keep the same order.
int FormatIndex(AdFormat format) {
    return format == AdFormat::Interstitial ? 0 : 1;
}

} // namespace

// What one network told the screen, per format. Borrowed by the networks until the screen forgets it.
class AdTestScreen::Row final : public AdListener {
public:
    explicit Row(AdTestScreen& screen, int index) : screen_(screen), index_(index) {}

    // Adds a report to the format's history and shows it. A fresh report clears the history first,
    // so the text covers one request and what followed it.
    void Note(AdFormat format, std::string report, bool fresh = false) {
        std::deque<std::string>& kept = reports_[FormatIndex(format)];
        if (fresh) {
            kept.clear();
        }
        kept.push_back(std::move(report));
        // Drops the oldest first: a sixth report without a new request pushes out "requested".
        while (kept.size() > kKeptReports) {
            kept.pop_front();
        }
        // Comes last because Refresh reads the history back through Status and Text.
        screen_.Refresh(index_);
    }
    std::string Text(AdFormat format) const {
        const std::deque<std::string>& kept = reports_[FormatIndex(format)];
        if (kept.empty()) {
            return "nothing yet";
        }
        std::string text;
        for (const std::string& report : kept) {
            text += (text.empty() ? "" : ", ") + report;
        }
        return text;
    }
    // Consulted for the video row only. It is not part of the report history, so a new request
    // does not clear it.
    bool initialized = false;

    void OnAdLoaded(AdFormat format) override { Note(format, "loaded"); }
    void OnAdFailedToLoad(AdFormat format, const std::string& message) override {
        Note(format, message == NoFillAdNetwork::kNoFill ? "no fill" : "failed to load (" + message + ")");
    }
    void OnAdOpened(AdFormat format) override { Note(format, "shown"); }
    void OnAdFailedToShow(AdFormat format, const std::string& message) override {
        // Told apart from a failed load, which reads "no fill" alone.
        Note(format,
             "not shown (" + (message == NoFillAdNetwork::kNoFill ? std::string("no fill") : message) + ")");
    }
    // The callback names no format, so the reward is booked under the rewarded one.
    void OnUserEarnedReward(double amount, const std::string& type) override {
        Note(AdFormat::Rewarded, "rewarded " + Amount(amount) + " " + type);
    }
    void OnAdClosed(AdFormat format) override { Note(format, "closed"); }

private:
    AdTestScreen& screen_;
    int index_;
    std::deque<std::string> reports_[2];
};

AdTestScreen::AdTestScreen() = default;

// The unique_ptr members cannot be copied and are left empty here. The copied members are listed
// by hand, so a new field that a copy should carry must be added to this list.
AdTestScreen::AdTestScreen(const AdTestScreen& other)
    : Behaviour(other), container(other.container), statusTexts(other.statusTexts) {}

// Defined here and not in the header, because the unique_ptr members need the full types of Row
// and TestAdNetwork to delete them.
AdTestScreen::~AdTestScreen() = default;

// The names also begin the object names of the row's buttons and status texts, so changing one
// renames those objects too. The default covers kLocal.
const char* AdTestScreen::RowName(int row) {
    switch (row) {
    case kDisplay:
        return "Display network";
    case kVideo:
        return "Video network";
    default:
        return "Local test network";
    }
}

bool AdTestScreen::Enabled() {
    return ServiceSettings::Current().Get("adTestScreen") == "1";
}

AdTestScreen* AdTestScreen::Build() {
    engine::GameObject* canvas = UiKit::Canvas("Ad Test Canvas", 45);
    auto* screen = canvas->AddComponent<AdTestScreen>();
    engine::GameObject* shown = UiKit::Fill("Ad Test Screen", canvas);
    screen->container = shown;
    shown->AddComponent<engine::Image>()->SetColor(kShade);
    engine::GameObject* window =
        &UiKit::Picture("Ad Test Window", shown, kWindow, {{0.0f, 0.0f}, {1700.0f, 960.0f}})->GetGameObject();
    UiKit::Label("Ad Test Title", window, "Ad test", {{0.0f, 420.0f}, {800.0f, 80.0f}}, 56);
    UiKit::Label("Ad Test Note", window,
                 "Asks each network directly, whatever the remote switch says. Nothing is granted.",
                 {{0.0f, 355.0f}, {1600.0f, 50.0f}}, 28);
    const engine::Vector2 button{360.0f, 70.0f};
    for (int row = 0; row < kRows; ++row) {
        // The button rows lie at y = 200, -30 and -260, each with its title 70 above and its
        // status texts 70 below.
        const float y = 200.0f - 230.0f * static_cast<float>(row);
        const std::string name = RowName(row);
        UiKit::Label(name, window, name, {{-600.0f, y + 70.0f}, {440.0f, 56.0f}}, 36)->SetColor(kStatus);
        struct Action {
            const char* caption;
            AdFormat format;
            bool show;
            float x;
        };
        const Action actions[] = {{"Request interstitial", AdFormat::Interstitial, false, -600.0f},
                                  {"Show interstitial", AdFormat::Interstitial, true, -210.0f},
                                  {"Request rewarded", AdFormat::Rewarded, false, 210.0f},
                                  {"Show rewarded", AdFormat::Rewarded, true, 600.0f}};
        for (const Action& action : actions) {
            engine::Button* control =
                UiKit::Button(name + " " + action.caption, window, action.caption, {{action.x, y}, button});
            UiKit::Caption(control->GetGameObject())->SetFontSize(30);
            // The array of actions ends with this pass of the loop, so the listener takes its own
            // copy of the action and of the row number.
            control->AddClickListener(screen, [screen, row, action] {
                if (action.show) {
                    screen->Show(row, action.format);
                } else {
                    screen->Request(row, action.format);
                }
            });
        }
        // Left first, then right: Refresh counts on the interstitial text being added before the
        // rewarded one, row after row.
        for (float x : {-405.0f, 405.0f}) {
            engine::Text* status =
                UiKit::Label(name + (x < 0.0f ? " Interstitial Status" : " Rewarded Status"), window,
                             "nothing yet", {{x, y - 70.0f}, {780.0f, 50.0f}}, 28);
            screen->statusTexts.emplace_back(status);
        }
    }
    engine::Button* done = UiKit::Button("Close Ad Test", window, "Done", {{0.0f, -430.0f}, {320.0f, 80.0f}});
    done->AddClickListener(screen, [screen] { screen->Close(); });
    shown->SetActive(false);
    return screen;
}

AdTestScreen* AdTestScreen::Find() {
    return engine::World::Current().FindObjectOfType<AdTestScreen>();
}

void AdTestScreen::AddOpenButton(engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size) {
    if (!Enabled()) {
        return;
    }
    engine::Button* open = UiKit::Button("Ad Test", parent, "Ad test", {at, size});
    UiKit::Caption(open->GetGameObject())->SetFontSize(32);
    // Looks the screen up at the click instead of holding a pointer, so the button may be built
    // before the screen, and a click without a screen does nothing.
    open->AddClickListener(open, [] {
        if (AdTestScreen* screen = Find()) {
            screen->Open();
        }
    });
}

void AdTestScreen::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(container);
    // Taken by reference so that the visitor gets the stored handles and not copies of them.
    for (auto& text : statusTexts) {
        visit(text);
    }
}

void AdTestScreen::OnSetUp() {
    local_ = std::make_unique<TestAdNetwork>(kLocalDelaySeconds, &MakeTestAdOverlay);
    // Each Row keeps a reference to this screen and its own row number, which it hands to Refresh
    // with every report.
    for (int row = 0; row < kRows; ++row) {
        rows_[static_cast<std::size_t>(row)] = std::make_unique<Row>(*this, row);
    }
}

void AdTestScreen::OnStart() {
    if (!Enabled() || openedAtStart) {
        return;
    }
    openedAtStart = true;
    if (!resetRegistered) {
        resetRegistered = true;
        // Lets a later engine run in the same process open the screen at its start again.
        engine::Engine::Current().AtShutdown([] {
            openedAtStart = false;
            resetRegistered = false;
        });
    }
    Open();
}

void AdTestScreen::OnFrame() {
    if (local_ != nullptr) {
        local_->Poll();
    }
}

void AdTestScreen::OnDestroyed() {
    // The networks hold plain pointers to the rows, and the display and video networks are not
    // owned by this screen. Each row is withdrawn from every network it could have reached, before
    // rows_ frees it.
    for (const auto& row : rows_) {
        if (row != nullptr) {
            AdNetwork::Display().Forget(row.get());
            AdNetwork::Video().Forget(row.get());
            if (local_ != nullptr) {
                local_->Forget(row.get());
            }
        }
    }
    // An ad of the screen's network still on screen goes with it.
    if (local_ != nullptr && local_->IsShowing()) {
        local_->CloseShown();
    }
}

// The local case dereferences local_, so it needs OnSetUp to have run. Request and Show make sure
// of that by checking the row's listener first, which is made in the same step.
AdNetwork& AdTestScreen::Network(int row) const {
    switch (row) {
    case kDisplay:
        return AdNetwork::Display();
    case kVideo:
        return AdNetwork::Video();
    default:
        return *local_;
    }
}

namespace {

// The units the configuration gave, else names of the screen's own (the test network serves any unit).
std::string Unit(int row, AdFormat format) {
    const ServerDataManager* data = ServerDataManager::Instance();
    std::string unit;
    if (data != nullptr && row == AdTestScreen::kDisplay) {
        unit = format == AdFormat::Interstitial ? data->DisplayNetIntId : data->DisplayNetVideoId;
    } else if (data != nullptr && row == AdTestScreen::kVideo) {
        unit = format == AdFormat::Interstitial ? data->VideoNetIntID : data->VideoNetVideoID;
    }
    // Reached for the local row, when there is no server data, and when the configured unit is
    // empty.
    if (unit.empty()) {
        unit = format == AdFormat::Interstitial ? "ad-test-interstitial" : "ad-test-rewarded";
    }
    return unit;
}

} // namespace

void AdTestScreen::Request(int row, AdFormat format) {
    if (row < 0 || row >= kRows || rows_[static_cast<std::size_t>(row)] == nullptr) {
        return;
    }
    Row& listener = *rows_[static_cast<std::size_t>(row)];
    // Noted before the network is called, so that a report made during Load itself lands after
    // "requested" and is not cleared by it.
    listener.Note(format, "requested", true);
    AdNetwork& network = Network(row);
    if (row == kVideo && !listener.initialized) {
        // The video network's kit is set up once before its placements load.
        listener.initialized = true;
        const ServerDataManager* data = ServerDataManager::Instance();
        network.Initialize(data != nullptr ? data->VideoNetAppID : std::string(),
                           ServiceSettings::Current().Get("videoNetTestMode") == "1");
    }
    network.Load(format, Unit(row, format), &listener);
}

// Adds no report of its own and clears nothing: the outcome joins the history of the last request.
// The unit comes from the same function as in Request, so both calls name the same one while the
// configuration stays unchanged.
void AdTestScreen::Show(int row, AdFormat format) {
    if (row < 0 || row >= kRows || rows_[static_cast<std::size_t>(row)] == nullptr) {
        return;
    }
    // Shown or not, the network says which through the listener, as it would to the game.
    Network(row).Show(format, Unit(row, format), rows_[static_cast<std::size_t>(row)].get());
}

std::string AdTestScreen::Status(int row, AdFormat format) const {
    if (row < 0 || row >= kRows || rows_[static_cast<std::size_t>(row)] == nullptr) {
        // A row that does not exist, or has not been set up, gives an empty text; a valid row
        // without reports gives "nothing yet".
        return {};
    }
    return rows_[static_cast<std::size_t>(row)]->Text(format);
}

void AdTestScreen::Refresh(int row) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        // Two texts per row: the rewarded text of row 1 is at 1 * 2 + 1 = 3. The bounds and handle
        // checks let reports arrive when a text is absent.
        const std::size_t at = static_cast<std::size_t>(row * 2 + FormatIndex(format));
        if (at < statusTexts.size()) {
            if (engine::Text* text = statusTexts[at].Get()) {
                text->SetText(Status(row, format));
            }
        }
    }
}

void AdTestScreen::Open() {
    if (engine::GameObject* shown = container.Get()) {
        shown->SetActive(true);
    }
}

// Only hides the panel. Reports are kept, and those that arrive meanwhile still go into the hidden
// texts, so Open has nothing to refresh.
void AdTestScreen::Close() {
    if (engine::GameObject* shown = container.Get()) {
        shown->SetActive(false);
    }
}

bool AdTestScreen::IsOpen() const {
    const engine::GameObject* shown = container.Get();
    return shown != nullptr && shown->ActiveSelf();
}

} // namespace kestrova
