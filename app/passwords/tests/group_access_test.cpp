// Groups, memberships and the access answers for layouts and fields.
#include "access_fixture.h"
#include "node_cursor.h"

namespace tabulo::passwords::testing {
namespace {

using GroupAccessTest = AccessTest;

// Sets up groups, memberships and per-object codes in a real file, opens the document under a
// password, and compares the access the module grants. Layout access is asked for one layout at a
// time, while field access is computed for the whole file and left in each definition's access
// byte, where the tests read it. OpenAs therefore has to come first, and ComputeFieldAccess has to
// run again after each change of password. Codes are 0 for no access, 1 for full and 2 for
// read-only.
OwnedKey Groups(const OwnedKey& objectPath) { return Joined(objectPath.get(), kGroupsKey); }

TEST_F(GroupAccessTest, TheFirstGroupTakesEveryPasswordAndEveryObjectEntersEachGroup) {
  OwnedKey field = AddField(1);
  OwnedKey layout = AddLayout(1);
  OwnedKey admin = Create("Admin", kFullAccessWord);
  OwnedKey clerk = Create("clerk", 0x0005);
  OwnedKey sales, north;
  ASSERT_EQ(CreateGroup(&document_, "Sales", sales.get()), 0);
  // Group names clash without regard to case, so "SALES" is refused beside "Sales".
  EXPECT_EQ(CreateGroup(&document_, "SALES", nullptr), kErrBadParameter);
  ASSERT_EQ(CreateGroup(&document_, "North", north.get()), 0);
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, clerk.get(), sales.get()));
  EXPECT_TRUE(IsGroupMember(document_.fileSlot, admin.get(), sales.get()));
  // Only the first group fills itself with the existing passwords; members of later ones are added
  // by SetGroupMember.
  EXPECT_FALSE(IsGroupMember(document_.fileSlot, clerk.get(), north.get()));
  for (const OwnedKey* group : {&sales, &north}) {
    EXPECT_EQ(ObjectGroupCode(document_.fileSlot, FieldPath(field.get()).get(), group->get()), kFullAccess);
    EXPECT_EQ(ObjectGroupCode(document_.fileSlot, LayoutPath(layout.get()).get(), group->get()), kFullAccess);
  }
  // A password made after groups exist belongs to none, and so sees nothing.
  Create("late", 0x0001);
  ASSERT_TRUE(OpenAs("late"));
  EXPECT_EQ(GetLayoutAccess(&document_, layout.get()), kNoAccess);
  EXPECT_EQ(ComputeFieldAccess(&document_), 0);
  EXPECT_EQ(FieldAccessByte(field), kNoAccess);
  // A group may take its own name in another case, since the clash test passes over the group
  // being renamed. The next line shows the same name refused for North.
  EXPECT_EQ(RenameGroup(&document_, sales.get(), "SALES"), 0);
  EXPECT_EQ(RenameGroup(&document_, north.get(), "sales"), kErrBadParameter);
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));

  // Deleting a group takes its key out of every password, field and layout.
  EXPECT_EQ(DeleteGroup(&document_, sales.get()), kEngineNoErr);
  EXPECT_FALSE(IsGroupMember(document_.fileSlot, clerk.get(), sales.get()));
  EXPECT_FALSE(core::StoreKeyExists(document_.fileSlot, Joined(Groups(FieldPath(field.get())).get(), sales.get()).get()));
  EXPECT_FALSE(core::StoreKeyExists(document_.fileSlot, Joined(Groups(LayoutPath(layout.get())).get(), sales.get()).get()));
  EXPECT_EQ(ListGroups(document_.fileSlot).size(), 1u);
}

