// The XML replies of the request dispatcher: the data source chosen by the
// action (the database, layout and script name lists, the product facts, or
// the request's result with its status), the grammar by the format
// ("-qvp_xml" gives the layout grammar for -view and the result grammar
// otherwise, "-dso_xml" the data-source-object grammar for any action), the
// document with its DTD for the "_dtd" forms. A refused request gets its
// format's grammar over an empty result: its status and no rows, never a
// name list.
#pragma once
#include "request_dispatcher.h"
#include "xml_generator.h"

namespace tabulo::web {

// Appends the document; false when the format has no grammar here.
bool WriteXmlReply(WebHost& host, const WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                   DatabaseActions& actions, const RequestAccess& access, const FragmentReader& readFragment,
                   CharBuffer& reply);

// The dispatcher's pages with XML replies; the rest as the unexpected-error pages.
class XmlReplyPages : public UnexpectedErrorPages {
 public:
  XmlReplyPages(WebHost*& host, FragmentReader readFragment) : host_(host), readFragment_(std::move(readFragment)) {}
  bool WriteXml(WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                DatabaseActions& actions, const RequestAccess& access, CharBuffer& reply) override;

 private:
  WebHost*& host_;
  FragmentReader readFragment_;
};

}  // namespace tabulo::web
