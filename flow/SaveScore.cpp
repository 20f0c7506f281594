/** @file SaveScore.cpp */
#include "flow/SaveScore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/ChangeMoneyEvent.h"
#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "core/UtilityFunctions.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/store/PreferencesStore.h"

// Keeps the player's balance, settings and flags in memory and mirrors them in the preferences
// store. Initialize loads an existing save or builds a new one, then counts the login; later
// changes go through setters that update the field and write its key. Progress records are opaque
// text here: the owners registered through SetRecordOwner produce and read them, so they must be
// set before Initialize. Settings events arrive while the object is activated and end in the same
// setters.
void SaveScore::SetRecordOwner(Record record, RecordOwner owner) {
    // The enumerator's value is the slot (LevelPacks 0, Customization 1, Missions 2), so another
    // Record needs a larger array. A second call for the same record replaces its owner.
    recordOwners_[static_cast<std::size_t>(record)] = std::move(owner);
}

engine::PreferencesStore& SaveScore::Store() { return engine::Engine::Current().Preferences(); }

void SaveScore::OnActivated() {
    Tarnwick::Events::EventSystem::Instance().AddListener<Bus_UI::SettingsEvent>(this, &SaveScore::HandleSettingsEvent);
}

void SaveScore::OnDeactivated() {
    Tarnwick::Events::EventSystem::Instance().RemoveListener<Bus_UI::SettingsEvent>(
        this, &SaveScore::HandleSettingsEvent);
}

