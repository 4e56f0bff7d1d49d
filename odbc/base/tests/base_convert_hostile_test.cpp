// Conversions fed with random and damaged input: every call either succeeds
// or fails with an error queued, and no call writes outside its target.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "base_interval.h"
#include "convert_fixture.h"

namespace {

// Throws random type pairs, lengths, scales, modes and directions at the converters and checks
// what must hold for any input, not particular values. The target lies at the start of a larger
// buffer filled with a guard byte, and targetRoom says where the guard must still be intact. The
// status is then compared with the diagnostics in list_, which is cleared after each call so that
// rounds stay independent. The seeds are fixed, so a round that fails can be repeated.
const InternalType kAllTypes[] = {kInternalBinary, kInternalChar,    kInternalBit,     kInternalSTinyInt,
                                  kInternalUTinyInt, kInternalSShort, kInternalUShort,  kInternalSLong,
                                  kInternalULong,  kInternalSBigInt, kInternalUBigInt,  kInternalPacked,
                                  kInternalDecimal, kInternalFloat,  kInternalDouble,   kInternalDate,
                                  kInternalTime,   kInternalTimestamp, kInternalWChar};

// The most bytes a target of the type may receive for a length option.
size_t targetRoom(InternalType type, SQLLEN lengthOption) {
  switch (type) {
    case kInternalChar: return static_cast<size_t>(lengthOption);
    // The digits plus one sign nibble, rounded up to whole bytes: precision 4 and precision 5 both
    // give 3.
    case kInternalPacked: return static_cast<size_t>((lengthOption + 2) / 2);
    case kInternalDecimal: return sizeof(BaseDecimalNumber);
    case kInternalTimestamp: return sizeof(TIMESTAMP_STRUCT);
    case kInternalDate: case kInternalTime: return 6;
    case kInternalSBigInt: case kInternalUBigInt: case kInternalDouble: return 8;
    case kInternalSLong: case kInternalULong: case kInternalFloat: return 4;
    case kInternalSShort: case kInternalUShort: return 2;
    // Besides the one-byte numbers this takes in kInternalBinary and kInternalWChar, so for those
    // targets a second byte written counts as an overrun.
    default: return 1;
  }
}

std::string randomText(std::mt19937& random) {
  static const char kAlphabet[] = "0123456789+-.eE :/'\tT-x";
  std::string text;
  size_t length = random() % 34;
  // The zero byte that ends the alphabet is left out of the draw, so the texts contain none and
  // c_str() passes them whole.
  for (size_t i = 0; i < length; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return text;
}

}  // namespace

TEST_F(ConvertTest, RandomInputNeverOverrunsAndFailuresQueueAnError) {
  std::mt19937 random(21121);
  for (int round = 0; round < 40000; ++round) {
    InternalType from = kAllTypes[random() % (sizeof kAllTypes / sizeof kAllTypes[0])];
    InternalType to = kAllTypes[random() % (sizeof kAllTypes / sizeof kAllTypes[0])];
    std::vector<unsigned char> source;
    SQLLEN sourceLength;
    if (from == kInternalChar) {
      std::string text = randomText(random);
      source.assign(text.begin(), text.end());
      sourceLength = random() % 4 == 0 ? -1 : static_cast<SQLLEN>(text.size());  // -1: up to the zero byte
    } else {
      source.resize(from == kInternalDecimal ? 88 : 1 + random() % 20);
      for (unsigned char& byte : source) byte = static_cast<unsigned char>(random());
      if (from == kInternalWChar) source.resize(source.size() & ~size_t{1});
      // Measured before the padding below is added, so the converter is told of the random bytes
      // alone.
      sourceLength = static_cast<SQLLEN>(source.size());
    }
    SQLLEN lengthOption = static_cast<SQLLEN>(random() % 40);
    auto scale = static_cast<int16_t>(static_cast<int>(random() % 14) - 3);
    auto mode = static_cast<uint16_t>(random() % 3);
    auto direction = static_cast<uint32_t>(random() % 16);
    alignas(8) unsigned char out[256];
    std::memset(out, 0xCD, sizeof out);
    // A decimal target is read as well as written, since its flags steer the conversion, so it
    // must not start as guard bytes.
    if (to == kInternalDecimal) std::memset(out, 0, sizeof(BaseDecimalNumber));
    SQLLEN outLength = 0;
    // Fixed-size sources get at least their size, as every caller guarantees;
    // the zero bytes also end a text read up to its terminator.
    source.resize(std::max(source.size() + 1, size_t{16}), 0);
    QeStatus status = BaseConvertDateTime(from, source.data(), sourceLength, to, out, &outLength, lengthOption, scale,
                                          mode, direction);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(from) + " to " + std::to_string(to));
    size_t room = targetRoom(to, lengthOption);
    for (size_t i = room; i < sizeof out; ++i) ASSERT_EQ(out[i], 0xCD) << "written past the target at " << i;
    if (status == kQeFailure) {
      ASSERT_GT(list_.count(), 0u);
      // The error has to be the last entry; warnings queued before it are allowed. After a
      // success, warnings are all that may be there.
      EXPECT_FALSE(list_.last()->isWarning());
    } else {
      for (size_t i = 0; i < list_.count(); ++i) EXPECT_TRUE(list_.at(i)->isWarning());
    }
    list_.clear();
  }
}

TEST_F(ConvertTest, RandomIntervalAndTimestampTexts) {
  std::mt19937 random(21122);
  for (int round = 0; round < 20000; ++round) {
    std::string text = randomText(random);
    SQL_INTERVAL_STRUCT interval;
    QeStatus status = BaseConvertStringToInterval(static_cast<int16_t>(random() % 15), text.c_str(), &interval);
    // Stricter than the timestamp check below: an interval that converts must leave the list
    // empty, without even a warning, while a timestamp that converts may have queued something.
    EXPECT_EQ(status == kQeFailure, list_.count() > 0) << text;
    list_.clear();
    TIMESTAMP_STRUCT stamp;
    status = BaseStrToTimestamp(text.c_str(), static_cast<SQLLEN>(text.size()), &stamp, kParamOdbc3);
    if (status == kQeFailure) {
      EXPECT_GT(list_.count(), 0u) << text;
    }
    list_.clear();
  }
}
