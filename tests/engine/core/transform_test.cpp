/*
 * Checks that an object's world pose keeps up with changes above it, and that a Change_List
 * reports a watched object when its pose or layer changes. The pose tests read a world value
 * first, change something in the chain, and compare the next read with a known value or with a
 * matrix built from the local values alone. The list tests make changes and then call Take, which
 * hands over what is waiting and empties the list, so the order of changes and Takes matters.
 * Objects come from Create_Object and are held by plain pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "tests/engine/core/core_fixture.h"

using namespace engine;

namespace {

// The world matrix composed afresh along the parents, as the pose is defined.
Mat4 Composed(const Object& o) {
    // Scale is multiplied in last, so a point is scaled first, then turned, then moved. Another
    // order would let the scale stretch the object's own offset.
    Mat4 local = glm::translate(Mat4(1), o.Local_Position()) * glm::mat4_cast(o.Local_Rotation());
    local = glm::scale(local, o.Local_Scale());
    // Recurses up to the root and multiplies the parent on the left. It reads nothing but local
    // values and parents, so a wrongly kept world matrix cannot leak into the expected one.
    return o.Parent() ? Composed(*o.Parent()) * local : local;
}

// Compares element by element with an absolute tolerance, since the kept and the fresh matrix may
// round differently. The indices in the message are column first, then row, as glm stores them.
void Expect_Near(const Mat4& a, const Mat4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// Grandparent, parent and child hang in one line; other starts as a separate root that objects can
// be moved under. The pointers do not own the objects.
struct Chain {
    Object *grandparent, *parent, *child, *other;
};

}  // namespace

struct Transforms : Core_Fixture, ::testing::Test {};

// Every case reads the child's world pose first (so it is kept), changes something in its chain, and
// reads it again: the kept pose must follow.
TEST_F(Transforms, A_Kept_World_Pose_Follows_Every_Change_In_Its_Chain) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
    };
    const std::vector<Case> cases = {
        {"the parent moves",
         [](Chain& c) { c.parent->Set_Local_Position(c.parent->Local_Position() + Vec3(0, 2, 0)); }},
        {"the grandparent turns", [](Chain& c) { c.grandparent->Set_Local_Rotation(Euler_Degrees(Vec3(0, 90, 0))); }},
        {"the grandparent grows", [](Chain& c) { c.grandparent->Set_Local_Scale(Vec3(2, 1, 3)); }},
        {"the child moves itself",
         [](Chain& c) {
             // Changes z alone, from (0, 1, 2) to (0, 1, 5), by reading the other two components
             // back.
             c.child->Set_Local_Position({c.child->Local_Position().x, c.child->Local_Position().y, 5});
         }},
        {"the child goes under another, keeping its local pose", [](Chain& c) { c.child->Set_Parent(c.other, false); }},
        {"the child becomes a root, keeping its local pose", [](Chain& c) { c.child->Set_Parent(nullptr, false); }},
        {"the parent goes under another", [](Chain& c) { c.parent->Set_Parent(c.other, false); }},
        {"the other moves after the child went under it",
         [](Chain& c) {
             // The read between the two changes makes the child keep a pose under its new parent.
             // Without it, the move of that parent would find nothing kept to go wrong.
             c.child->Set_Parent(c.other, false);
             (void)c.child->World_Matrix();
             c.other->Set_Local_Position(Vec3(-4, 0, 1));
         }},
    };
    for (const Case& test : cases) {
        // Each case builds its own chain, as the changes rearrange parents. The parent's scale of
        // 1.5 takes the child's local z of 2 to a world z of 3, so the chain has a turn, a scale
        // and offsets to get wrong.
        Chain c;
        c.grandparent = Create_Object("Grandparent");
        c.grandparent->Set_Local_Position(Vec3(1, 0, 0));
        c.parent = Create_Object("Parent", c.grandparent);
        c.parent->Set_Local_Rotation(Euler_Degrees(Vec3(0, 0, 30)));
        c.parent->Set_Local_Scale(Vec3(1.5f));
        c.child = Create_Object("Child", c.parent);
        c.child->Set_Local_Position(Vec3(0, 1, 2));
        c.other = Create_Object("Other");
        c.other->Set_Local_Position(Vec3(0, 0, 10));
        c.other->Set_Local_Rotation(Euler_Degrees(Vec3(45, 0, 0)));

        // Checks the starting pose and is also the first read the test depends on. Position and
        // rotation are read as well, so whatever they keep is in place before the change.
        Expect_Near(c.child->World_Matrix(), Composed(*c.child), std::string(test.name) + ", before");
        (void)c.child->Position();
        (void)c.child->Rotation();
        test.change(c);
        // Composed from the local values after the change, before the child's world pose is asked
        // for again.
        const Mat4 expected = Composed(*c.child);
        Expect_Near(c.child->World_Matrix(), expected, test.name);
        // The fourth column of the matrix is the translation, which must agree with what Position
        // gives separately.
        const Vec3 position = c.child->Position();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(position[i], expected[3][i], 1e-4f) << test.name;
        // The third column is the object's z axis with the scale still in it, hence the normalize.
        // When the grandparent grows by (2, 1, 3), it is (0, 0, 1.5 * 3) = (0, 0, 4.5) and comes
        // down to (0, 0, 1).
        const Vec3 forward = c.child->Forward(), expected_forward = glm::normalize(Vec3(expected[2]));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(forward[i], expected_forward[i], 1e-4f) << test.name;
        // Destroy is called on roots; the objects below are left to go with them. A child that
        // became a root is in neither tree and needs its own call. Its Parent is still read after
        // those calls, so this has to come before the frame below.
        for (Object* o : {c.grandparent, c.other})
            if (!o->Parent()) Destroy(o);
        if (!c.child->Parent()) Destroy(c.child);
        host.Run_Frames(1);
    }
}

TEST_F(Transforms, Placing_A_Child_In_The_World_After_Its_Parent_Moved_Lands_It_There) {
    Object* parent = Create_Object("Parent");
    Object* child = Create_Object("Child", parent);
    // With the parent still at its starting pose, local and world position are the same here.
    child->Set_Position(Vec3(1, 2, 3));  // keeps the parent's inverse
    parent->Set_Local_Position(Vec3(10, 0, 0));
    parent->Set_Local_Rotation(Euler_Degrees(Vec3(0, 90, 0)));
    // The same world target as before, now under a moved and turned parent. An inverse left over
    // from the first placement would give local (1, 2, 3) again, and the parent would carry the
    // child away from x = 1.
    child->Set_Position(Vec3(1, 2, 3));
    const Vec3 at = child->Position();
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_NEAR(at.y, 2, 1e-4f);
    EXPECT_NEAR(at.z, 3, 1e-4f);
}

TEST_F(Transforms, A_World_Pose_Follows_Each_Move_Of_A_Parent_Read_Between_Them) {
    Object* parent = Create_Object("Parent");
    Object* child = Create_Object("Child", parent);
    // Exact comparison works in this test because the poses are plain offsets of small whole
    // numbers, which floats hold without rounding.
    EXPECT_EQ(child->Position(), Vec3(0));
    parent->Set_Local_Position(Vec3(0, 3, 0));
    EXPECT_EQ(child->Position(), Vec3(0, 3, 0));
    EXPECT_EQ(child->Position(), Vec3(0, 3, 0));
    parent->Set_Local_Position(Vec3(0, 3, 0));  // where it is already
    EXPECT_EQ(child->Position(), Vec3(0, 3, 0));
    // A real move right after a write that changed nothing must still reach the child.
    parent->Set_Local_Position(Vec3(0, 4, 0));
    EXPECT_EQ(child->Position(), Vec3(0, 4, 0));
}

namespace {

// A chain with a list watching the child, emptied once so each case starts from nothing waiting.
struct Watched_Chain {
    Chain c;
    // Sits below the watched child, to show that a change further down does not list it.
    Object* leaf;
    Change_List list;
    Watched_Chain() {
        c.grandparent = Create_Object("Grandparent");
        c.parent = Create_Object("Parent", c.grandparent);
        c.parent->Set_Local_Position(Vec3(0, 1, 0));
        c.child = Create_Object("Child", c.parent);
        c.child->Set_Local_Position(Vec3(0, 1, 2));
        leaf = Create_Object("Leaf", c.child);
        c.other = Create_Object("Other");
        c.other->Set_Local_Position(Vec3(0, 0, 10));
        // Watching puts the child in the list at once, so the Take below is needed; otherwise the
        // cases that expect an empty list would find this first entry.
        list.Watch(*c.child);
        EXPECT_EQ(list.Take(), std::vector<Object*>{c.child}) << "a newly watched object is listed at once";
    }
};

}  // namespace

TEST_F(Transforms, A_Change_List_Gets_A_Watched_Object_Once_For_Each_Change_To_Its_Pose_Or_Layer) {
    struct Case {
        const char* name;
        std::function<void(Watched_Chain&)> change;
        bool listed;  // by the last look (a case that looks in between checks those looks itself)
    };
    // The entries marked true change the child's pose, an ancestor's pose or the child's layer. A
    // new parent that keeps the world pose counts too, as the local pose changes. Those marked
    // false cover reads, equal writes, changes below or beside the child, and switching it off and
    // on.
    const std::vector<Case> cases = {
        {"its local position", [](Watched_Chain& w) { w.c.child->Set_Local_Position(Vec3(3, 0, 0)); }, true},
        {"its local rotation", [](Watched_Chain& w) { w.c.child->Set_Local_Rotation(Euler_Degrees(Vec3(0, 30, 0))); },
         true},
        {"its local scale", [](Watched_Chain& w) { w.c.child->Set_Local_Scale(Vec3(2)); }, true},
        {"its local angles", [](Watched_Chain& w) { w.c.child->Set_Local_Euler_Angles(Vec3(10, 0, 0)); }, true},
        {"its world position", [](Watched_Chain& w) { w.c.child->Set_Position(Vec3(5, 5, 5)); }, true},
        {"its world rotation", [](Watched_Chain& w) { w.c.child->Set_Rotation(Euler_Degrees(Vec3(0, 0, 45))); }, true},
        {"its parent's position", [](Watched_Chain& w) { w.c.parent->Set_Local_Position(Vec3(0, 2, 0)); }, true},
        {"its grandparent's rotation",
         [](Watched_Chain& w) { w.c.grandparent->Set_Local_Rotation(Euler_Degrees(Vec3(0, 90, 0))); }, true},
        {"its grandparent's scale", [](Watched_Chain& w) { w.c.grandparent->Set_Local_Scale(Vec3(3)); }, true},
        {"a new parent, keeping the world pose", [](Watched_Chain& w) { w.c.child->Set_Parent(w.c.other, true); },
         true},
        {"a new parent, keeping the local pose", [](Watched_Chain& w) { w.c.child->Set_Parent(w.c.other, false); },
         true},
        {"a root now, keeping the local pose", [](Watched_Chain& w) { w.c.child->Set_Parent(nullptr, false); }, true},
        {"its parent under another", [](Watched_Chain& w) { w.c.parent->Set_Parent(w.c.other, false); }, true},
        {"its layer", [](Watched_Chain& w) { w.c.child->Set_Layer(3); }, true},
        {"many changes before one look",
         [](Watched_Chain& w) {
             // Five changes on three objects, all reaching the child before one Take, which must
             // still give a single entry.
             w.c.grandparent->Set_Local_Position(Vec3(1, 0, 0));
             w.c.child->Set_Local_Position(Vec3(0, 0, 1));
             w.c.parent->Set_Local_Scale(Vec3(2));
             w.c.child->Set_Layer(2);
             w.c.grandparent->Set_Local_Position(Vec3(2, 0, 0));
         },
         true},
        {"the grandparent again after a look",
         [](Watched_Chain& w) {
             w.c.grandparent->Set_Local_Position(Vec3(1, 0, 0));
             // Takes the entry of the first move. The second move must list the child again,
             // although its world pose was not read in between.
             EXPECT_EQ(w.list.Take().size(), 1u);
             w.c.grandparent->Set_Local_Position(Vec3(2, 0, 0));
         },
         true},
        {"the child again after a look whose pose nobody read since",
         [](Watched_Chain& w) {
             w.c.parent->Set_Local_Position(Vec3(1, 0, 0));
             EXPECT_EQ(w.list.Take().size(), 1u);
             // The child's pose is still out of date from the parent's first move when its layer
             // changes and the parent moves again. Notices that stopped at an object already
             // marked out of date would lose the last move.
             w.c.child->Set_Layer(1);
             EXPECT_EQ(w.list.Take().size(), 1u);
             w.c.parent->Set_Local_Position(Vec3(2, 0, 0));
         },
         true},
        // Reads and writes that leave the pose and the layer as they were.
        {"reads of its pose",
         [](Watched_Chain& w) {
             // Puts the child's pose out of date and takes that entry, so the reads below have
             // something to work out. Working it out must not count as a change.
             w.c.parent->Set_Local_Position(Vec3(0, 5, 0));
             EXPECT_EQ(w.list.Take().size(), 1u);
             Object& o = *w.c.child;
             (void)o.Position(), (void)o.Rotation(), (void)o.Lossy_Scale(), (void)o.World_Matrix();
             (void)o.Euler_Angles(), (void)o.Forward(), (void)o.Local_Matrix();
             (void)o.Transform_Point(Vec3(1)), (void)o.Inverse_Transform_Point(Vec3(1));
             (void)w.leaf->Position(), (void)w.c.grandparent->Position();
         },
         false},
        {"its own values written again",
         [](Watched_Chain& w) {
             // Each setter gets the value already held, and so does the parent's position. A list
             // that counted calls instead of changed values would report the child here.
             Object& o = *w.c.child;
             o.Set_Local_Position(o.Local_Position());
             o.Set_Local_Rotation(o.Local_Rotation());
             o.Set_Local_Scale(o.Local_Scale());
             o.Set_Layer(o.Layer());
             o.Set_Parent(o.Parent());
             w.c.parent->Set_Local_Position(w.c.parent->Local_Position());
         },
         false},
        {"its child moves", [](Watched_Chain& w) { w.leaf->Set_Local_Position(Vec3(9, 0, 0)); }, false},
        {"another object moves and changes layer",
         [](Watched_Chain& w) {
             w.c.other->Set_Local_Position(Vec3(9, 0, 0));
             w.c.other->Set_Layer(4);
         },
         false},
        {"switched off and on", [](Watched_Chain& w) { w.c.child->Set_Active(false), w.c.child->Set_Active(true); },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Watched_Chain w;
        test.change(w);
        const std::vector<Object*> taken = w.list.Take();
        // Comparing whole vectors checks the object and the count together: a child listed twice
        // fails just as a missing one does.
        EXPECT_EQ(taken, test.listed ? std::vector<Object*>{w.c.child} : std::vector<Object*>{}) << "once at most";
        EXPECT_TRUE(w.list.Take().empty()) << "nothing new since the last look";
        Expect_Near(w.c.child->World_Matrix(), Composed(*w.c.child), "the pose after it");
    }
}

TEST_F(Transforms, A_Change_List_Leaves_Out_What_Went_And_What_It_No_Longer_Watches) {
    Object* gone = Create_Object("Gone");
    Object* left = Create_Object("Left");
    Object* kept = Create_Object("Kept");
    Change_List list;
    // All three are waiting from here on, so the destroyed and the unwatched one must drop out of
    // a list they are already in.
    for (Object* o : {gone, left, kept}) list.Watch(*o);
    Destroy(gone);
    host.Run_Frames(1);
    // If the new object takes the old slot, an entry remembered by slot alone would come back as
    // this one, which nobody watched.
    Create_Object("In_Its_Slot");  // may take the destroyed object's slot
    list.Unwatch(*left);
    EXPECT_EQ(list.Take(), std::vector<Object*>{kept}) << "destroyed or unwatched while waiting";

    left->Set_Local_Position(Vec3(1, 0, 0));
    kept->Set_Local_Position(Vec3(1, 0, 0));
    EXPECT_EQ(list.Take(), std::vector<Object*>{kept});
    list.Watch(*left);
    // The second Watch of the same object must not add a second entry.
    list.Watch(*left);
    EXPECT_EQ(list.Take(), std::vector<Object*>{left}) << "watched again: listed once, at once";

    {
        Change_List other;
        other.Watch(*kept);
        // The object is already waiting in the new list from Watch, so this change must not double
        // it. The outer list gets it as well.
        kept->Set_Local_Position(Vec3(2, 0, 0));
        EXPECT_EQ(other.Take(), std::vector<Object*>{kept});
        kept->Set_Local_Position(Vec3(3, 0, 0));
        EXPECT_EQ(other.Take(), std::vector<Object*>{kept}) << "each list looks on its own";
        // Two moves have gone by since this list last looked, and the other list's Takes did not
        // use up its entry.
        EXPECT_EQ(list.Take(), std::vector<Object*>{kept});
    }
    Change_List after;  // takes the bit the ended list had
    // A mark left on the object by the ended list would now show up in the new one, which has
    // watched nothing.
    kept->Set_Local_Position(Vec3(4, 0, 0));
    EXPECT_TRUE(after.Take().empty()) << "objects an ended list watched are not this list's";
    EXPECT_EQ(list.Take(), std::vector<Object*>{kept});
}