int SaveScore::SaturatingAdd(int value, int amount) {
    // Added in 64 bits, where two ints cannot overflow: 2147483647 + 1 gives 2147483648, which the
    // clamp brings back to 2147483647.
    const std::int64_t sum = std::int64_t{value} + amount;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Presence counts, not value: a stored balance of 0 is still a save. Settings keys are not looked
// at, so a store holding just a volume leads to a new save.
bool SaveScore::HoldsProgress() {
    const engine::PreferencesStore& store = Store();
    for (std::string_view key : {kMoney, kLevelSaveData, kCustomizationSaveData, kMissionSaveData}) {
        if (store.HasKey(key)) {
            return true;
        }
    }
    return false;
}

void SaveScore::Initialize() {
    const bool counted = Store().HasKey(kAmountOfLogins);
    if (counted || HoldsProgress()) {
        if (!counted) {
            // A lost counter is no reason to lose the progress beside it: the count starts again.
            engine::Log::Warning("The save has progress but no \"" + std::string(kAmountOfLogins) +
                                 "\"; kept the save and counted the logins afresh");
        }
        // Must precede Load_Game, which leaves askForRating untouched when its key is absent; the
        // default set here then stands.
        reset_variables();
        Load_Game();
        engine::Log::Info("Save Exist");
    } else {
        engine::Log::Info("Creating Save");
        Reset_Save();
    }
    // Runs for loaded and new saves alike and writes the counter key, by which the next start
    // recognises the save. A negative stored count is treated as 0, so -3 becomes 1, and a full
    // counter stays at its maximum.
    SetAmountOfLogins(SaturatingAdd(std::max(amountOfLogins, 0), 1));
}

void SaveScore::reset_variables() {
    engine::Log::Info("RESETTING VARS");
    amountOfLogins = 0;
    money = 0;
    askForRating = true;
    musicVolume = 1;
    soundEffectsVolume = 1;
}

void SaveScore::Reset_Save() {
    // Whatever other components stored goes too: a copy is kept first, and without one nothing is deleted.
    std::string backup;
    if (Store().KeepBackup(backup)) {
        Store().DeleteAll();
    } else {
        engine::Log::Error(
            "Starting a new save without deleting the old keys: no copy of them could be kept");
    }
    reset_variables();
    SetSoundEffectsVolume(1);
    SetMusicVolume(1);
    SetQualityIndex(1);
    SetAskForRating(true);
    SetLikedOnFaceBook(false);
    SaveCustomizationData();
    SaveLevelData();
}

void SaveScore::Load_Game() {
    engine::PreferencesStore& store = Store();
    // Assigned directly rather than through SetMoney, so loading raises no ChangeMoneyEvent and
    // writes nothing back.
    money = store.GetInt(kMoney);
    amountOfLogins = store.GetInt(kAmountOfLogins);
    soundEffectsVolume = store.GetInt(kSoundVolume);
    // The on/off flags are not stored themselves but derived from the numbers: 1 reads as on, 0 or
    // less as off.
    soundsEffectsOn = soundEffectsVolume > 0;
    musicVolume = store.GetInt(kMusicVolume);
    musicOn = musicVolume > 0;
    qualityIndex = store.GetInt(kQualityIndex);
    qualityHigh = qualityIndex > 0;
    if (store.HasKey(kAskForRating)) {
        // Exactly 1 means true, matching what SetAskForRating writes; another stored number reads
        // as false.
        askForRating = store.GetInt(kAskForRating) == 1;
    }
    if (store.HasKey(kLikedOnFaceBook)) {
        likedOnFaceBook = store.GetInt(kLikedOnFaceBook) == 1;
    }
    LoadRecord(Record::LevelPacks, kLevelSaveData);
    LoadRecord(Record::Customization, kCustomizationSaveData);
    LoadRecord(Record::Missions, kMissionSaveData);
}

void SaveScore::SaveRecord(Record record, std::string_view key) {
    const RecordOwner& owner = recordOwners_[static_cast<std::size_t>(record)];
    // Calling an empty std::function throws, so a missing save function is tested for first, as
    // LoadRecord does for load.
    Store().SetString(key, owner.save ? owner.save() : std::string());
}

void SaveScore::LoadRecord(Record record, std::string_view key) {
    const RecordOwner& owner = recordOwners_[static_cast<std::size_t>(record)];
    if (owner.load) {
        // Loading only reads: a record its owner cannot parse stays stored as it is until the owner next
        // saves.
        owner.load(Store().GetString(key));
    }
}

void SaveScore::SaveLevelData() { SaveRecord(Record::LevelPacks, kLevelSaveData); }
void SaveScore::SaveCustomizationData() { SaveRecord(Record::Customization, kCustomizationSaveData); }
void SaveScore::SaveMissionData() { SaveRecord(Record::Missions, kMissionSaveData); }

void SaveScore::SetAskForRating(bool value) {
    askForRating = value;
    Store().SetInt(kAskForRating, value ? 1 : 0);
}

void SaveScore::SetAmountOfLogins(int value) {
    amountOfLogins = value;
    Store().SetInt(kAmountOfLogins, value);
}

void SaveScore::SetLikedOnFaceBook(bool value) {
    likedOnFaceBook = value;
    Store().SetInt(kLikedOnFaceBook, value ? 1 : 0);
}

// While the event is raised, Money() still returns the old balance, so a listener needing the new
// one must take it from the event. If a listener itself calls SetMoney, that balance is
// overwritten when this call goes on to store its own value.
void SaveScore::SetMoney(int value) {
    Bus_UI::ChangeMoneyEvent changed(money, value);
    Tarnwick::Events::EventSystem::Instance().Raise(changed);
    money = value;
    Store().SetInt(kMoney, value);
}

void SaveScore::SetMusicVolume(int value) {
    musicVolume = value;
    Store().SetInt(kMusicVolume, value);
}

void SaveScore::SetSoundEffectsVolume(int value) {
    soundEffectsVolume = value;
    Store().SetInt(kSoundVolume, value);
}

void SaveScore::SetQualityIndex(int value) {
    qualityIndex = value;
    Store().SetInt(kQualityIndex, value);
}

// For each kind handled, the flag is updated first and the stored number derived from it, 1 for on
// and 0 for off, which Load_Game turns back into the same flag. Other kinds of setting change
// nothing here.
void SaveScore::HandleSettingsEvent(Bus_UI::SettingsEvent& e) {
    switch (e.TypeOfSettingsToInfluence) {
    case TypeOfSettings::MUSIC:
        UtilityFunctions::SetActivityToBool(e.SetSettingsToThisActivity, musicOn);
        SetMusicVolume(musicOn ? 1 : 0);
        break;
    case TypeOfSettings::SOUND_EFFECTS:
        UtilityFunctions::SetActivityToBool(e.SetSettingsToThisActivity, soundsEffectsOn);
        SetSoundEffectsVolume(soundsEffectsOn ? 1 : 0);
        break;
    case TypeOfSettings::HIGH_QUALITY:
        UtilityFunctions::SetActivityToBool(e.SetSettingsToThisActivity, qualityHigh);
        SetQualityIndex(qualityHigh ? 1 : 0);
        break;
    default:
        break;
    }
}
