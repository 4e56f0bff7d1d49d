// What the layout page tests share: object records built byte by byte, a
// layout host of doubles (font names, text objects with their runs, picture
// frames, layout names), a web host whose field keys may be qualified by a
// relationship, and a page of the people database of the tag tests loaded
// as the dispatcher loads a found set.
#pragma once
#include <cstring>
#include <map>
#include <string>

#include "layout_host.h"
#include "layout_object.h"
#include "page_test_support.h"

namespace tabulo::web::layout::testing {

using web::testing::FakePageServices;
using web::testing::FillPeople;
using web::testing::FakeWebHost;

// A layout object record: bounds, type and the other bytes by offset.
struct Record {
  LayoutFieldRecord bytes{};
  Record(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t type = kObjectRectangle) {
    Word(kObjectIndexAt, 1);
    Word(kBoundsAt, left);
    Word(kBoundsAt + 2, top);
    Word(kBoundsAt + 4, right);
    Word(kBoundsAt + 6, bottom);
    bytes[kObjectTypeAt] = type;
    Word(kPortalIndexAt, -1);
  }
  Record& Word(int at, int16_t value) {
    std::memcpy(bytes.data() + at, &value, 2);
    return *this;
  }
  Record& Colour(int at, uint8_t red, uint8_t green, uint8_t blue) {
    bytes[size_t(at)] = red;
    bytes[size_t(at) + 1] = green;
    bytes[size_t(at) + 2] = blue;
    return *this;
  }
  // Line pattern and width, line colour, fill pattern, effect, fill colour.
  Record& Attributes(int at, uint8_t linePattern, uint8_t lineWidth, uint32_t lineColour, uint8_t fillPattern,
                     uint8_t effect, uint32_t fillColour) {
    bytes[size_t(at)] = linePattern;
    bytes[size_t(at) + 1] = lineWidth;
    std::memcpy(bytes.data() + at + 2, &lineColour, 4);
    bytes[size_t(at) + 6] = fillPattern;
    bytes[size_t(at) + 7] = effect;
    std::memcpy(bytes.data() + at + 8, &fillColour, 4);
    return *this;
  }
  Record& CharStyle(uint16_t font, int16_t size, uint16_t style, uint16_t alignment, uint32_t colour) {
    Word(kCharStyleAt, int16_t(font));
    Word(kCharStyleAt + 2, size);
    Word(kCharStyleAt + 4, int16_t(style));
    Word(kCharStyleAt + 8, int16_t(alignment));
    std::memcpy(bytes.data() + kCharStyleAt + 10, &colour, 4);
    return *this;
  }
  Record& Pascal(int at, const std::string& text) {
    bytes[size_t(at)] = uint8_t(text.size());
    std::memcpy(bytes.data() + at + 1, text.data(), text.size());
    return *this;
  }
  // A field object of field n of the people database (its key [1][n]).
  Record& Field(uint8_t n, const std::string& relationship = "") {
    bytes[kObjectTypeAt] = kObjectField;
    bytes[kShapeAttributesAt] = 2;
    bytes[kShapeAttributesAt + 1] = 1;
    bytes[kShapeAttributesAt + 2] = n;
    if (!relationship.empty()) {
      // A relationship key of one byte: the field's own number again.
      bytes[kRelationshipKeyAt] = 1;
      bytes[kRelationshipKeyAt + 1] = n;
    }
    return *this;
  }
};

constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

struct FakeLayoutHost : LayoutHost {
  std::map<uint16_t, std::string> fonts = {{3, "Geneva"}, {4, "Times New Roman"}, {7, "O'Hara \"Bold\""}};
  std::string objectText;
  StyleRunTable objectRuns;
  std::map<std::string, StyleRunTable> fieldRuns;  // by field name
  std::map<int, std::array<int16_t, 4>> pictureFrames;  // by the key's last byte
  std::vector<std::string> layouts = {"Detail", "List", "');document.title=1;('"};
  // A button's parameter holds at most 15 characters: these name a layout
  // by a short name of the test's, which the host answers with the layout's.
  std::map<std::string, std::string> shortNames = {{"hostile", "');document.title=1;('"}};

