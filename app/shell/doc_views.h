// What the views of one open document keep of it: the preview's composed
// pages, layout mode's tools and undo copies, the browse display, the
// printer chosen for it. Each view's state is one object, found by its type,
// made when the view first asks for it and destroyed when the view drops it
// or the document's record is freed.
//
// The record holds this through one pointer (DocViewsHolder), so the record
// keeps a fixed, small footprint whatever the views keep; a copy of a record
// (a snapshot taken to store its window record) shares no views with it.
#pragma once
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace tabulo::shell {

class DocViews {
 public:
  DocViews() = default;
  DocViews(const DocViews&) = delete;
  DocViews& operator=(const DocViews&) = delete;
  // The newest made goes first, as members of an object do.
  ~DocViews() {
    while (!fHeld.empty()) DropAt(fHeld.size() - 1);
  }

  template <class T>
  T* Find() const {
    for (const Held& held : fHeld)
      if (held.type == typeid(T)) return static_cast<T*>(held.object.get());
    return nullptr;
  }
  // The view's state, value-initialised when it was not there; `second`
  // says it was made now.
  template <class T>
  std::pair<T*, bool> GetOrMake() {
    if (T* found = Find<T>()) return {found, false};
    std::unique_ptr<T> made(new T());
    T* object = made.get();
    fHeld.push_back(Held{typeid(T), Owned(made.release(), [](void* p) { delete static_cast<T*>(p); })});
    return {object, true};
  }
  template <class T>
  T& Get() {
    return *GetOrMake<T>().first;
  }
  // Destroys the view's state if it is there. It is out of the list before
  // its destructor runs, so a destructor that asks for it finds none.
  template <class T>
  void Drop() {
    for (size_t i = 0; i < fHeld.size(); ++i)
      if (fHeld[i].type == typeid(T)) return DropAt(i);
  }
  bool Empty() const { return fHeld.empty(); }

 private:
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Held {
    std::type_index type;
    Owned object;
  };
  void DropAt(size_t index) {
    Owned leaving = std::move(fHeld[index].object);
    fHeld.erase(fHeld.begin() + std::ptrdiff_t(index));
  }
  std::vector<Held> fHeld;
};

// The record's hold on its views: made at the first view's asking, freed
// with the record. Copying a record gives the copy none; moving one moves
// them.
class DocViewsHolder {
 public:
  DocViewsHolder() = default;
  DocViewsHolder(const DocViewsHolder&) {}
  DocViewsHolder& operator=(const DocViewsHolder& other) {
    if (this != &other) fViews.reset();
    return *this;
  }
  DocViewsHolder(DocViewsHolder&&) noexcept = default;
  DocViewsHolder& operator=(DocViewsHolder&& other) noexcept {
    // The views go before the new ones arrive: their destructors may still
    // look at the record they belong to.
    fViews.reset();
    fViews = std::move(other.fViews);
    return *this;
  }

  DocViews& Views() {
    if (!fViews) fViews = std::make_unique<DocViews>();
    return *fViews;
  }
  template <class T>
  T* Find() const {
    return fViews ? fViews->Find<T>() : nullptr;
  }
  template <class T>
  T& Get() {
    return Views().Get<T>();
  }
  template <class T>
  std::pair<T*, bool> GetOrMake() {
    return Views().GetOrMake<T>();
  }
  template <class T>
  void Drop() {
    if (fViews) fViews->Drop<T>();
  }
  bool Empty() const { return !fViews || fViews->Empty(); }

 private:
  std::unique_ptr<DocViews> fViews;
};

}  // namespace tabulo::shell
