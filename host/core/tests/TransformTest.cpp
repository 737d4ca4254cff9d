/*
 * Checks the placement and hierarchy rules of transforms. Tests build small trees, set local or
 * world values on one node and read the results on another, so the conversions are checked in both
 * directions. The later tests cover what a change of parent does to placement, child order and
 * activity, and what a weak reference gives once its object is destroyed.
 */
#include "host/core/Transform.h"

#include "HostTestSupport.h"

using namespace Host;

namespace {

class TransformTest : public HostTest::HostFixture {};

// Compares by component with a tolerance, because rotations go through floating-point arithmetic
// and rarely give exact values.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(TransformTest, WorldPositionComposesScaleRotationAndTranslation) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    // The order is scale, rotate, translate: (1,0,0) doubles to (2,0,0), turns by 90 degrees to
    // (0,2,0) and moves to (10,2,0).
    ExpectNear(child.transform().position(), {10, 2, 0});
    child.transform().SetPosition({10, -4, 0});
    // The inverse undoes the steps backwards: less the parent's position it is (0,-4,0), turned
    // back (-4,0,0), and halved (-2,0,0).
    ExpectNear(child.transform().localPosition(), {-2, 0, 0});
    ExpectNear(parent.transform().InverseTransformPoint(parent.transform().TransformPoint({3, 4, 5})),
               {3, 4, 5});
    ExpectNear(child.transform().lossyScale(), {2, 2, 1});
    EXPECT_FLOAT_EQ(child.transform().eulerAngles().z, 90.0f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    GameObject& a = GameObject::Create("a");
    a.transform().SetLocalPosition({5, 5, 0});
    a.transform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject& b = GameObject::Create("b");
    b.transform().SetLocalPosition({6, 7, 0});
    // By default the world placement is kept, so the local values are recomputed: (6,7) less (5,5)
    // is (1,2), and dividing by 0.5 gives (2,4). The local scale becomes 1 / 0.5 = 2.
    b.transform().SetParent(&a.transform());
    ExpectNear(b.transform().position(), {6, 7, 0});
    ExpectNear(b.transform().localPosition(), {2, 4, 0});
    ExpectNear(b.transform().localScale(), {2, 2, 1});
    // With false the local values stay as they are, so the local (2,4,0) is now read as a world
    // position and the object moves.
    b.transform().SetParent(nullptr, false);
    ExpectNear(b.transform().position(), {2, 4, 0});
    EXPECT_EQ(b.transform().parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderFindAndRefusedCycles) {
    GameObject& root = GameObject::Create("root");
    GameObject& x = GameObject::Create("x", &root.transform());
    GameObject& y = GameObject::Create("y", &root.transform());
    GameObject& z = GameObject::Create("z", &y.transform());
    // The children start in creation order, x then y, so this makes it y, x.
    x.transform().SetAsLastSibling();
    EXPECT_EQ(root.transform().GetChild(0), &y.transform());
    EXPECT_EQ(x.transform().GetSiblingIndex(), 1u);
    x.transform().SetAsFirstSibling();
    EXPECT_EQ(root.transform().GetChild(0), &x.transform());
    EXPECT_EQ(root.transform().Find("y/z"), &z.transform());
    EXPECT_EQ(root.transform().Find("y/none"), nullptr);
    // z is a child of y, so this would close a loop. The call is refused with a logged error and y
    // keeps its old parent.
    y.transform().SetParent(&z.transform());
    EXPECT_EQ(y.transform().parent(), &root.transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    GameObject& go = GameObject::Create("go");
    EXPECT_TRUE(go.activeInHierarchy());
    go.transform().SetParent(&off.transform());
    EXPECT_FALSE(go.activeInHierarchy());
    // Only the state in the hierarchy changes. The object's own flag is untouched.
    EXPECT_TRUE(go.activeSelf());
}

TEST_F(TransformTest, AWeakHandleToATransformFollowsItsObject) {
    GameObject& go = GameObject::Create("go");
    WeakRef<Transform> ref(go.transform());
    EXPECT_EQ(ref.Get(), &go.transform());
    Destroy(go);
    // The reference was made from the transform, yet it empties when the owning object is
    // destroyed.
    EXPECT_EQ(ref.Get(), nullptr);
}

} // namespace
