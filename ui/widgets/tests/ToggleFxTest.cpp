/*
 * Checks both marker toggles through changes of state, made by pointer click or by SetIsOn, and
 * counts the button clicks that the audio recorded. Make connects ChangeShow to the toggle's
 * change, so the tests never call the handler themselves.
 */
#include "ui/widgets/ToggleFx.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"

#include <memory>

namespace {

class ToggleFxTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
    }

    // A marker toggle of type T with its marker child, ChangeShow wired to the toggle's change in code.
    template <class T> T& Make(Host::GameObject*& marker) {
        Host::GameObject& object = Host::GameObject::Create("Toggle");
        T& toggle = object.AddComponent<T>();
        marker = &Host::GameObject::Create("Marker", &object.transform());
        toggle.trueShow = Host::WeakRef<Host::GameObject>(marker);
        // The delegate names the base method, but the call is virtual: a userCustomTogglt runs its
        // own override.
        toggle.onValueChangedData() += Host::Delegate<void()>(toggle, &ToggleFx::ChangeShow);
        return toggle;
    }
    std::size_t Clicks() const { return audio->CountOf("button_click"); }
};

TEST_F(ToggleFxTest, ToggleFxShowsItsMarkerWhileOn) {
    Host::GameObject* marker = nullptr;
    ToggleFx& toggle = Make<ToggleFx>(marker);
    toggle.OnPointerClick({});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(Clicks(), 1u);
    toggle.OnPointerClick({});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(Clicks(), 2u);
}

TEST_F(ToggleFxTest, UserCustomToggleShowsItsMarkerWhileOff) {
    Host::GameObject* marker = nullptr;
    userCustomTogglt& toggle = Make<userCustomTogglt>(marker);
    // The marker is active before this, so the first change has to hide it; the next one shows it
    // again.
    toggle.SetIsOn(true);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(Clicks(), 1u);
    toggle.SetIsOn(false);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(Clicks(), 2u);
    // No change, no handler: no click.
    toggle.SetIsOn(false);
    // The state does become on here, but silently: the marker stays as the last handler left it,
    // active although the toggle is on.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(Clicks(), 2u);
    EXPECT_TRUE(marker->activeSelf());
}

TEST_F(ToggleFxTest, WithoutAMarkerOnlyTheClickPlays) {
    Host::GameObject* marker = nullptr;
    ToggleFx& toggle = Make<ToggleFx>(marker);
    toggle.trueShow = {};
    toggle.SetIsOn(true);
    EXPECT_EQ(Clicks(), 1u);
    // The marker object still exists and is active from its creation; with the reference cut, the
    // handler cannot reach it.
    EXPECT_TRUE(marker->activeSelf());
}

} // namespace
