// A document with a container field, a new record in a set open on all
// records, and the field's layout object, for tests that store container
// values.
#pragma once
#include <cstring>

#include "container_uses_fixture.h"
#include "container_values.h"
#include "records/record_set.h"

namespace tabulo::browse::testing {

class ContainerFieldTest : public core::testing::ContainerEditUses {
 protected:
  void SetUp() override {
    ContainerEditUses::SetUp();
    std::memset(&object_, 0, sizeof object_);
    object_.objectType = layout::kFieldObject;
    std::memcpy(object_.tail.field.fieldKey, picture_.data(), picture_.size());
    set_ = OpenAll();
    ASSERT_EQ(core::RecordSetNewRecord(set_, false, false), 0);
  }

  layout::LayoutObjectRecord object_;
  core::RecordSet* set_ = nullptr;
};

}  // namespace tabulo::browse::testing
