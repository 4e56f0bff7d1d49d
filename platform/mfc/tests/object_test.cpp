// Run-time classes: kind tests along the base chain, dynamic creation, and
// the class list that serialisable classes join.
#include <afx.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Builds a small class family, one class for each level of run-time support: type information
// only, creation by class, and serialisation. The tests then query the class records the macros
// generate, following base links for kind tests and the module's linked list for registration. The
// last test checks how the memory exception object is reused.
class Shape : public CObject {
  DECLARE_DYNAMIC(Shape)
};
IMPLEMENT_DYNAMIC(Shape, CObject)

class Circle : public Shape {
  DECLARE_DYNCREATE(Circle)
 public:
  int radius = 7;
};
IMPLEMENT_DYNCREATE(Circle, Shape)

class Square : public Shape {
  DECLARE_SERIAL(Square)
};
IMPLEMENT_SERIAL(Square, Shape, 1)

CRuntimeClass* FindInModuleList(const char* name) {
  // The list is chained through the class records themselves, so a class that never joined is
  // simply not met and the result is null.
  for (CRuntimeClass* pClass = AfxGetModuleState()->m_classList; pClass; pClass = pClass->m_pNextClass)
    if (std::strcmp(pClass->m_lpszClassName, name) == 0) return pClass;
  return nullptr;
}

TEST(RuntimeClass, KindFollowsTheBaseChainOnly) {
  Circle circle;
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Circle)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Shape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(Square)));
  EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(RUNTIME_CLASS(Circle)));
  EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "Circle");
  EXPECT_EQ(circle.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(Circle)));
}

TEST(RuntimeClass, CreatesObjectsOnlyOfCreatableClasses) {
  // The caller owns the created object, so a unique_ptr holds it.
  std::unique_ptr<CObject> made(RUNTIME_CLASS(Circle)->CreateObject());
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(Circle)));
  // The value 7 comes from the member initialiser, which shows that a constructor ran and not just
  // an allocation.
  EXPECT_EQ(static_cast<Circle*>(made.get())->radius, 7);
  EXPECT_EQ(RUNTIME_CLASS(Shape)->CreateObject(), nullptr);
}

TEST(RuntimeClass, OnlySerialisableClassesJoinTheModuleList) {
  EXPECT_EQ(FindInModuleList("Square"), RUNTIME_CLASS(Square));
  EXPECT_EQ(FindInModuleList("Circle"), nullptr);
  Square square;
  EXPECT_TRUE(square.IsSerializable());
  Circle circle;
  EXPECT_FALSE(circle.IsSerializable());
}

TEST(Exceptions, MemoryExceptionIsSharedAndSurvivesDelete) {
  CException* first = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    // The address is kept past Delete for comparison with the second throw; that works only
    // because the object is shared.
    first = e;
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();  // must not free the shared object
  }
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    EXPECT_EQ(e, first);
    e->Delete();
  }
}

}  // namespace
