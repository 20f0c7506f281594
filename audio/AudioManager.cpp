/** @file AudioManager.cpp */
#include "audio/AudioManager.h"

#include <string>

#include "core/Constants.h"
#include "core/UtilityFunctions.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "flow/SaveScore.h"

namespace {

// Plays sounds by choosing an engine source for a clip and then setting its volume and pitch
// before starting it. A clip has one unique source, kept in a map, and overlapping plays borrow
// from a list of spares. AssignClips should come first: it fills the clip fields and prepares the
// sources, and until then the named plays have nothing to play. Each volume is scaled by the saved
// setting for its sound type. OnFrame runs on top of the same path, keeping one song going and
// stopping the other.
constexpr float kSongVolume = 0.75f;

} // namespace

// The source map and the spare list are left empty on purpose: copied handles would have two
// managers driving the same sources. The copy makes sources on its own object as plays need them.
AudioManager::AudioManager(const AudioManager& other)
    : Singleton<AudioManager>(other), levelCompleteSound(other.levelCompleteSound),
      audienceScreamSound(other.audienceScreamSound), buttonSounds(other.buttonSounds),
      buySound(other.buySound), menuSong(other.menuSong), gameSong(other.gameSong) {}

// Works in two steps that share the behavior value: the first picks the source, the second decides
// whether to stop, start or only adjust it. A null source from the first step is ignored by the
// second.
void AudioManager::PlaySound(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior,
                             float _pitch, float _volume) {
    if (theAudioClip == nullptr) {
        return;
    }
    engine::AudioSource* source = GetSoundSourceAccordingToBehavior(theAudioClip, typeOfSound, theBehavior);
    SetSoundSourceAccordingToBehavior(source, typeOfSound, theBehavior, _pitch, _volume);
}

void AudioManager::PlaySound(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior) {
    if (theAudioClip == nullptr) {
        return;
    }
    engine::AudioSource* source = GetSoundSourceAccordingToBehavior(theAudioClip, typeOfSound, theBehavior);
    // Setup_Dont_Play_Sound yields no source, so pitch and volume can be read only after this
    // check.
    if (source != nullptr) {
        SetSoundSourceAccordingToBehavior(source, typeOfSound, theBehavior, source->Pitch(),
                                          source->Volume());
    }
}

void AudioManager::PlaySoundChangePitch(const Clip& theAudioClip, TypeOfSound typeOfSound,
                                        SoundBehavior theBehavior, float _pitch) {
    if (theAudioClip == nullptr) {
        return;
    }
    engine::AudioSource* source = GetSoundSourceAccordingToBehavior(theAudioClip, typeOfSound, theBehavior);
    if (source != nullptr) {
        SetSoundSourceAccordingToBehavior(source, typeOfSound, theBehavior, _pitch, source->Volume());
    }
}

// Keeps the source's pitch and scales the given volume by the type's setting. The result starts
// from the argument, not from the source's present volume, so repeating the call every frame, as
// OnFrame does, does not compound: 0.75 at a setting of 0.4 stays 0.3.
void AudioManager::PlaySoundChangeVolume(const Clip& theAudioClip, TypeOfSound typeOfSound,
                                         SoundBehavior theBehavior, float _volume) {
    if (theAudioClip == nullptr) {
        return;
    }
    engine::AudioSource* source = GetSoundSourceAccordingToBehavior(theAudioClip, typeOfSound, theBehavior);
    if (source != nullptr) {
        SetSoundSourceAccordingToBehavior(source, typeOfSound, theBehavior, source->Pitch(), _volume);
    }
}

void AudioManager::PlaySound(engine::AudioSource* theAudioSource, TypeOfSound typeOfSound, float _pitch,
                             float _volume) {
    if (theAudioSource == nullptr) {
        return;
    }
    SwitchVolumeAndPitch(theAudioSource, typeOfSound, _pitch, _volume);
    theAudioSource->Play();
}

// Uses the clip's unique source and interrupts it, so a second call restarts the jingle instead of
// layering it.
void AudioManager::PlayLevelCompleteSound() {
    PlaySound(levelCompleteSound, TypeOfSound::SoundEffect, SoundBehavior::Interrupt_Same_Sound, 1.0f, 1.0f);
}

