// The four kinds of request a driver sends, each over the calling thread's
// transport, each answering a status (the exchange's, else the answer's).
// Credentials go with every request when the connection has a password:
// a protected file answers every kind of request only to its password.
#pragma once
#include <string>
#include <vector>

#include "qvp_raw_reply.h"
#include "qvp_request.h"
#include "qvp_transport.h"

// "-dbnames": the names of the application's open databases.
[[nodiscard]] int32_t qvpRequestNameList(QvpTransport* transport, const std::string& password,
                                         std::vector<std::string>* names);
// "-view": the fields of a database (and of a layout when one is named).
[[nodiscard]] int32_t qvpRequestLayout(QvpTransport* transport, const std::string& database, const std::string& layout,
                                       const std::string& password, QvpRawResult* result);
// A record request built from the request record.
[[nodiscard]] int32_t qvpRequestRecords(QvpTransport* transport, const QvpRequestParms& request, QvpRawResult* result);
// "-img": the bytes of a container value by its key.
[[nodiscard]] int32_t qvpRequestImage(QvpTransport* transport, const std::string& database, const std::string& key,
                                      const std::string& password, std::string* bytes);
