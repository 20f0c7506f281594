/** @file SaveScoreTest.cpp First and later starts, settings, money and the records kept by the save store. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ChangeMoneyEvent.h"
#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/PreferencesStore.h"
#include "flow/SaveScore.h"
#include "tests/support/EngineTest.h"

namespace {

using Tarnwick::Events::EventSystem;

// Here a run of the game is the life of one save store component. The preferences belong to the
// fixture and outlast it, so what a later run knows must have come through them.
class SaveStore : public testing_support::EngineTest {
protected:
    // The next run of the game: a new save store over the same preferences.
    SaveScore& NextRun() {
        // The old component has to be gone at once, so that Instance() below creates a new one
        // with its fields at their defaults. Clearing the log in between leaves just the new run's
        // lines.
        engine::DestroyImmediate(&SaveScore::Instance().GetGameObject());
        log.Clear();
        return SaveScore::Instance();
    }
    void RaiseSettings(SetToActivity activity, TypeOfSettings which) {
        Bus_UI::SettingsEvent e(activity, which);
        EventSystem::Instance().Raise(e);
    }
};

TEST_F(SaveStore, FirstStartCreatesTheSaveWithItsDefaults) {
    SaveScore& save = SaveScore::Instance();
    // An owner is a pair: the first function supplies the record's text for saving, the second
    // takes the stored text on loading. A first start has nothing to load, so the second may be
    // null here.
    save.SetRecordOwner(SaveScore::Record::LevelPacks, {[] { return std::string("0#0#0:1|0=1_0_0"); }, nullptr});
    // A key that is no sign of progress does not make this a later start; the save is still
    // created from nothing.
    Preferences().SetString("Leftover", "from an older install");
    save.Initialize();

    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Creating Save"));
    const engine::MemoryPreferencesStore& store = Preferences();
    EXPECT_EQ(store.GetInt("AmountOfLogins"), 1);
    for (const char* key : {"SoundVolume", "MusicVolume", "QualityIndex", "AskForRating"}) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key), 1) << key;
    }
    EXPECT_TRUE(store.HasKey("LikedOnFaceBook"));
    EXPECT_EQ(store.GetInt("LikedOnFaceBook"), 0);
    EXPECT_EQ(store.GetString("LevelSaveData"), "0#0#0:1|0=1_0_0");
    // This record has no owner here, and its key is created all the same, while the missions key
    // is not.
    EXPECT_TRUE(store.HasKey("CustomizationSaveData"));
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_FALSE(store.HasKey("MissionSaveData"));
    EXPECT_FALSE(store.HasKey("Leftover")) << "a new save starts from an empty store";
    // Eight keys: the login counter, the four settings, the rating page flag and two records. The
    // total would expose a default that is not named above.
    EXPECT_EQ(store.Size(), 8u);
    EXPECT_EQ(save.Money(), 0);
}

TEST_F(SaveStore, LaterStartsLoadWhatWasStoredAndCountTheLogins) {
    SaveScore& first = SaveScore::Instance();
    first.Initialize();
    first.SetMoney(750);
    first.SetAskForRating(false);
    first.SetLikedOnFaceBook(true);
    // Kept for the current run alone: the second run below reads it as false again, unlike the two
    // flags set before it.
    first.SetAlreadyAskedForRating(true);
    first.SetMusicVolume(0);
    EXPECT_TRUE(first.MusicOn()) << "the volume alone does not change the flag during the run";

    std::string loadedRecord = "not loaded";
    SaveScore& second = NextRun();
    // The owner and the stored text must both be in place before Initialize, which hands the text
    // over.
    second.SetRecordOwner(SaveScore::Record::Customization,
                          {nullptr, [&](std::string_view text) { loadedRecord = std::string(text); }});
    Preferences().SetString("CustomizationSaveData", "bus record");
    second.Initialize();

    std::vector<std::string> lines = log.Lines(engine::LogLevel::Info);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RESETTING VARS");
    EXPECT_EQ(lines[1], "Save Exist");
    EXPECT_EQ(Preferences().GetInt("AmountOfLogins"), 2);
    EXPECT_EQ(second.Money(), 750);
    EXPECT_FALSE(second.AskForRating());
    EXPECT_TRUE(second.LikedOnFaceBook());
    EXPECT_FALSE(second.AlreadyAskedForRating());
    EXPECT_FALSE(second.MusicOn()) << "the stored volume of 0 loads as music off";
    EXPECT_TRUE(second.SoundsEffectsOn());
    EXPECT_EQ(loadedRecord, "bus record");
}

TEST_F(SaveStore, AbsentSettingsLoadAsOffAndAbsentFlagsKeepTheirValues) {
    // The counter alone marks the save as existing, so no defaults are written. Missing volumes
    // and quality then read as off, while the rating flags keep the values they had before
    // loading.
    Preferences().SetInt("AmountOfLogins", 4);
    SaveScore& save = SaveScore::Instance();
    save.Initialize();
    EXPECT_FALSE(save.SoundsEffectsOn());
    EXPECT_FALSE(save.MusicOn());
    EXPECT_FALSE(save.QualityHigh());
    EXPECT_TRUE(save.AskForRating());
    EXPECT_FALSE(save.LikedOnFaceBook());
    EXPECT_EQ(Preferences().GetInt("AmountOfLogins"), 5);
}

TEST_F(SaveStore, SettingsEventsSetClearOrFlipAndWriteTheVolume) {
    SaveScore& save = SaveScore::Instance();
    save.Initialize();
    struct Row {
        SetToActivity activity;
        TypeOfSettings which;
        const char* key;
        int stored;
    };
    // The rows share one save and build on each other. Music starts on, so the toggles store 0 and
    // then 1; sound is already on when set active, so 1 is stored again; quality goes to 0 and
    // back to 1.
    const Row rows[] = {
        {SetToActivity::Toggle, TypeOfSettings::MUSIC, "MusicVolume", 0},
        {SetToActivity::Toggle, TypeOfSettings::MUSIC, "MusicVolume", 1},
        {SetToActivity::Active, TypeOfSettings::SOUND_EFFECTS, "SoundVolume", 1},
        {SetToActivity::Inactive, TypeOfSettings::SOUND_EFFECTS, "SoundVolume", 0},
        {SetToActivity::Inactive, TypeOfSettings::HIGH_QUALITY, "QualityIndex", 0},
        {SetToActivity::Toggle, TypeOfSettings::HIGH_QUALITY, "QualityIndex", 1},
    };
    for (const Row& row : rows) {
        // With the key removed first, its presence afterwards proves a write, even where the value
        // did not change.
        Preferences().DeleteKey(row.key);
        RaiseSettings(row.activity, row.which);
        ASSERT_TRUE(Preferences().HasKey(row.key)) << row.key << " is written again even when unchanged";
        EXPECT_EQ(Preferences().GetInt(row.key), row.stored) << row.key;
    }
    EXPECT_TRUE(save.MusicOn());
    EXPECT_FALSE(save.SoundsEffectsOn());
    EXPECT_TRUE(save.QualityHigh());

    std::size_t size = Preferences().Size();
    // A toggle that names no setting must write nothing; the size would reveal a new key.
    RaiseSettings(SetToActivity::Toggle, TypeOfSettings::NONE);
    EXPECT_EQ(Preferences().Size(), size);
    EXPECT_TRUE(save.MusicOn());
}

// Looks at the balance and the store from inside the announcement, the one moment at which the
// order of steps in SetMoney can be seen.
class MoneyWatcher : public engine::Behaviour {
public:
    void OnActivated() override { EventSystem::Instance().AddListener<Bus_UI::ChangeMoneyEvent>(this, &MoneyWatcher::On); }
    // Pairs with OnActivated, so that the event system holds no listener for a component that is
    // gone.
    void OnDeactivated() override {
        EventSystem::Instance().RemoveListener<Bus_UI::ChangeMoneyEvent>(this, &MoneyWatcher::On);
    }
    void On(Bus_UI::ChangeMoneyEvent& e) {
        // The default of -1 separates a key that is not there yet from a stored balance of 0.
        seen.push_back({e.OldMoney, e.NewMoney, SaveScore::Instance().Money(),
                        engine::Engine::Current().Preferences().GetInt("Money", -1)});
    }
    struct Seen {
        int oldMoney, newMoney, balanceDuring, storedDuring;
    };
    std::vector<Seen> seen;
};

// SetMoney announces first, then changes the balance, then writes. During the change from 0 to 100
// the balance still reads 0 and the key is absent, so a listener has to take the new amount from
// the event.
TEST_F(SaveStore, MoneyIsAnnouncedBeforeItIsKeptAndWritten) {
    SaveScore& save = SaveScore::Instance();
    save.Initialize();
    auto* watcher = engine::GameObject::Create("watcher")->AddComponent<MoneyWatcher>();
    save.SetMoney(100);
    save.SetMoney(100);
    save.SetMoney(-20);
    ASSERT_EQ(watcher->seen.size(), 3u);
    EXPECT_EQ(watcher->seen[0].oldMoney, 0);
    EXPECT_EQ(watcher->seen[0].newMoney, 100);
    EXPECT_EQ(watcher->seen[0].balanceDuring, 0);
    EXPECT_EQ(watcher->seen[0].storedDuring, -1);
    EXPECT_EQ(watcher->seen[1].oldMoney, 100) << "an unchanged balance is announced as well";
    EXPECT_EQ(watcher->seen[1].newMoney, 100);
    EXPECT_EQ(watcher->seen[2].newMoney, -20) << "no lower bound applies here";
    EXPECT_EQ(Preferences().GetInt("Money"), -20);
}

TEST_F(SaveStore, ARecordWithoutAnOwnerIsLeftAsStored) {
    Preferences().SetInt("AmountOfLogins", 1);
    // Nobody can parse this text without an owner, so a start must neither rewrite nor drop it.
    Preferences().SetString("MissionSaveData", "kept exactly");
    SaveScore::Instance().Initialize();
    EXPECT_EQ(Preferences().GetString("MissionSaveData"), "kept exactly");
}

// Progress keys without the counter count as an existing save, not as a first start. The save is
// loaded, a warning is logged and counting begins at 1.
TEST_F(SaveStore, ASaveWithProgressButNoLoginCounterIsKeptAndCountedAfresh) {
    engine::MemoryPreferencesStore& store = Preferences();
    store.SetInt("Money", 4200);
    store.SetString("LevelSaveData", "0#1#0:1|0=1_1_350|1=1_0_0");
    store.SetString("DeviceName", "kept by another component");
    std::string loaded;
    SaveScore& save = SaveScore::Instance();
    // The supplied text differs from the stored one, so a start that wrote a fresh record over the
    // progress would be seen below.
    save.SetRecordOwner(SaveScore::Record::LevelPacks, {[] { return std::string("a fresh record"); },
                                                        [&](std::string_view r) { loaded = r; }});
    save.Initialize();

    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Creating Save"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no \"AmountOfLogins\""), 1);
    EXPECT_EQ(save.Money(), 4200);
    EXPECT_EQ(loaded, "0#1#0:1|0=1_1_350|1=1_0_0");
    EXPECT_EQ(store.GetString("LevelSaveData"), "0#1#0:1|0=1_1_350|1=1_0_0");
    // A new save would empty the store, so the survival of this key shows that nothing was
    // deleted.
    EXPECT_EQ(store.GetString("DeviceName"), "kept by another component");
    EXPECT_EQ(store.GetInt("AmountOfLogins"), 1);
}

TEST_F(SaveStore, TheLoginCounterStopsAtItsMaximum) {
    // The pairs are the stored count and the count after one start: 2147483646 + 1 just reaches
    // the maximum, the maximum stays, and a negative count restarts at 1 instead of becoming -4.
    const int rows[][2] = {{2147483646, 2147483647}, {2147483647, 2147483647}, {-5, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        Preferences().SetInt("AmountOfLogins", row[0]);
        SaveScore& save = NextRun();
        save.Initialize();
        EXPECT_EQ(save.AmountOfLogins(), row[1]);
        EXPECT_EQ(Preferences().GetInt("AmountOfLogins"), row[1]);
    }
    // The true sum is 2147484000, which is 353 above the largest int, so the result stops at the
    // limit instead of overflowing.
    EXPECT_EQ(SaveScore::SaturatingAdd(2147483000, 1000), 2147483647);
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(SaveScore::SaturatingAdd(-2147483000, -1000), -2147483647 - 1);
}

// A store that cannot keep a copy of itself, as one on a full disk.
class NoBackupStore final : public engine::PreferencesStore {
public:
    // Everything but the backup is passed on to an ordinary memory store, so a difference in
    // behaviour can come from nothing but the refused copy.
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    int GetInt(std::string_view key, int value = 0) const override { return inner.GetInt(key, value); }
    std::string GetString(std::string_view key, std::string_view value = "") const override {
        return inner.GetString(key, value);
    }
    void SetInt(std::string_view key, int value) override { inner.SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner.SetString(key, value); }
    void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }
    // Reports failure and leaves no location, which tells the caller that deleting keys would lose
    // them for good.
    bool KeepBackup(std::string& where) override {
        where.clear();
        return false;
    }
    engine::MemoryPreferencesStore inner;
};

// The counterpart of the first start that empties the store: the save is created here too, but
// without a copy the old keys stay and an error is logged.
TEST_F(SaveStore, ANewSaveDeletesNoKeyOfWhichNoCopyCouldBeKept) {
    NoBackupStore store;
    store.SetString("DeviceName", "kept by another component");
    // Swapped in before the save store is first used, so that it never touches the fixture's own
    // preferences.
    GetEngine().SetPreferences(&store);
    SaveScore& save = SaveScore::Instance();
    save.Initialize();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Creating Save"));
    EXPECT_EQ(store.GetString("DeviceName"), "kept by another component");
    EXPECT_EQ(store.GetInt("AmountOfLogins"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "without deleting the old keys"), 1);
    // `store` dies with this function while the engine lives on in the fixture, so the engine must
    // not keep pointing to it.
    GetEngine().SetPreferences(&Preferences());
}

} // namespace
