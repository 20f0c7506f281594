/** @file EventClassesTest.cpp Each event class has its own dispatch id; constructor arguments in order. */
#include <gtest/gtest.h>

#include "core/EventSystem.h"
#include "core/Events.h"

namespace {

using namespace Tarnwick::Events;

// A class that derived from its base directly, not through EventClass, would share its base's dispatch id
// and reach the base's listeners; the bus refuses such classes, and this catches them before anyone
// registers.
template <class... Events> constexpr bool kAllOwnClasses = (detail::OwnEventClass<Events> && ...);
static_assert(
    kAllOwnClasses<BaseEvent, GameEvent, UIEvent, UIActionEvent, CustomActionEvent, ToggleStateEvent,
                   UIUpdateValueEvent, UpDownValueEvent, FacebookEvent, BackButtonEvent,
                   Bus_UI::RequestSwitchSceneEvent, Bus_UI::SucceedSwitchSceneEvent, Bus_UI::ChangeMoneyEvent,
                   Bus_UI::PauseEvent, EnteredParkingSpotEvent, MissionCompletionEvent, RestartEvent,
                   SucceedSwitchLevelPackEvent, ThroughRedLightEvent, Bus_UI::RequestSwitchPanelEvent,
                   Bus_UI::RequestSwitchPopUpEvent, Bus_UI::SettingsEvent, Bus_UI::SucceededSwitchPanelEvent,
                   SelectTypeOfCustomization, SelectIdEvent, Bus_UI::SelectCameraEvent, SelectGarageEvent,
                   Bus_UI::SelectTutorialEvent, SelectLevelEvent, SelectLevelPackEvent>);

// Only the events whose arguments could be swapped without a compile error.
TEST(EventClasses, ConstructorArgumentsSetTheFieldsInTheirOrder) {
    Bus_UI::ChangeMoneyEvent money(5, 7);
    EXPECT_EQ(money.OldMoney, 5);
    EXPECT_EQ(money.NewMoney, 7);

    Bus_UI::SelectTutorialEvent tutorial(3, true, false);
    EXPECT_EQ(tutorial.index, 3);
    EXPECT_TRUE(tutorial.addToCurrentSelectedId);
    EXPECT_FALSE(tutorial.stopAtEnd);

    SelectLevelEvent level(1, false, true, TypeOfScene::GAME, TypeOfPanel::LEVEL_SELECT);
    EXPECT_EQ(level.index, 1);
    EXPECT_FALSE(level.addToCurrentSelectedId);
    EXPECT_TRUE(level.stopAtEnd);
    EXPECT_EQ(level.GoToScene, TypeOfScene::GAME);
    EXPECT_EQ(level.GoToPanel, TypeOfPanel::LEVEL_SELECT);

    SelectLevelPackEvent pack(true, 2, false, true); // the flag comes first
    EXPECT_TRUE(pack.IsNull);
    EXPECT_EQ(pack.index, 2);
    EXPECT_FALSE(pack.addToCurrentSelectedId);
    EXPECT_TRUE(pack.stopAtEnd);

    Bus_UI::SettingsEvent settings(SetToActivity::Toggle, TypeOfSettings::SOUND_EFFECTS);
    EXPECT_EQ(settings.SetSettingsToThisActivity, SetToActivity::Toggle);
    EXPECT_EQ(settings.TypeOfSettingsToInfluence, TypeOfSettings::SOUND_EFFECTS);

    EnteredParkingSpotEvent parked({}, true);
    EXPECT_FALSE(parked.MyTrigger.IsValid());
    EXPECT_TRUE(parked.CarIsInRightDirection);
}

} // namespace
