// Source and grammar of one XML reply.
#include "xml_reply.h"

#include "dso_xml_generator.h"
#include "qvp_xml_generators.h"

namespace tabulo::web {

// Answers a request in XML by pairing a data source, chosen by the action, with a grammar, chosen
// mainly by the format. The format is tested first, so false leaves the reply buffer untouched.
// The source is then built and passed to a generator, which owns it until the document has been
// written. Names are gathered through the database actions and copied into their source.
bool WriteXmlReply(WebHost& host, const WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                   DatabaseActions& actions, const RequestAccess& access, const FragmentReader& readFragment,
                   CharBuffer& reply) {
  const bool dataSourceObject = request.FormatNameIs("-dso_xml") || request.FormatNameIs("-dso_xml_dtd");
  const bool dtd = request.FormatNameIs("-qvp_xml_dtd") || request.FormatNameIs("-dso_xml_dtd");
  if (!dataSourceObject && !dtd && !request.FormatNameIs("-qvp_xml")) return false;
  // Replacing the action sends a refused request past the name lists and product facts to the
  // request's own result, and past the layout grammar as well.
  const int32_t action = refused ? kActionNone : request.action;
  std::unique_ptr<XMLDataSource> source;
  TextList names;
  if (action == kActionDatabaseNames) {
    actions.ListWebDatabases(names);
    source = std::make_unique<NameListDataSource>(DbNamesDataSource(names));
  } else if (action == kActionLayoutNames) {
    actions.ListLayoutNames(request.databaseName, names);
    source = std::make_unique<NameListDataSource>(LayoutNamesDataSource(names));
  } else if (action == kActionScriptNames) {
    actions.ListScriptNames(request.databaseName, names);
    source = std::make_unique<NameListDataSource>(ScriptNamesDataSource(names));
  } else if (action == kActionProductInfo) {
    source = std::make_unique<ProductInfoDataSource>();
  } else {
    source = std::make_unique<WebParmsDataSource>(request, result, int16_t(status), access);
  }
  // Read now because the source is moved into the generator below and is null here afterwards.
  const std::string databaseName = source->GetDatabaseName();
  HostDocument* document = actions.FindOpenDatabase(CharBuffer(int(databaseName.size()), databaseName.data(), 0));
  // With no open database of that name the format record is null, and the result grammar receives
  // it as such.
  const TFileFormatRec* fileFormat = document ? host.GetDocFormatRecord(document) : nullptr;
  std::unique_ptr<XMLGenerator> generator;
  // Tested before the action, so -view in a data-source-object format does not get the layout
  // grammar.
  if (dataSourceObject)
    generator = std::make_unique<DSOXMLGenerator>(std::move(source));
  else if (action == kActionView)
    generator = std::make_unique<QVPXMLLayoutGenerator>(std::move(source));
  else
    generator = std::make_unique<QVPXMLResultGenerator>(std::move(source), fileFormat);
  generator->Generate(reply, dtd, readFragment);
  return true;
}

bool XmlReplyPages::WriteXml(WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                             DatabaseActions& actions, const RequestAccess& access, CharBuffer& reply) {
  // The member refers to the owner's pointer, so a host set or cleared after construction is seen
  // at the next call. False here looks the same to the caller as an unknown format.
  if (!host_) return false;
  return WriteXmlReply(*host_, request, result, status, refused, actions, access, readFragment_, reply);
}

}  // namespace tabulo::web