void AudioManager::PlayClickSound() {
    // The draws come in this order whatever happens next, so a seeded run stays repeatable.
    const float pitch = engine::Random::Range(0.9f, 1.1f);
    const float volume = engine::Random::Range(0.9f, 1.0f);
    if (buttonSounds.empty()) {
        return;
    }
    // The integer Range has to leave out its upper bound here: with three clips the index must be
    // 0, 1 or 2.
    const Clip& clip = buttonSounds[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(buttonSounds.size())))];
    PlaySound(clip, TypeOfSound::SoundEffect, SoundBehavior::Make_Duplicate_Sound, pitch, volume);
}

// Duplicates are allowed, so quick purchases overlap instead of cutting each other off; the small
// pitch spread keeps them from sounding identical.
void AudioManager::PlayBuySound() {
    const float pitch = engine::Random::Range(0.98f, 1.02f);
    const float volume = engine::Random::Range(0.9f, 1.0f);
    PlaySound(buySound, TypeOfSound::SoundEffect, SoundBehavior::Make_Duplicate_Sound, pitch, volume);
}

// While a scream is sounding, another call does not restart it, but the newly drawn pitch and
// volume are still applied to the running play.
void AudioManager::PlayAudienceScreamSound() {
    const float pitch = engine::Random::Range(0.95f, 1.05f);
    const float volume = engine::Random::Range(0.7f, 0.8f);
    PlaySound(audienceScreamSound, TypeOfSound::SoundEffect, SoundBehavior::Ignore_If_Same_Sound_Is_Playing,
              pitch, volume);
}

engine::AudioSource* AudioManager::GetUniqueSound(const Clip& theAudioClip, TypeOfSound typeOfSound) {
    return MakeSound(theAudioClip, typeOfSound, true);
}

engine::AudioSource* AudioManager::MakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound, bool unique) {
    if (theAudioClip == nullptr) {
        return nullptr;
    }
    if (unique) {
        // The key is the shared pointer itself, so clips match by identity: two clip objects with
        // the same audio would get separate sources.
        if (auto found = uniqueAudioSources.find(theAudioClip); found != uniqueAudioSources.end()) {
            if (engine::AudioSource* source = found->second.MyAudioSource()) {
                return source;
            }
            // Its source was destroyed with the object by hand; the clip gets a new one.
            uniqueAudioSources.erase(found);
        }
    }
    auto* source = GetGameObject().AddComponent<engine::AudioSource>();
    source->SetPlayOnActivation(false);
    // Interface sounds and music go on under a paused game, as the device plays them: with unscaled time the
    // source's clock keeps the device's pace, so a sound ends when it stops sounding.
    source->SetUsesUnscaledTime(true);
    source->SetClip(theAudioClip);
    if (unique) {
        // emplace would leave an existing entry untouched, which is why a dead one is erased
        // above. The type stored here stays with the source even if a later request names another
        // type, and AdjustVolumeSources goes by it.
        uniqueAudioSources.emplace(theAudioClip, AudioInfo(source, typeOfSound));
    } else {
        myBackupAudioSources.emplace_back(source, typeOfSound);
    }
    return source;
}

// Pitch and volume are written as given, without the type's setting, and also onto a unique source
// that already existed.
engine::AudioSource* AudioManager::MakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound, bool unique,
                                             float _pitch, float _volume) {
    engine::AudioSource* source = MakeSound(theAudioClip, typeOfSound, unique);
    if (source != nullptr) {
        source->SetPitch(_pitch);
        source->SetVolume(_volume);
    }
    return source;
}

engine::AudioSource* AudioManager::GetOrMakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound) {
    engine::AudioSource* unique = GetUniqueSound(theAudioClip, typeOfSound);
    // Null comes back only for a missing clip. With the unique source and four idle spares, five
    // copies of a clip can sound together before a sixth needs a new source.
    if (unique == nullptr || !unique->IsPlaying()) {
        return unique;
    }
    engine::AudioSource* idle = nullptr;
    // The loop does not stop at the first idle spare. If the first is busy and the next two are
    // idle, both receive the clip and the later one is returned; spares whose source was destroyed
    // are skipped.
    for (const AudioInfo& info : myBackupAudioSources) {
        engine::AudioSource* spare = info.MyAudioSource();
        if (spare != nullptr && !spare->IsPlaying()) {
            spare->SetClip(theAudioClip);
            idle = spare;
        }
    }
    return idle != nullptr ? idle : MakeSound(theAudioClip, typeOfSound, false);
}

