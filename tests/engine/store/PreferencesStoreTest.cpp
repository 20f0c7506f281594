/** @file PreferencesStoreTest.cpp The behaviour every preferences store shares, run on each implementation. */
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// One row per implementation under test. Every test body runs once for each row and sees only the
// PreferencesStore interface, so a difference in behaviour between the stores fails under the name
// of the one that differs.
struct StoreKind {
    const char* name;
    // Called again with the same path to reopen a store, so whatever must survive has to be found
    // through that path.
    std::function<std::unique_ptr<PreferencesStore>(const std::string& path)> open;
    // False skips the second pass of CheckNowAndAfterReopen, since a store in memory would come
    // back empty.
    bool persistent;
};

const StoreKind kStoreKinds[] = {
    {"Memory", [](const std::string&) { return std::make_unique<MemoryPreferencesStore>(); }, false},
    {"Sqlite", [](const std::string& path) { return SqlitePreferencesStore::Open(path); }, true},
};

class PreferencesStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The sink goes in before the store opens, so a warning given while opening fails the test
    // too.
    void SetUp() override {
        Log::AddSink(&log_);
        store_ = GetParam().open(path_);
    }
    void TearDown() override {
        // Closed while the sink is still listening, so trouble during closing is counted below.
        store_.reset();
        // No store operation in these tests is meant to fail.
        EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0);
        Log::RemoveSink(&log_);
    }

    // Runs `check` on the open store and, for a store on disk, again after closing and reopening it.
    void CheckNowAndAfterReopen(const std::function<void(const PreferencesStore&)>& check) {
        {
            SCOPED_TRACE("before reopening");
            check(*store_);
        }
        if (GetParam().persistent) {
            // Closed before the next open. Assigning the new store directly would open it while
            // the old one was still alive, and the check would not prove that the data outlives a
            // close.
            store_.reset();
            store_ = GetParam().open(path_);
            SCOPED_TRACE("after reopening");
            check(*store_);
        }
    }

    // The order of these members matters: path_ is built from folder_, and destruction runs
    // backwards, so the store goes before its folder and the sink.
    CaptureLogSink log_;
    test::TempFolder folder_;
    std::string path_ = folder_.File("preferences.db");
    std::unique_ptr<PreferencesStore> store_;
};

TEST_P(PreferencesStoreTest, ReadsAreTypedAndMissingOrMistypedKeysGiveTheDefault) {
    store_->SetInt("volume", 7);
    store_->SetString("driver", "Ana");
    store_->SetString("route", "12"); // text that looks like a number is still text

    CheckNowAndAfterReopen([](const PreferencesStore& store) {
        EXPECT_TRUE(store.HasKey("volume"));
        EXPECT_FALSE(store.HasKey("missing"));
        // Keys are case-sensitive: only the lower-case "volume" was set.
        EXPECT_FALSE(store.HasKey("Volume"));

        EXPECT_EQ(store.GetInt("volume", 42), 7);
        EXPECT_EQ(store.GetString("volume", "fallback"), "fallback");
        EXPECT_EQ(store.GetString("driver", "fallback"), "Ana");
        EXPECT_EQ(store.GetInt("driver", -3), -3);
        // A store that converted text would return 12 here instead of the default.
        EXPECT_EQ(store.GetInt("route", -3), -3);

        EXPECT_EQ(store.GetInt("missing"), 0);
        EXPECT_EQ(store.GetInt("missing", 42), 42);
        EXPECT_EQ(store.GetString("missing"), "");
        EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    });
}

// A key has one value of one kind. The test goes from number to text and back, and each time the
// old kind must read as missing, not as the earlier value.
TEST_P(PreferencesStoreTest, SettingAgainReplacesTheValueAndItsKind) {
    store_->SetInt("k", 1);
    store_->SetInt("k", 2);
    EXPECT_EQ(store_->GetInt("k"), 2);

    store_->SetString("k", "text now");
    EXPECT_EQ(store_->GetInt("k", -1), -1);
    EXPECT_EQ(store_->GetString("k"), "text now");

    store_->SetString("k", "shorter");
    store_->SetInt("k", 3);
    CheckNowAndAfterReopen([](const PreferencesStore& store) {
        EXPECT_EQ(store.GetInt("k"), 3);
        EXPECT_EQ(store.GetString("k", "none"), "none");
    });
}

TEST_P(PreferencesStoreTest, DeleteKeyRemovesOneAndDeleteAllRemovesAll) {
    store_->SetInt("a", 1);
    store_->SetString("b", "two");
    store_->SetInt("c", 3);

    store_->DeleteKey("b");
    // Deleting an absent key is no error, and TearDown would catch a warning about it.
    store_->DeleteKey("never set");
    CheckNowAndAfterReopen([](const PreferencesStore& store) {
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("b", "gone"), "gone");
        EXPECT_EQ(store.GetInt("c"), 3);
    });

    store_->DeleteAll();
    CheckNowAndAfterReopen([](const PreferencesStore& store) {
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("c"));
    });

    // The store must still accept writes after being emptied, including a key it held before.
    store_->SetInt("a", 4);
    CheckNowAndAfterReopen([](const PreferencesStore& store) { EXPECT_EQ(store.GetInt("a"), 4); });
}

// Each text is both key and value, so quoting, formatting or cutting it wrongly on either side
// shows. The empty text is a valid key as well.
TEST_P(PreferencesStoreTest, HostileAndLargeTextRoundTripsAsKeyAndAsValue) {
    const std::vector<std::string> texts = {
        "'; DROP TABLE preferences; --",
        "'; DROP TABLE x; --",
        "\"double\" and 'single' quotes",
        "back\\slash",
        "?1 :name @p $v",
        "%s%n%x",
        "NULL",
        "",
        " leading and trailing spaces ",
        "line\nbreak\ttab\r",
        "Příliš žluťoučký kůň",
        "Остановка по требованию",
        "終点です 🚌🚏",
        std::string(100 * 1024, 'x'),
        std::string(50 * 1024, '\'') + std::string(50 * 1024, '"'),
    };
    // Both ends of the int range and the values around zero. Fifteen texts share these five in
    // turn, so text 7 gets index 7 % 5 = 2, which is 0.
    const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX};

    for (std::size_t i = 0; i < texts.size(); ++i) {
        store_->SetString(texts[i], texts[i]);
        // The suffix makes a separate key. Under the bare text, the number would replace the
        // string just stored.
        store_->SetInt(texts[i] + "#int", ints[i % ints.size()]);
    }
    CheckNowAndAfterReopen([&](const PreferencesStore& store) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Traced by index, because some of the texts are 100 KB long.
            SCOPED_TRACE("text #" + std::to_string(i));
            EXPECT_TRUE(store.HasKey(texts[i]));
            EXPECT_EQ(store.GetString(texts[i], "missing"), texts[i]);
            // The default 12345 is not in the list, so a missing key cannot pass for a stored
            // number.
            EXPECT_EQ(store.GetInt(texts[i] + "#int", 12345), ints[i % ints.size()]);
        }
    });
}

// The row's name becomes the last part of the test's name, as in ".../Sqlite", so it must be
// unique and made only of characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(, PreferencesStoreTest, ::testing::ValuesIn(kStoreKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& kind) { return kind.param.name; });

} // namespace
} // namespace engine
