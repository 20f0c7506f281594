/** @file ReplayBanner.cpp */
#include "app/ReplayBanner.h"

#include "app/UiKit.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kestrova {

ReplayBanner* ReplayBanner::Create(ReplayRecorder* recorder, ReplayPlayer* player) {
    engine::GameObject* canvas = UiKit::Canvas("Replay Banner", kSortingOrder);
    // The banner has to outlive scene loads, since a replay and a failed save can both be reported
    // across a change of scene.
    engine::World::Current().MarkPersistent(*canvas);
    auto* banner = canvas->AddComponent<ReplayBanner>();
    // The save warning's look, at the bottom between the steering and the pedals: the dashboard's speed and
    // clock, which a disputed fine is about, stay in sight.
    engine::Image* back =
        UiKit::Picture("Replay Banner Strip", canvas, engine::Color(0.55f, 0.08f, 0.06f, 0.92f),
                       {{-85.0f, 30.0f}, {600.0f, 120.0f}, {0.5f, 0.0f}});
    back->SetRaycastTarget(false);
    engine::Text* label =
        UiKit::Label("Replay Banner Text", &back->GetGameObject(), "", {{0.0f, 0.0f}, {580.0f, 112.0f}}, 28);
    label->SetRaycastTarget(false);
    label->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    banner->strip = engine::Handle<engine::GameObject>(&back->GetGameObject());
    banner->text = engine::Handle<engine::Text>(label);
    banner->recorder = recorder;
    banner->player = player;
    // The strip is hidden and not the canvas: the banner itself sits on the canvas and has to keep
    // getting its frames to show the strip later.
    back->GetGameObject().SetActive(false);
    if (recorder != nullptr) {
        // Counting from the failures so far keeps those from before the banner was made from being
        // announced as new.
        banner->seenFailures_ = recorder->SaveFailures();
    }
    return banner;
}

std::string ReplayBanner::PlayingMessage(int pack, int level, int fromLine) {
    std::string message = "Replay \u2014 level " + std::to_string(pack + 1) + "." + std::to_string(level + 1);
    message +=
        fromLine > 0 ? ", from receipt line " + std::to_string(fromLine) : std::string(", the whole run");
    return message + ".\nIt drives by itself; close the window to leave.";
}

std::string ReplayBanner::EndedMessage(bool same) {
    return same ? "The replay has ended as recorded.\nYou drive from here."
                : "The replay did not come out as recorded:\nthe terminal says where.";
}

std::string ReplayBanner::NotKeptMessage(const std::string& reason) {
    return "This run could not be kept for a replay: " +
           (reason.empty() ? std::string("the replay file cannot be written") : reason) + ".";
}

bool ReplayBanner::Showing() const {
    const engine::GameObject* object = strip.Get();
    return object != nullptr && object->ActiveSelf();
}

void ReplayBanner::Show(const std::string& message, float seconds) {
    // Set before the early return, so the same message shown again gets its full time: a second
    // identical failure 4 seconds into a notice starts again from 10. A negative value is never
    // counted down in OnFrame.
    noticeLeft_ = seconds;
    if (message == message_ && Showing()) {
        return;
    }
    message_ = message;
    if (engine::Text* label = text.Get()) {
        label->SetText(message_);
    }
    if (engine::GameObject* object = strip.Get()) {
        // An empty message hides the strip instead of showing it blank.
        object->SetActive(!message_.empty());
    }
}

void ReplayBanner::OnFrame() {
    if (const ReplayPlayer* replay = player.Get()) {
        // Each flag lets its message through once. Without endShown_, Show would renew the ten
        // seconds on each frame after the end and the notice would never go; without
        // playingShown_, the playing text would overwrite other notices.
        if (replay->Playing() && !playingShown_) {
            playingShown_ = true;
            Show(PlayingMessage(replay->PackIndex(), replay->LevelIndex(), replay->FromLine()), -1.0f);
        } else if (replay->Finished() && !endShown_) {
            endShown_ = true;
            Show(EndedMessage(replay->ExitStatus() == 0), kNoticeSeconds);
        }
    }
    // This comes after the replay's messages, so a failure noticed on the same frame takes the
    // strip. Several failures between two frames give one notice, with the last error.
    if (const ReplayRecorder* runs = recorder.Get();
        runs != nullptr && runs->SaveFailures() != seenFailures_) {
        seenFailures_ = runs->SaveFailures();
        Show(NotKeptMessage(runs->LastSaveError()), kNoticeSeconds);
    }
    if (noticeLeft_ > 0.0f) {
        // Real seconds: a paused game (the win panel stands the level still) still lets the notice go.
        noticeLeft_ -= engine::Time::State().unscaledDelta;
        if (noticeLeft_ <= 0.0f) {
            // Back to exactly zero, because a negative remainder would mean a message that stays.
            noticeLeft_ = 0.0f;
            message_.clear();
            if (engine::GameObject* object = strip.Get()) {
                object->SetActive(false);
            }
        }
    }
}

void ReplayBanner::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(strip, text, recorder, player);
}

} // namespace kestrova