  std::string GetFontName(FontContext, uint16_t font) override {
    const auto found = fonts.find(font);
    return found == fonts.end() ? std::string() : found->second;
  }
  void ReadObjectText(HostCursor*, const LayoutFieldRecord&, std::string& text, StyleRunTable& runs) override {
    text = objectText;
    runs = objectRuns;
  }
  bool GetStyledFieldText(WebResultSet&, int, const CharBuffer& field, int, StyleRunTable& runs) override {
    const auto found = fieldRuns.find(field.CStr());
    if (found == fieldRuns.end()) return false;
    runs = found->second;
    return true;
  }
  bool GetPictureFrame(HostDocument*, const unsigned char* key, int16_t frame[4]) override {
    const auto found = pictureFrames.find(key[key[0]]);
    if (found == pictureFrames.end()) return false;
    std::memcpy(frame, found->second.data(), 8);
    return true;
  }
  void GetLayoutName(HostDocument*, const unsigned char* name, unsigned char out[256]) override {
    std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    if (shortNames.count(wanted)) wanted = shortNames[wanted];
    out[0] = 0;
    for (const std::string& layout : layouts) {
      if (layout.size() != wanted.size() ||
          !std::equal(layout.begin(), layout.end(), wanted.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
        continue;
      out[0] = uint8_t(layout.size());
      std::memcpy(out + 1, layout.data(), layout.size());
    }
  }

  // The request's layout: its status, parts, objects (by number), the
  // members of portals, access and the related sets' option word.
  int16_t requestStatus = 0;
  HostDocument* requestFile = nullptr;
  int access = 1;
  std::vector<PartEntry> parts;
  std::vector<LayoutFieldRecord> objects;
  std::map<int16_t, std::vector<int16_t>> members;  // by the portal's number
  uint16_t relationFlags = 0;
  int openCursors = 0;
  int16_t GetRequestLayout(const WebRequestParms&, HostDocument** file, uint8_t key[kHostKeyBytes]) override {
    *file = requestStatus == 0 ? requestFile : nullptr;
    key[0] = 2;
    key[1] = 1;
    key[2] = 1;
    return requestStatus;
  }
  int GetLayoutAccess(HostDocument*, const uint8_t*) override { return access; }
  bool GetLayoutParts(HostDocument* file, const uint8_t*, PartEntry* out, int limit) override {
    if (!file) return false;
    for (size_t i = 0; i < parts.size() && int(i) < limit; ++i) out[i] = parts[i];
    return true;
  }
  struct ObjectCursor {
    size_t next = 0;
  };
  bool OpenLayoutObjects(HostDocument*, const uint8_t*, HostCursor** cursor) override {
    ++openCursors;
    *cursor = reinterpret_cast<HostCursor*>(new ObjectCursor());
    return true;
  }
  bool NextLayoutObject(HostCursor* cursor, LayoutFieldRecord& record, int16_t* count) override {
    ObjectCursor* c = reinterpret_cast<ObjectCursor*>(cursor);
    if (c->next >= objects.size()) return false;
    record = objects[c->next++];
    *count = 1;
    return true;
  }
  void CloseLayoutObjects(HostCursor** cursor) override {
    delete reinterpret_cast<ObjectCursor*>(*cursor);
    *cursor = nullptr;
    --openCursors;
  }
  bool GetLayoutObject(HostCursor*, int16_t n, LayoutFieldRecord& record) override {
    if (n < 0 || size_t(n) >= objects.size()) return false;
    record = objects[size_t(n)];
    return true;
  }
  bool GetMemberObjects(HostCursor*, const LayoutFieldRecord& portal, std::vector<int16_t>& out) override {
    int16_t number = 0;
    std::memcpy(&number, portal.data(), 2);
    const auto found = members.find(number);
    if (found == members.end()) return false;
    out = found->second;
    return true;
  }
  uint16_t GetRelationFlags(HostRecordSet*) override { return relationFlags; }
};

// Field keys of layout objects, the qualified ones too, end in the field's number.
struct LayoutWebHost : FakeWebHost {
  bool GetFieldDisplayName(HostDocument*, const uint8_t* key, unsigned char name[256]) override {
    if (key[0] == 0 || key[key[0]] >= document.fields.size()) return false;
    const std::string& text = document.fields[key[key[0]]].name;
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
    return true;
  }
  bool FieldRefFromKey(HostDocument* document, const uint8_t* key, FieldRef* reference) override {
    if (key[0] == 0) return false;
    const uint8_t plain[3] = {2, 1, key[key[0]]};
    return FakeWebHost::FieldRefFromKey(document, plain, reference);
  }
};

// The people database (Name, Amount, Phone with three repetitions,
// Lines::Item, Note, Secret) with the page of its records loaded.
struct LayoutPage {
  LayoutWebHost host;
  FakeLayoutHost layoutHost;
  WebRequestParms request;
  WebResultSet result{host};
  FakePageServices services;
  RenderContext context{request, result, services};
  CharBuffer format{"", 0};
  CharBuffer output{1024, 1024};

  explicit LayoutPage(int records = 3, const std::string& note = "") {
    FillPeople(host, records, note);
    request.databaseName = "people.tq5";
    layoutHost.requestFile = host.Doc();
  }
  void Load() {
    static const uint8_t kLayoutKey[] = {2, 1, 1};
    result.Clear();
    if (result.LoadLayout(host.Doc(), kLayoutKey, true) == 0) (void)result.LoadRecords(request, host.Doc());
  }
  LayoutObjectSite Site(const Record& record, int32_t top = 0, int32_t left = 0, bool renderContent = true) {
    LayoutObjectSite site{record.bytes, host, layoutHost};
    site.file = host.Doc();
    site.renderContent = renderContent;
    site.topOffset = top;
    site.leftOffset = left;
    return site;
  }
  BuildArgs Args(const ButtonScriptStack* buttons = nullptr, int record = 0, int portalRow = 0) {
    return BuildArgs{format, output, context, record, buttons, portalRow};
  }
  std::string Output() const { return std::string(output.CStr(), size_t(output.Length())); }
};

inline std::string Written(const StyleSheetElement& element) {
  CharBuffer out(256, 256);
  element.WriteElement(out);
  return std::string(out.CStr(), size_t(out.Length()));
}

}  // namespace tabulo::web::layout::testing