// Each object holds one pattern of entries for groups A and B, and the tables below give the
// expected code for a password in both groups and for one without a group list. Layouts and fields
// are walked by different rules: the codes 1 then 2 give 2 on a layout but 1 on a field.
TEST_F(GroupAccessTest, AccessTable) {
  OwnedKey open = AddLayout(1);        // no [14]
  OwnedKey hidden = AddLayout(2);      // only the byte-0 key
  OwnedKey twoThenZero = AddLayout(3);
  OwnedKey oneThenTwo = AddLayout(4);  // a one-byte 1 does not end a layout's walk
  OwnedKey emptyFirst = AddLayout(5);  // an empty entry wins
  OwnedKey plainField = AddField(1);   // no [14]
  OwnedKey mixedField = AddField(2);   // read-only and full: full
  OwnedKey laterField = AddField(3);   // 2 then 0: the later decides
  OwnedKey oneField = AddField(4);     // a one-byte 1 ends a field's walk
  OwnedKey clerk = Create("clerk", 0x0005);
  OwnedKey alone = Create("alone", 0x0005);  // located, without [14]
  OwnedKey a, b;
  ASSERT_EQ(CreateGroup(&document_, "A", a.get()), 0);
  ASSERT_EQ(CreateGroup(&document_, "B", b.get()), 0);
  // A took both passwords in when it was made, but B is the second group, so clerk has to be added
  // by hand.
  ASSERT_EQ(SetGroupMember(&document_, clerk.get(), b.get(), true), 0);
  int16_t file = document_.fileSlot;
  // IgnoreMissing lets a key that is already absent count as deleted. Without its [14], this
  // password gets no access to layouts that have a group list, yet keeps full access to the
  // fields.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(file, Joined(kPasswordListKey, alone.get(), kGroupsKey).get())), kEngineNoErr);
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(file, Groups(LayoutPath(open.get())).get())), kEngineNoErr);
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(file, Groups(FieldPath(plainField.get())).get())), kEngineNoErr);
  // The entries CreateGroup made have to go first, or the layout would hold more than the byte-0
  // key that the next call writes.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(file, Groups(LayoutPath(hidden.get())).get())), kEngineNoErr);
  ASSERT_EQ(SaveObjectGroupCode(file, LayoutPath(hidden.get()).get(), a.get(), kNoAccess), 0);  // restricts it with the byte-0 key
  // Writes a length byte and the code straight to the store, so the walks meet exactly these
  // bytes, a one-byte 1 included. A failed ASSERT leaves only the lambda, not the test.
  auto code = [&](const OwnedKey& path, const OwnedKey& group, uint8_t value) {
    const uint8_t stored[2] = {1, value};
    ASSERT_EQ(core::StorePut(file, Joined(Groups(path).get(), group.get()).get(), stored), 0);
  };
  code(LayoutPath(twoThenZero.get()), a, 2);
  code(LayoutPath(twoThenZero.get()), b, 0);
  code(LayoutPath(oneThenTwo.get()), a, 1);
  code(LayoutPath(oneThenTwo.get()), b, 2);
  // A's entry stays as CreateGroup left it, which is empty and means full access. The walk ends
  // there for clerk and does not get to B's 0.
  code(LayoutPath(emptyFirst.get()), b, 0);
  // B keeps its empty entry, so read-only from A and full from B give clerk full access.
  code(FieldPath(mixedField.get()), a, 2);
  code(FieldPath(laterField.get()), a, 2);
  code(FieldPath(laterField.get()), b, 0);
  code(FieldPath(oneField.get()), a, 1);
  code(FieldPath(oneField.get()), b, 2);

  struct LayoutCase {
    const OwnedKey* layout;
    uint8_t clerk, alone;
  } layouts[] = {{&open, 1, 1}, {&hidden, 0, 0}, {&twoThenZero, 0, 0}, {&oneThenTwo, 2, 0}, {&emptyFirst, 1, 0}};
  struct FieldCase {
    const OwnedKey* field;
    uint8_t clerk, alone;
  } fields[] = {{&plainField, 1, 1}, {&mixedField, 1, 1}, {&laterField, 0, 1}, {&oneField, 1, 1}};
  // The member pointers pick the column of the two tables above that belongs to this password, so
  // one loop serves both.
  struct PasswordCase {
    const char* password;
    uint8_t LayoutCase::*layoutCode;
    uint8_t FieldCase::*fieldCode;
    const char* groups;
  } passwords[] = {{"clerk", &LayoutCase::clerk, &FieldCase::clerk, "A\rB"},
                   {"alone", &LayoutCase::alone, &FieldCase::alone, ""}};
  for (const PasswordCase& p : passwords) {
    ASSERT_TRUE(OpenAs(p.password));
    for (const LayoutCase& c : layouts)
      EXPECT_EQ(GetLayoutAccess(&document_, c.layout->get()), c.*p.layoutCode) << p.password << " layout " << int(c.layout->get()[2]);
    // Rewrites the access bytes for the password just opened; without this the loop below would
    // read those of the previous one.
    EXPECT_EQ(ComputeFieldAccess(&document_), 0);
    for (const FieldCase& c : fields)
      EXPECT_EQ(FieldAccessByte(*c.field), c.*p.fieldCode) << p.password << " field " << int(c.field->get()[2]);
    EXPECT_EQ(GetCurrentGroupNames(&document_), p.groups);
    EXPECT_FALSE(document_.closeWindowLater);
  }
}

