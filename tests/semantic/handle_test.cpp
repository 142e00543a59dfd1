// Counted ownership of types and entities through Ctype and Centity.
#include <gtest/gtest.h>

#include "semantic/entity.h"
#include "semantic/type.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// A type that reports its deletion.
class WatchedType : public type {
 public:
  // The flag belongs to the test and is held by reference, so it can still be read once the object
  // is gone. It must be declared outside the block that holds the handles.
  explicit WatchedType(bool& deleted) : type(kindInt, 0, false), deleted_(deleted) {}
  ~WatchedType() override { deleted_ = true; }

 private:
  bool& deleted_;
};

class WatchedEntity : public entity {
 public:
  explicit WatchedEntity(bool& deleted) : entity("w", entityGlobal, -1), deleted_(deleted) {}
  ~WatchedEntity() override { deleted_ = true; }

 private:
  bool& deleted_;
};

TEST(Handles, CountReferencesAndDeleteWithTheLast) {
  bool deleted = false;
  {
    // The handle takes the new object over with a count of 1, so the test never deletes it itself.
    Ctype first(new WatchedType(deleted));
    type* object = first.get();
    EXPECT_EQ(object->refCount, 1);
    {
      Ctype second = first;
      EXPECT_EQ(object->refCount, 2);
      Ctype third;
      third = object;  // a non-null pointer adds a reference
      EXPECT_EQ(object->refCount, 3);
      third = third;   // assigning a handle to itself changes nothing
      EXPECT_EQ(object->refCount, 3);
      // Assigning 0 gives up the reference, 3 to 2, and leaves the handle null.
      third = 0;
      EXPECT_EQ(object->refCount, 2);
      EXPECT_TRUE(third.isNull());
    }
    // The block's end destroys second, which takes the count from 2 to 1; third was already null
    // and has nothing to release.
    EXPECT_EQ(object->refCount, 1);
    EXPECT_FALSE(deleted);
    first = T(kindChar);  // assigning over the last handle deletes the old type
    EXPECT_TRUE(deleted);
    EXPECT_EQ(first.get()->refCount, 1);
  }

  bool entityDeleted = false;
  {
    Centity e(new WatchedEntity(entityDeleted));
    Centity copy = e;
    // Only e lets go here. The copy still holds the entity, so the deletion has to wait for the
    // end of the block.
    e = Centity();
    EXPECT_FALSE(entityDeleted);
    EXPECT_EQ(copy.get()->refCount, 1);
  }
  EXPECT_TRUE(entityDeleted);
}

TEST(Handles, DeletingReleasesWhatTheObjectHolds) {
  Ctype pointee = T(kindLong);
  Ctype memberType = T(kindChar);
  Ctype parameterType = T(kindInt);
  Centity p = param("p", parameterType);
  Initializer image = Initializer::makeNumber(0, 1);
  image.type = memberType;
  {
    Ctype pointer = ptr(pointee);
    Ctype s = aggregate(kindStruct, "s", {{"m", memberType}});
    Ctype f = func(pointee, {p});
    Centity e = Centity::make("e", entityGlobal, -1, s);
    e->initializer = image;
    // Three holders: our own handle, the pointer type and the function type, which returns it.
    EXPECT_EQ(pointee.get()->refCount, 3);
    EXPECT_EQ(memberType.get()->refCount, 4);  // ours, the member, two initializers
    // Our own handle and the function's parameter list.
    EXPECT_EQ(p.get()->refCount, 2);
    // Our own handle and the type of e.
    EXPECT_EQ(s.get()->refCount, 2);
  }
  EXPECT_EQ(pointee.get()->refCount, 1);
  // Our own handle and image, which was declared outside the block. The member and the copy in e
  // went with their owners.
  EXPECT_EQ(memberType.get()->refCount, 2);
  EXPECT_EQ(p.get()->refCount, 1);
  // Our own handle and the type of p. This count never changed, because p outlives the block.
  EXPECT_EQ(parameterType.get()->refCount, 2);
}

TEST(Handles, NullAndIdentity) {
  Ctype a = 0;
  Ctype b;
  EXPECT_TRUE(a == 0);
  EXPECT_FALSE(a != 0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(static_cast<bool>(a));
  Ctype x = T(kindInt);
  Ctype y = T(kindInt);
  EXPECT_TRUE(x != 0);
  EXPECT_FALSE(x == y);  // equal contents, different objects
  Ctype z = x;
  EXPECT_TRUE(x == z);
  Centity e = 0;
  EXPECT_TRUE(e == 0);
  EXPECT_TRUE(Centity::make("n", entityConstant, 1) != 0);
}

using HandlesDeathTest = ::testing::Test;

TEST(HandlesDeathTest, NonZeroIntegersStopTheProgram) {
  // Each statement runs in a child process that must die with a matching text on its standard
  // error, so the aborts don't end the test program itself.
  EXPECT_DEATH({ Ctype t = 1; }, "xctype: Assertion");
  EXPECT_DEATH({ Ctype t = T(kindInt); (void)(t == 2); }, "xctype: Assertion");
  EXPECT_DEATH({ Ctype t; t = 5; }, "xctype: Assertion");
  // Reaching through a null handle stops the program in the same way as a non-zero integer does.
  EXPECT_DEATH({ Ctype t; (void)t->kind; }, "xctype: Assertion");
  EXPECT_DEATH({ Centity e = -1; }, "centity: Assertion");
  EXPECT_DEATH({ Centity e; (void)(e != 3); }, "centity: Assertion");
  EXPECT_DEATH({ Centity e; (void)e->name; }, "centity: Assertion");
}

}  // namespace
}  // namespace vorn
