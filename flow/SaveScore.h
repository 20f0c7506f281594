/** @file SaveScore.h The player's money, settings, flags and progress records, written to the store as they
 * change. */
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace Bus_UI {
struct SettingsEvent;
}
namespace engine {
class PreferencesStore;
}

class SaveScore : public Singleton<SaveScore> {
public:
    enum class PopUpState : int { ShowingPopUp = 0, NoPopUp = 1 };

    // The three progress records, each produced and read by the manager that owns it.
    enum class Record { LevelPacks, Customization, Missions };
    struct RecordOwner {
        std::function<std::string()> save;
        std::function<void(std::string_view)> load;
    };
    // The start-up sequence names the owner of each record before Initialize. A record without an owner is
    // stored as the empty text and, when loaded, left as it is stored.
    void SetRecordOwner(Record record, RecordOwner owner);

    // Loads the save or creates a new one; once per run, before the other managers initialise.
    void Initialize();
    void Load_Game();
    void Reset_Save();
    void reset_variables();

    // value + amount, held at the ends of int instead of wrapping: counters and balances saturate.
    static int SaturatingAdd(int value, int amount);

    void SaveLevelData();
    void SaveCustomizationData();
    void SaveMissionData();
    void SetPopUp(PopUpState state) { thePopUpState = state; }
    void HandleSettingsEvent(Bus_UI::SettingsEvent& e);

    bool AskForRating() const { return askForRating; }
    void SetAskForRating(bool value);
    bool AlreadyAskedForRating() const { return alreadyAskedForRating; }
    void SetAlreadyAskedForRating(bool value) { alreadyAskedForRating = value; }
    int AmountOfLogins() const { return amountOfLogins; }
    void SetAmountOfLogins(int value);
    bool LikedOnFaceBook() const { return likedOnFaceBook; }
    void SetLikedOnFaceBook(bool value);
    int Money() const { return money; }
    // Raises ChangeMoneyEvent (old and new balance) before the new balance is kept and written.
    void SetMoney(int value);
    bool MusicOn() const { return musicOn; }
    bool SoundsEffectsOn() const { return soundsEffectsOn; }
    bool QualityHigh() const { return qualityHigh; }
    int MusicVolume() const { return musicVolume; }
    void SetMusicVolume(int value);
    int SoundEffectsVolume() const { return soundEffectsVolume; }
    void SetSoundEffectsVolume(int value);
    int QualityIndex() const { return qualityIndex; }
    void SetQualityIndex(int value);
    PopUpState ThePopUpState() const { return thePopUpState; }

    void OnActivated() override;
    void OnDeactivated() override;

    // Store keys.
    static constexpr std::string_view kAmountOfLogins = "AmountOfLogins";
    static constexpr std::string_view kMoney = "Money";
    static constexpr std::string_view kSoundVolume = "SoundVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kQualityIndex = "QualityIndex";
    static constexpr std::string_view kAskForRating = "AskForRating";
    static constexpr std::string_view kLikedOnFaceBook = "LikedOnFaceBook";
    static constexpr std::string_view kLevelSaveData = "LevelSaveData";
    static constexpr std::string_view kCustomizationSaveData = "CustomizationSaveData";
    static constexpr std::string_view kMissionSaveData = "MissionSaveData";

    bool askForRating = true;
    bool alreadyAskedForRating = false;
    int amountOfLogins = 0;
    bool likedOnFaceBook = false;
    int money = 0;
    bool musicOn = true;
    int musicVolume = 1;
    bool soundsEffectsOn = true;
    int soundEffectsVolume = 1;
    bool qualityHigh = true;
    int qualityIndex = 1;
    PopUpState thePopUpState = PopUpState::NoPopUp;

private:
    static engine::PreferencesStore& Store();
    // Whether the store holds gold or any progress record: a save, even when its login counter is gone.
    static bool HoldsProgress();
    std::array<RecordOwner, 3> recordOwners_;
    void SaveRecord(Record record, std::string_view key);
    void LoadRecord(Record record, std::string_view key);
};