// A core whose language map offers language 0 only.
class OneLanguageTest : public AccessTest {
 protected:
  void ChooseServices(core::CoreServices* services) override {
    // Static because the services keep only a pointer to it, which has to outlive this call.
    static const uint8_t kMap[3] = {2, 0, 1};
    services->indexLanguageMap = kMap;
  }
};

// Field 2 has a language the map does not offer, so the field walk stops there. Field 1 is settled
// before the stop and field 3 is left as it was.
TEST_F(OneLanguageTest, FullAccessAndMissingPasswordsAndTheWalksLimits) {
  OwnedKey layout = AddLayout(1);
  OwnedKey field = AddField(1);
  OwnedKey unusable = AddField(2, 200);  // a text field in a language not offered
  OwnedKey after = AddField(3);
  Create("Admin", kFullAccessWord);
  OwnedKey clerk = Create("clerk", 0x0005);
  ASSERT_EQ(CreateGroup(&document_, "Sales", nullptr), 0);
  ASSERT_EQ(CreateGroup(&document_, "North", nullptr), 0);
  ASSERT_EQ(SaveObjectGroupCode(document_.fileSlot, LayoutPath(layout.get()).get(), ListGroups(document_.fileSlot)[0].key.get(), kNoAccess), 0);
  ASSERT_TRUE(OpenAs("admin"));
  EXPECT_EQ(GetLayoutAccess(&document_, layout.get()), kFullAccess);
  // No layout was made under this key, and the full password still gets full access.
  EXPECT_EQ(GetLayoutAccess(&document_, core::kHighestBoundKey), kFullAccess);
  // A full password is given both names, although only the first group took in the existing
  // passwords.
  EXPECT_EQ(GetCurrentGroupNames(&document_), "Sales\rNorth");
  document_.optionWord = kLockedDesignOption;
  EXPECT_EQ(ComputeFieldAccess(&document_), kFieldWalkStopped);
  // The locked design bits are taken out of the current privileges even though the walk stopped
  // early.
  EXPECT_EQ(document_.current.privileges, kFullAccessWord & ~kLockedDesignBits);
  EXPECT_EQ(FieldAccessByte(field), kFullAccess);

  document_.optionWord = 0;
  ASSERT_TRUE(OpenAs("clerk"));
  // Clerk is in Sales, so a walk that got to this field would set its byte to no access. That
  // makes the unchanged byte below proof of the stop.
  ASSERT_EQ(SaveObjectGroupCode(document_.fileSlot, FieldPath(after.get()).get(), ListGroups(document_.fileSlot)[0].key.get(), kNoAccess), 0);
  EXPECT_EQ(ComputeFieldAccess(&document_), kFieldWalkStopped);
  EXPECT_EQ(FieldAccessByte(after), kFullAccess);  // not reached: keeps its byte
  // The current password removed by someone else: no access, and the window goes.
  EXPECT_EQ(DeletePassword(&document_, clerk.get()), 0);
  EXPECT_EQ(GetLayoutAccess(&document_, layout.get()), kNoAccess);
  EXPECT_TRUE(document_.closeWindowLater);
  // Answers 1 when the current password's entry is gone, where a finished walk answers 0.
  EXPECT_EQ(ComputeFieldAccess(&document_), 1);
  (void)unusable;
}

TEST_F(GroupAccessTest, NewObjectsEnterEveryGroupOnlyWhenGroupsExist) {
  int16_t file = document_.fileSlot;
  OwnedKey first = AddField(1);
  {
    // The block closes the cursor on the field before its group list is looked up.
    core::NodeCursor node(file, FieldPath(first.get()).get());
    // With no groups in the file this succeeds without writing anything, so no [14] appears under
    // the field.
    ASSERT_EQ(AddObjectToGroupPrivileges(file, node.slot()), 0);
  }
  EXPECT_FALSE(core::NodeCursor(file, Groups(FieldPath(first.get())).get()).open());
  OwnedKey g;
  ASSERT_EQ(CreateGroup(&document_, "G", g.get()), 0);
  OwnedKey second = AddField(2);
  {
    core::NodeCursor node(file, FieldPath(second.get()).get());
    ASSERT_EQ(AddObjectToGroupPrivileges(file, node.slot()), 0);
  }
  EXPECT_EQ(ObjectGroupCode(file, FieldPath(second.get()).get(), g.get()), kFullAccess);
  // Looks for the key itself, so the full access above is known to come with a stored entry.
  EXPECT_TRUE(core::StoreKeyExists(file, Joined(Groups(FieldPath(second.get())).get(), g.get()).get()));
}

}  // namespace
}  // namespace tabulo::passwords::testing