// Looks only and never makes a source, so it suits callers that merely want to stop a sound.
// Spares are searched newest first, in line with GetOrMakeSound, which prefers the last idle one.
engine::AudioSource* AudioManager::GetSound(const Clip& theAudioClip) const {
    if (theAudioClip == nullptr) {
        return nullptr;
    }
    if (auto found = uniqueAudioSources.find(theAudioClip); found != uniqueAudioSources.end()) {
        if (engine::AudioSource* source = found->second.MyAudioSource()) {
            return source;
        }
    }
    for (auto info = myBackupAudioSources.rbegin(); info != myBackupAudioSources.rend(); ++info) {
        engine::AudioSource* spare = info->MyAudioSource();
        if (spare != nullptr && spare->Clip() == theAudioClip) {
            return spare;
        }
    }
    return nullptr;
}

// Interrupting or ignoring needs one fixed source per clip, otherwise a running play of the same
// clip could not be found. Only duplicates may go to the spares.
engine::AudioSource* AudioManager::GetSoundSourceAccordingToBehavior(const Clip& theAudioClip,
                                                                     TypeOfSound typeOfSound,
                                                                     SoundBehavior theBehavior) {
    switch (theBehavior) {
    case SoundBehavior::Interrupt_Same_Sound:
    case SoundBehavior::Ignore_If_Same_Sound_Is_Playing:
        return GetUniqueSound(theAudioClip, typeOfSound);
    case SoundBehavior::Make_Duplicate_Sound:
        return GetOrMakeSound(theAudioClip, typeOfSound);
    case SoundBehavior::Setup_Dont_Play_Sound:
        break;
    }
    return nullptr;
}

void AudioManager::SetSoundSourceAccordingToBehavior(engine::AudioSource* theAudioSource,
                                                     TypeOfSound typeOfSound, SoundBehavior theBehavior,
                                                     float _pitch, float _volume) {
    if (theAudioSource == nullptr) {
        return;
    }
    switch (theBehavior) {
    case SoundBehavior::Interrupt_Same_Sound:
        // Ends the running play first, so that the Play inside PlaySound begins the clip anew. The
        // duplicate case needs no Stop, because its source was picked idle or newly made.
        theAudioSource->Stop();
        PlaySound(theAudioSource, typeOfSound, _pitch, _volume);
        break;
    case SoundBehavior::Make_Duplicate_Sound:
        PlaySound(theAudioSource, typeOfSound, _pitch, _volume);
        break;
    case SoundBehavior::Ignore_If_Same_Sound_Is_Playing:
        // A running play still takes the new volume and pitch. Through this branch the current
        // song follows a changed music setting without restarting.
        if (theAudioSource->IsPlaying()) {
            SwitchVolumeAndPitch(theAudioSource, typeOfSound, _pitch, _volume);
        } else {
            PlaySound(theAudioSource, typeOfSound, _pitch, _volume);
        }
        break;
    case SoundBehavior::Setup_Dont_Play_Sound:
        break;
    }
}

void AudioManager::SwitchVolumeAndPitch(engine::AudioSource* theAudioSource, TypeOfSound typeOfSound,
                                        float _pitch, float _volume) {
    if (theAudioSource == nullptr) {
        return;
    }
    // Type None bypasses the saved settings. Otherwise the two factors multiply: a requested 0.9
    // at a setting of 0.5 gives 0.45.
    const float volume = typeOfSound == TypeOfSound::None ? _volume : _volume * Setting(typeOfSound);
    if (theAudioSource->Volume() != volume) {
        theAudioSource->SetVolume(volume);
    }
    if (theAudioSource->Pitch() != _pitch) {
        theAudioSource->SetPitch(_pitch);
    }
}

// The factor a play asked for is not stored, so it drops out here: an effect playing at 0.9 times
// 0.5 goes from 0.45 to 0.5. The current song returns to kSongVolume times its setting at the next
// OnFrame.
void AudioManager::AdjustVolumeSources() {
    const auto adjust = [](const AudioInfo& info) {
        engine::AudioSource* source = info.MyAudioSource();
        if (source != nullptr && info.MyTypeOfSound() != TypeOfSound::None) {
            source->SetVolume(Setting(info.MyTypeOfSound()));
        }
    };
    for (const auto& [clip, info] : uniqueAudioSources) {
        adjust(info);
    }
    for (const AudioInfo& info : myBackupAudioSources) {
        adjust(info);
    }
}

