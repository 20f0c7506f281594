/** @file SaveWarningBanner.cpp */
#include "app/SaveWarningBanner.h"

#include "app/UiKit.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/World.h"
#include "engine/store/PreferencesStore.h"
#include "engine/store/SqlitePreferencesStore.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include <ostream>

namespace kestrova {

// Turns the preferences store's health into one sentence, shown on a persistent canvas and written
// to the log. Create builds the strip and its label, hides them and runs the first Refresh; from
// then on OnFrame nudges the store to retry and refreshes when the health version differs from the
// one last seen. Refresh compares the new sentence with message_, so log, label and strip change
// together. ReportAtExit needs no banner: it works on the store it is given and borrows the
// wording from MessageFor.
SaveWarningBanner* SaveWarningBanner::Create() {
    engine::GameObject* canvas = UiKit::Canvas("Save Warning", kSortingOrder);
    engine::World::Current().MarkPersistent(*canvas);
    auto* banner = canvas->AddComponent<SaveWarningBanner>();
    // Across the top, clear of the dashboard and the menus' own bars; it takes no taps, so every button
    // under it still works.
    engine::Image* back =
        UiKit::Picture("Save Warning Strip", canvas, engine::Color(0.55f, 0.08f, 0.06f, 0.92f),
                       {{0.0f, -40.0f}, {1920.0f, 80.0f}, {0.5f, 1.0f}});
    back->SetRaycastTarget(false);
    engine::Text* label =
        UiKit::Label("Save Warning Text", &back->GetGameObject(), "", {{0.0f, 0.0f}, {1840.0f, 70.0f}}, 34);
    label->SetRaycastTarget(false);
    label->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    banner->strip = engine::Handle<engine::GameObject>(&back->GetGameObject());
    banner->text = engine::Handle<engine::Text>(label);
    // Hidden before the first Refresh, because message_ starts empty: with a store that is saving,
    // Refresh finds nothing changed and returns without touching the strip.
    back->GetGameObject().SetActive(false);
    banner->Refresh();
    return banner;
}

std::string SaveWarningBanner::MessageFor(bool saving, const std::string& reason) {
    if (saving) {
        return {};
    }
    return "Your progress cannot be saved: " +
           (reason.empty() ? std::string("the save file cannot be written") : reason) + ".";
}

int SaveWarningBanner::ReportAtExit(engine::SqlitePreferencesStore& store, std::ostream& out) {
    if (store.StoreUnstoredNow()) {
        return 0;
    }
    const std::string lost = store.UnstoredReport();
    if (lost.empty()) {
        return 0; // nothing was changed that the file lacks
    }
    const engine::PreferencesStore::Health health = store.CurrentHealth();
    // With the reason "disk full" and two values held, this reads "Your progress cannot be saved:
    // disk full. What changed in this run is lost (2 values)."
    const std::string message = MessageFor(false, health.reason) + " What changed in this run is lost (" +
                                std::to_string(health.unstored) +
                                (health.unstored == 1 ? " value)." : " values).");
    engine::Log::Error(message); // the store names each lost value when it closes
    out << message << std::endl;
    return 3;
}

bool SaveWarningBanner::Showing() const {
    const engine::GameObject* object = strip.Get();
    return object != nullptr && object->ActiveSelf();
}

void SaveWarningBanner::OnFrame() {
    engine::PreferencesStore& store = engine::Engine::Current().Preferences();
    store.RetryUnstored();
    if (store.HealthVersion() != seenVersion_) {
        Refresh();
    }
}

void SaveWarningBanner::Refresh() {
    engine::Engine& engine = engine::Engine::Current();
    if (!engine.HasPreferences()) {
        return;
    }
    engine::PreferencesStore& store = engine.Preferences();
    // The version is read before the health. A change that lands between the two reads leaves
    // seenVersion_ behind, so the next frame refreshes again; the other order could miss it.
    seenVersion_ = store.HealthVersion();
    const engine::PreferencesStore::Health health = store.CurrentHealth();
    std::string message = MessageFor(health.saving, health.reason);
    // The version can move while the sentence stays the same. This return also keeps a healthy
    // start from logging that saving has resumed.
    if (message == message_) {
        return;
    }
    if (!message.empty()) {
        engine::Log::Warning(message);
    } else {
        engine::Log::Info("Your progress is being saved again.");
    }
    message_ = std::move(message);
    if (engine::Text* label = text.Get()) {
        label->SetText(message_);
    }
    if (engine::GameObject* object = strip.Get()) {
        object->SetActive(!message_.empty());
    }
}

} // namespace kestrova
