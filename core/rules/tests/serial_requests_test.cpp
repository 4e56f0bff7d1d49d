// Request 42 as the copy that holds the file serves it: each operation on
// a field's next serial value, read back through the field options and
// through the next request; records that are too short or name a key too
// long for its room are answered with nothing and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/serial_requests.h"
#include "rules_fixture.h"

namespace tabulo::core::testing {
namespace {

class SerialRequests : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    FieldEntryOptions entry{};
    entry.requiredType = kTextType;
    entry.number16 = 5;
    invoice_ = RuleField("Invoice", kTextType, kAutoEnterSerialOption, 0, entry);
    FieldDocument fields = FieldDocumentOf(&doc_);
    EXPECT_EQ(PutFieldSerialNext(&fields, invoice_.data(), Pascal("A009").data()), 0);
    total_ = MakeField("Total", kSummaryField, kNumberType);
  }

  struct Reply {
    std::string text;
    int32_t step;
    int16_t length;
  };

  // A request record as a guest packs it (big-endian), served over the file.
  Reply Serve(uint16_t operation, int32_t step, const Bytes& key, const std::string& text, int16_t length = -1) {
    uint8_t record[kSerialRequestBytes] = {};
    record[4] = uint8_t(operation >> 8);
    record[5] = uint8_t(operation);
    for (int i = 0; i < 4; ++i) record[6 + i] = uint8_t(uint32_t(step) >> (24 - 8 * i));
    std::memcpy(record + kSerialRequestKeyAt, key.data(), key.size());
    record[kSerialRequestTextAt] = uint8_t(text.size());
    std::memcpy(record + kSerialRequestTextAt + 1, text.data(), text.size());
    if (length < 0) length = int16_t(kSerialRequestTextAt + 1 + text.size());
    Reply reply;
    reply.length = ServeSerialRequest(record, length, doc_.localSlot);
    reply.text.assign(reinterpret_cast<const char*>(record + kSerialRequestTextAt + 1), record[kSerialRequestTextAt]);
    reply.step = int32_t(uint32_t(record[6]) << 24 | uint32_t(record[7]) << 16 | uint32_t(record[8]) << 8 | record[9]);
    return reply;
  }

  std::string Stored(const Bytes& key) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    uint8_t text[256];
    GetFieldSerialNext(&fields, key.data(), text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  Bytes invoice_, total_;
};

TEST_F(SerialRequests, EachOperationReadsOrStoresTheNextValue) {
  // Reading gives the value and the field's increment and stores nothing.
  Reply read = Serve(kSerialRead, 0, invoice_, "");
  EXPECT_EQ(read.text, "A009");
  EXPECT_EQ(read.step, 5);
  EXPECT_EQ(read.length, 19 + 4);
  EXPECT_EQ(Stored(invoice_), "A009");
  // Taking gives the value and stores it plus the increment.
  Reply taken = Serve(1, 0, invoice_, "");
  EXPECT_EQ(taken.text, "A009");
  EXPECT_EQ(Stored(invoice_), "A014");
  EXPECT_EQ(Serve(3, 0, invoice_, "").text, "A014");
  EXPECT_EQ(Stored(invoice_), "A019");
  // Storing the request's text, and the text plus the request's step.
  Serve(kSerialStore, 0, invoice_, "B0100");
  EXPECT_EQ(Stored(invoice_), "B0100");
  EXPECT_EQ(Serve(kSerialRead, 0, invoice_, "").text, "B0100");
  Serve(kSerialStorePlusStep, 997, invoice_, "C9");
  EXPECT_EQ(Stored(invoice_), "C1006");
  Serve(kSerialStorePlusStep, -3, invoice_, "D010");
  EXPECT_EQ(Stored(invoice_), "D007");
}

TEST_F(SerialRequests, FieldsWithoutEntryOptionsAndDamagedRecordsGiveNothing) {
  Reply none = Serve(1, 7, total_, "x");
  EXPECT_EQ(none.text, "");
  EXPECT_EQ(none.step, 0);
  EXPECT_EQ(none.length, 19);
  // Too short for the key and text, a text longer than what arrived, a key
  // longer than its room: no value, nothing stored.
  for (int16_t length : {0, 12, 18, 20}) {
    Reply cut = Serve(kSerialStore, 0, invoice_, "ZZZ", length);
    EXPECT_EQ(cut.text, "") << length;
    EXPECT_EQ(cut.length, 19) << length;
  }
  Bytes longKey = {8, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Serve(kSerialStore, 0, longKey, "ZZZ").text, "");
  EXPECT_EQ(Stored(invoice_), "A009");
  // A field whose next value was never stored starts at 1.
  FieldEntryOptions byOne{};
  byOne.requiredType = kNumberType;
  byOne.number16 = 1;
  Bytes fresh = RuleField("Fresh", kNumberType, kAutoEnterSerialOption, 0, byOne);
  EXPECT_EQ(Serve(1, 0, fresh, "").text, "1");
  EXPECT_EQ(Stored(fresh), "2");
}

}  // namespace
}  // namespace tabulo::core::testing
