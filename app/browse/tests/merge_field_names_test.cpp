// Merge fields typed in a text ("<<City>>") as a real file stores them:
// Python decodes the stored text on its own (between the brackets a 0x01
// marker, then a letter "A" + n for each half byte of the field's value
// key, which for repetition 1 is the field key's segment: the key without
// its length byte) and names the field
// each key belongs to; a name of no field, an unclosed merge field and the
// other words stay as typed. Typed again, the stored text shows the
// fields' names, a renamed field's new name.
#include "merge_field_names.h"

#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"
#include "fields/field_area.h"
#include "values/field_ref.h"
#include "test_support.h"

namespace tabulo::browse {
namespace {

std::string Hex(const std::string& bytes) { return core::testing::LowerHex(bytes); }

// The stored text with each merge field holding a key of `keys` (name=hex
// of the field key pairs) written with that name, as Python decodes it; the text's bytes
// in hex.
std::string PythonDecoded(const std::string& stored, const std::string& keys) {
  const std::string command = "python3 -c '\n"
                              "import re, sys\n"
                              "text = bytes.fromhex(sys.argv[1])\n"
                              "keys = {bytes.fromhex(v)[1:]: n.encode() for n, v in (k.split(\"=\") for k in sys.argv[2:])}\n"
                              "def name(m):\n"
                              "    inner = m.group(1)\n"
                              "    if not inner.startswith(b\"\\x01\") or len(inner) % 2 == 0:\n"
                              "        return m.group(0)\n"
                              "    letters = inner[1:]\n"
                              "    key = bytes((letters[i] - 65) << 4 | (letters[i + 1] - 65) for i in range(0, len(letters), 2))\n"
                              "    return b\"<<\" + keys.get(key, b\"?\") + b\">>\"\n"
                              "print(re.sub(rb\"<<(.*?)>>\", name, text, flags=re.S).hex())\n"
                              "' " + Hex(stored) + " " + keys;
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class MergeFieldNames : public core::testing::EditingTest {};

TEST_F(MergeFieldNames, TypedNamesAreStoredByValueKeyAndTypedAgainByName) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const core::testing::Bytes city = MakeField("City", core::kStandardField, core::kTextType);
  const core::testing::Bytes customer = MakeField("Customer", core::kStandardField, core::kTextType);
  const std::string keys = "City=" + Hex(std::string(city.begin(), city.end())) +
                           " Customer=" + Hex(std::string(customer.begin(), customer.end()));
  struct Case {
    const char* typed;
    const char* decoded;  // as Python names the stored keys
    const char* again;    // typed again
  };
  const Case cases[] = {
      {"<<City>>", "<<City>>", "<<City>>"},
      {"Ship to <<City>>\r<<customer>>, <<City>>", "Ship to <<City>>\r<<Customer>>, <<City>>",
       "Ship to <<City>>\r<<Customer>>, <<City>>"},
      {"<<Nothing>> and <<City", "<<Nothing>> and <<City", "<<Nothing>> and <<City"},
      {"Total ## on //", "Total ## on //", "Total ## on //"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string stored = StoredMergeFields(&doc_, c.typed);
    if (std::string(c.typed).find("<<City>>") != std::string::npos) EXPECT_NE(stored, c.typed) << "stored by key";
    EXPECT_EQ(PythonDecoded(stored, keys), Hex(c.decoded)) << Hex(stored) << " " << keys;
    EXPECT_EQ(TypedMergeFields(&doc_, stored), c.again);
  }
  // A renamed field's stored merge field types as its new name.
  const std::string stored = StoredMergeFields(&doc_, "At <<City>>");
  core::FieldDocument fields = core::FieldDocumentOf(&doc_);
  const uint8_t town[] = {4, 'T', 'o', 'w', 'n'};
  ASSERT_EQ(core::SetFieldName(&fields, city.data(), town), 0);
  EXPECT_EQ(TypedMergeFields(&doc_, stored), "At <<Town>>");
  EXPECT_EQ(StoredMergeFields(&doc_, "At <<Town>>"), stored);
}

}  // namespace
}  // namespace tabulo::browse
