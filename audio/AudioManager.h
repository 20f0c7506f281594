/** @file AudioManager.h Plays the game's interface sounds, jingles and music, and keeps the right song on. */
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/Handle.h"

// Every sound source it makes sits on its own object: one unique source per clip, made on first use, and
// spare sources for the same clip sounding several times at once. The sound type picks the save store's
// volume setting that scales a play.
class AudioManager : public Singleton<AudioManager> {
public:
    // Stored in scenes and carried by calls as these integers: never renumber.
    enum class TypeOfSound : int { None = 0, SoundEffect = 1, Music = 2 };

    // What a play does when the clip is already sounding.
    enum class SoundBehavior : int {
        Setup_Dont_Play_Sound = 0,
        Interrupt_Same_Sound = 1,
        Ignore_If_Same_Sound_Is_Playing = 2,
        Make_Duplicate_Sound = 3,
    };

    class AudioInfo {
    public:
        AudioInfo(engine::AudioSource* source, TypeOfSound type)
            : myAudioSource(source), myTypeOfSound(type) {}

        engine::AudioSource* MyAudioSource() const { return myAudioSource.Get(); }
        void SetMyAudioSource(engine::AudioSource* source) { myAudioSource = source; }
        TypeOfSound MyTypeOfSound() const { return myTypeOfSound; }
        void SetMyTypeOfSound(TypeOfSound type) { myTypeOfSound = type; }

    private:
        engine::Handle<engine::AudioSource> myAudioSource;
        TypeOfSound myTypeOfSound;
    };

    using Clip = std::shared_ptr<engine::AudioClip>;

    AudioManager() = default;
    // The clips only: the copy makes its own sources.
    AudioManager(const AudioManager& other);

    // Part of the start-up order; the manager needs nothing more than being made.
    void Initialize() {}

    // Each does nothing for a missing clip, and Setup_Dont_Play_Sound takes no source and plays nothing.
    void PlaySound(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior, float _pitch,
                   float _volume);
    // With the chosen source's present pitch and volume.
    void PlaySound(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior);
    void PlaySoundChangePitch(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior,
                              float _pitch);
    void PlaySoundChangeVolume(const Clip& theAudioClip, TypeOfSound typeOfSound, SoundBehavior theBehavior,
                               float _volume);
    // A source the caller owns (a car's horn): volume by type, pitch, then it starts from the beginning.
    void PlaySound(engine::AudioSource* theAudioSource, TypeOfSound typeOfSound, float _pitch, float _volume);

    void PlayLevelCompleteSound();
    void PlayClickSound();
    void PlayBuySound();
    void PlayAudienceScreamSound();

    // Source look-ups give null for a missing clip.
    // The clip's unique source, made when it has none.
    engine::AudioSource* GetUniqueSound(const Clip& theAudioClip, TypeOfSound typeOfSound);
    // A unique source already there is returned as it is; a spare source is always new.
    engine::AudioSource* MakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound, bool unique);
    engine::AudioSource* MakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound, bool unique,
                                   float _pitch, float _volume);
    // The source for a duplicate play: the unique source when it is idle, else the last idle spare source
    // (every idle spare is given the clip on the way), else a new spare.
    engine::AudioSource* GetOrMakeSound(const Clip& theAudioClip, TypeOfSound typeOfSound);
    // The unique source, else the last spare source holding the clip, else null.
    engine::AudioSource* GetSound(const Clip& theAudioClip) const;

    engine::AudioSource* GetSoundSourceAccordingToBehavior(const Clip& theAudioClip, TypeOfSound typeOfSound,
                                                           SoundBehavior theBehavior);
    void SetSoundSourceAccordingToBehavior(engine::AudioSource* theAudioSource, TypeOfSound typeOfSound,
                                           SoundBehavior theBehavior, float _pitch, float _volume);
    // The requested volume times the type's setting; each is written only when it changes.
    void SwitchVolumeAndPitch(engine::AudioSource* theAudioSource, TypeOfSound typeOfSound, float _pitch,
                              float _volume);
    // Every source's volume becomes its type's setting (sources of type None keep theirs).
    void AdjustVolumeSources();

    // Fills the clip fields from the game's content by name: level_complete, audience_scream, button_click_1,
    // button_click_2, ... (as many as there are), buy, menu_song, game_song. `clipNamed` gives null for a
    // name it lacks; each missing clip is logged and stays missing, so its plays do nothing.
    void AssignClips(const std::function<Clip(std::string_view)>& clipNamed);
    // The unique source of every assigned clip and a few spare sources, made ahead of any play (AssignClips
    // ends with it).
    void PrepareSources();
    static constexpr std::size_t kPreparedSpareSources = 4;

    const std::unordered_map<Clip, AudioInfo>& UniqueAudioSources() const { return uniqueAudioSources; }

    // Keeps the right song running: the game song in a driving level, the menu song elsewhere (the start-up
    // scene included, so that the menu song starts with the game's first frame and runs on into the menu).
    void OnFrame() override;

    std::unordered_map<Clip, AudioInfo> uniqueAudioSources;
    // In order of making; never shrinks.
    std::vector<AudioInfo> myBackupAudioSources;

    Clip levelCompleteSound;
    Clip audienceScreamSound;
    std::vector<Clip> buttonSounds;
    Clip buySound;
    Clip menuSong;
    Clip gameSong;

private:
    static float Setting(TypeOfSound typeOfSound);
};
