// The tagged file reader: the states of its parser component (none, ready,
// file loaded) and the positional and by-tag walks over the root's children.
#include "tagged_file_reader.h"

namespace tabulo::assistant {

// Reads the children of a tagged file's root through a replaceable parser component. The free
// functions turn a null element or a failed read into an empty, false, -1 or null result, and the
// reader's walks rest on them. A walk first calls EnsureLoaded, which loads the remembered file
// again if the tree has been dropped, so a Load must have got a file in before any walk can
// answer. Derived readers name their root tag by overriding GetRootTagName.
std::unique_ptr<TaggedDocument> NoTaggedParser() { return nullptr; }

namespace {
std::string Cut(std::string text) {
  if (text.size() > kMaxTaggedText) text.resize(kMaxTaggedText);
  return text;
}
}  // namespace

std::string TagNameOf(TaggedElement* element) {
  std::string tag;
  if (element == nullptr || element->GetTagName(&tag) < 0) return std::string();
  return Cut(std::move(tag));
}

// Reads into a local first, so the caller's value is left as it was when the answer is false.
bool AttributeOf(TaggedElement* element, const std::string& name, std::string* value) {
  std::string read;
  if (element == nullptr || element->GetAttribute(name, &read) != kTaggedOk) return false;
  *value = Cut(std::move(read));
  return true;
}

bool TextOf(TaggedElement* element, std::string* text) {
  std::string read;
  if (element == nullptr || element->GetText(&read) != kTaggedOk) return false;
  *text = Cut(std::move(read));
  return true;
}

// The count starts at -1, so a component that reports success without setting it still counts as
// failed.
int32_t ChildCountOf(TaggedElement* element) {
  int32_t count = -1;
  if (element == nullptr || element->GetChildCount(&count) < 0 || count < 0) return -1;
  return count;
}

std::shared_ptr<TaggedElement> ChildOf(TaggedElement* element, int32_t position) {
  std::shared_ptr<TaggedElement> child;
  if (element == nullptr || element->GetChild(position, &child) < 0) return nullptr;
  return child;
}

TaggedFileReader::TaggedFileReader(TaggedParserFactory factory) : factory_(factory) { CreateParser(); }

TaggedFileReader::~TaggedFileReader() = default;

// Does nothing while a component exists, so it can be called before any load; a null factory
// counts as having no parser.
void TaggedFileReader::CreateParser() {
  if (document_) return;
  document_ = factory_ != nullptr ? factory_() : nullptr;
  state_ = document_ ? kParserReady : kNoParser;
}

int32_t TaggedFileReader::Load(const std::string& path) {
  // After ReleaseParser the state is kParserReady although the component is gone, so the state
  // alone is not enough to test.
  if (!document_ || state_ == kNoParser) return -1;
  IsComplete(false);
  if (document_->LoadFile(path) < 0) return -1;
  // Remembered only once the component has taken the file, so a path that failed to load is never
  // the one EnsureLoaded retries.
  rememberedFile_ = path;
  return CheckLoaded();
}

int32_t TaggedFileReader::CheckLoaded() {
  int32_t ready = -1;
  // The state must be kLoaded before CheckRootTag runs below: that calls EnsureLoaded, which would
  // otherwise start Load again from inside Load.
  if (document_->GetReadyState(&ready) >= 0 && ready == kReadyStateComplete) state_ = kLoaded;
  if (state_ != kLoaded) return -1;
  root_.reset();
  // An answer of 2 leaves the state at kLoaded, with the root null or of another kind.
  if (document_->GetRoot(&root_) < 0 || !root_ || CheckRootTag() != 1) return 2;
  return 1;
}

bool TaggedFileReader::EnsureLoaded() {
  if (IsComplete(true)) return true;
  if (!rememberedFile_) return false;
  CreateParser();
  // A copy, because Load assigns to rememberedFile_ while it still uses its path argument.
  const std::string path = *rememberedFile_;
  return state_ == kParserReady && Load(path) == 1;
}

// The false returned after forgetting is no failure. The remembered path is kept, which is what
// makes a later reload possible.
bool TaggedFileReader::IsComplete(bool query) {
  if (query) return state_ == kLoaded;
  state_ = kParserReady;
  selected_.reset();
  root_.reset();
  childCount_ = -1;
  return false;
}

bool TaggedFileReader::ReleaseParser() {
  IsComplete(false);
  document_.reset();
  return state_ == kParserReady;
}

int32_t TaggedFileReader::CheckRootTag() {
  if (!EnsureLoaded()) return -1;
  std::string expected;
  GetRootTagName(&expected);
  return TagNameOf(root_.get()) == expected ? 1 : 0;
}

// An XML name cannot contain spaces, so no root matches this text and Load does not answer 1 until
// a derived reader overrides it.
void TaggedFileReader::GetRootTagName(std::string* tag) const { *tag = "BASE CLASS DOES NOT KNOW THE TAG"; }

int32_t TaggedFileReader::GetRootChildCount() {
  if (!EnsureLoaded()) return -1;
  return ChildCountOf(root_.get());
}

int32_t TaggedFileReader::CountElements(const std::string& tag) {
  if (!EnsureLoaded()) return -1;
  const int32_t count = ChildCountOf(root_.get());
  if (count < 0) return -1;
  // Caches the number of all root children, not of those with the tag.
  childCount_ = count;
  int32_t found = 0;
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child = ChildOf(root_.get(), position);
    if (child && TagNameOf(child.get()) == tag) ++found;
  }
  return found;
}