void AudioManager::AssignClips(const std::function<Clip(std::string_view)>& clipNamed) {
    const auto take = [&](std::string_view name) {
        Clip clip = clipNamed(name);
        if (clip == nullptr) {
            engine::Log::Warning("AudioManager has no sound \"" + std::string(name) + "\"", this);
        }
        return clip;
    };
    levelCompleteSound = take("level_complete");
    audienceScreamSound = take("audience_scream");
    buySound = take("buy");
    menuSong = take("menu_song");
    gameSong = take("game_song");
    // Emptied first, so assigning again replaces the click sounds instead of adding to them.
    buttonSounds.clear();
    // Numbering must run without gaps from 1, as the first missing name ends the search: with
    // clips 1, 2 and 4, only 1 and 2 are taken. That miss is expected and not logged.
    for (int n = 1;; ++n) {
        Clip click = clipNamed("button_click_" + std::to_string(n));
        if (click == nullptr) {
            break;
        }
        buttonSounds.push_back(std::move(click));
    }
    if (buttonSounds.empty()) {
        engine::Log::Warning("AudioManager has no sound \"button_click_1\"", this);
    }
    // Has to come last, since it reads the clip fields filled above.
    PrepareSources();
}

void AudioManager::PrepareSources() {
    // Made now, not on the first play: a first outcry or click in the middle of a level costs no allocation.
    const std::pair<const Clip*, TypeOfSound> clips[] = {{&levelCompleteSound, TypeOfSound::SoundEffect},
                                                         {&audienceScreamSound, TypeOfSound::SoundEffect},
                                                         {&buySound, TypeOfSound::SoundEffect},
                                                         {&menuSong, TypeOfSound::Music},
                                                         {&gameSong, TypeOfSound::Music}};
    for (const auto& [clip, type] : clips) {
        (void)GetUniqueSound(*clip, type);
    }
    for (const Clip& click : buttonSounds) {
        (void)GetUniqueSound(click, TypeOfSound::SoundEffect);
    }
    // Which clip the spares start with does not matter, as GetOrMakeSound sets the wanted one
    // before use.
    const Clip& anyClip = !buttonSounds.empty() ? buttonSounds.front() : buySound;
    // Spares already made are counted, so another call only tops the list up to four. The null
    // check also ends the loop: without a clip MakeSound adds nothing and the size would never
    // grow.
    while (anyClip != nullptr && myBackupAudioSources.size() < kPreparedSpareSources) {
        (void)MakeSound(anyClip, TypeOfSound::SoundEffect, false);
    }
}

void AudioManager::OnFrame() {
    // The start-up scene counts as in the game for IsInGame, but no driving level runs there, and the
    // manager's first frame is in it: the game song would start for that one frame before the menu scene
    // replaced it.
    const bool inGame =
        UtilityFunctions::IsInGame() &&
        engine::Engine::Current().Scenes().ActiveSceneNumber() != Constants::INITIALIZATION_SCENE_NUMBER;
    // Both songs are chosen anew every frame from the active scene, so no scene change has to
    // notify the manager.
    const Clip& song = inGame ? gameSong : menuSong;
    const Clip& other = inGame ? menuSong : gameSong;
    // Songs do not loop: one that has ended is not playing, so this starts it again from the beginning.
    PlaySoundChangeVolume(song, TypeOfSound::Music, SoundBehavior::Ignore_If_Same_Sound_Is_Playing,
                          kSongVolume);
    // If both names led to the same clip, they would share one source, and stopping the other
    // would silence the song just kept playing.
    if (other != song) {
        // Stopping a source that is already still would only send the device another command each frame.
        engine::AudioSource* otherSource = GetSound(other);
        // A paused song is stopped too, so it does not stay half played until its turn comes
        // again.
        if (otherSource != nullptr && (otherSource->IsPlaying() || otherSource->IsPaused())) {
            otherSource->Stop();
        }
    }
}

// Read from the save store on each call with nothing cached, so a changed setting reaches the next
// play. Type None gives 1, which leaves a volume unchanged when multiplied.
float AudioManager::Setting(TypeOfSound typeOfSound) {
    switch (typeOfSound) {
    case TypeOfSound::SoundEffect:
        return static_cast<float>(SaveScore::Instance().SoundEffectsVolume());
    case TypeOfSound::Music:
        return static_cast<float>(SaveScore::Instance().MusicVolume());
    case TypeOfSound::None:
        break;
    }
    return 1.0f;
}
