/** @file UsageDataButton.cpp */
#include "app/UsageDataButton.h"

#include "audio/AudioManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsClient.h"

namespace kestrova {

void UsageDataButton::Add(engine::GameObject* parent, const Place& place) {
    AnalyticsClient& analytics = AnalyticsClient::Current();
    if (!analytics.SendsOnline()) {
        return;
    }
    engine::Button* button = UiKit::Button("Usage Data", parent, Caption(analytics.PlayerAllows()), place);
    engine::Text* caption = UiKit::Caption(button->GetGameObject());
    caption->SetFontSize(26);
    // The caption owns the listener, so a click never reaches a caption that is gone.
    button->AddClickListener(caption, [caption] {
        AudioManager::Instance().PlayClickSound();
        AnalyticsClient& client = AnalyticsClient::Current();
        client.SetPlayerAllows(!client.PlayerAllows());
        caption->SetText(Caption(client.PlayerAllows()));
    });
}

} // namespace kestrova
