// Fuzzes what a client controls: the request text through Decode, NextItem
// and the parser into a request record, the same bytes as a cookie header,
// as UTF-8 form data, as a record ID and through the text buffer's encoders
// and header normalisation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "char_translation.h"
#include "fake_web_host.h"
#include "record_ids.h"
#include "request_parser.h"

using namespace tabulo::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const int count = int(size);
  tabulo::web::testing::FakeWebHost host;
  host.openDocumentNames = {"sales.tq5"};
  {
    WebRequestParms request;
    WebResultSet result(host);
    URLArgs args(count, bytes, 0);
    args.Decode();
    args.AnsiToMac();
    ParseRequest(args, request, result, &host);
    CharBuffer values(0, 64);
    if (!request.findItems.empty()) request.GetFindValues(request.findItems[0].Name(), values);
    TextList collected;
    request.CollectFieldValues(true, CharBuffer("a", 0), collected);
    unsigned char key[kRecordKeyLimit];
    RecIdToRecordKey(request.recordId, key, kRecordKeyLimit);
    request.ParseCookies(CharBuffer(count, bytes, 0));
  }
  char* mac = DecodeUTF8ToMac(data, count);
  std::free(mac);
  for (int step : {0, 7}) {
    CharBuffer text(count, bytes, step);
    CharBuffer copy(text);
    text.URLEncode();
    copy.HTMLEncode(step != 0);
    CharBuffer header(count, bytes, step);
    header.NormalizeHeader();
    header.ReplaceNoCase("http", "HTTP/1.0 200");
    header.TakeNumberSuffix();
    header.ToDouble();
    header.CollapseSpaces();
    header.Trim();
    int pos = 0;
    CharBuffer token(8, step);
    while (pos < header.Length()) {
      const int before = pos;
      header.NextToken(pos, token, step ? ',' : 0);
      if (pos == before) ++pos;
    }
  }
  return 0;
}
