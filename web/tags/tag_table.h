// The tag table: the plug-in-wide map from the name of every tag that may
// stand on its own in a format text to the factory of its formatter. Tags
// that mean something only inside another tag's body (else branches, item
// tags, closing tags, "qvp-record") are not in it; their containers know
// them. A name whose formatter is not built here is not entered either, so
// such a tag stays literal text. Built on first use, deleted at plug-in stop.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formatter.h"

namespace tabulo::web {

struct Creator {
  virtual ~Creator() = default;
  virtual std::unique_ptr<HTMLformatter> Create() const = 0;
};

class TagTable {
 public:
  // The one table, built when there is none.
  static TagTable& Instance();
  // Deletes the table; a later use builds a new one.
  static void Destroy();

  // A new formatter for the name (matched exactly), or none.
  std::unique_ptr<HTMLformatter> Create(const CharBuffer& name) const;
  size_t NameCount() const { return names_.size(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : names_) names.push_back(entry.first);
    return names;
  }

  // The factory of a tag whose formatter another library builds over the
  // host (the layout page composer, "qvp-layoutobjects"), entered in every
  // table built after it is installed; none leaves that tag literal text.
  static void InstallHostedCreator(std::shared_ptr<Creator> creator, const std::string& name);

 private:
  TagTable();
  void Enter(std::shared_ptr<Creator> creator, std::initializer_list<const char*> names);

  std::vector<std::shared_ptr<Creator>> creators_;
  std::map<std::string, size_t> names_;
};

}  // namespace tabulo::web