int32_t TaggedFileReader::SelectElement(int32_t position) {
  if (!EnsureLoaded()) return -1;
  // A position that gives no child also clears the earlier selection.
  selected_ = ChildOf(root_.get(), position);
  return selected_ ? 1 : -1;
}

int32_t TaggedFileReader::CountMatchingElements(const ElementFilter& matches) {
  if (!EnsureLoaded()) return -1;
  const int32_t count = ChildCountOf(root_.get());
  if (count < 0) return -1;
  int32_t found = 0;
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child = ChildOf(root_.get(), position);
    if (child && matches(child.get())) ++found;
  }
  return found;
}

// Match positions count only the children that pass: if children 0 and 2 of three pass, match 1
// selects child 2. When there is no such match, the earlier selection stays.
int32_t TaggedFileReader::SelectMatchingElement(int32_t matchPosition, const ElementFilter& matches) {
  if (!EnsureLoaded() || matchPosition < 0) return -1;
  const int32_t count = ChildCountOf(root_.get());
  int32_t seen = 0;
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child = ChildOf(root_.get(), position);
    if (!child || !matches(child.get())) continue;
    if (seen++ == matchPosition) return SelectElement(position);
  }
  return -1;
}

std::shared_ptr<TaggedElement> TaggedFileReader::FindChildElement(TaggedElement* element, const std::string& tag) {
  const int32_t count = ChildCountOf(element);
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child = ChildOf(element, position);
    if (child && TagNameOf(child.get()) == tag) return child;
  }
  return nullptr;
}

// A root child without the tag adds nothing, so the texts need not line up with child positions;
// one whose tagged child has no text adds an empty string.
int32_t TaggedFileReader::CollectChildTexts(const std::string& tag, std::vector<std::string>* texts) {
  if (!EnsureLoaded()) return -1;
  const int32_t count = ChildCountOf(root_.get());
  if (count < 0) return -1;
  for (int32_t position = 0; position < count; ++position) {
    std::shared_ptr<TaggedElement> child = ChildOf(root_.get(), position);
    std::shared_ptr<TaggedElement> wanted = child ? FindChildElement(child.get(), tag) : nullptr;
    if (wanted) texts->push_back(GetElementText(wanted.get()));
  }
  return 1;
}

std::string TaggedFileReader::GetElementText(TaggedElement* element) {
  std::string text;
  return TextOf(element, &text) ? text : std::string();
}

}  // namespace tabulo::assistant
