// Output text arguments of ODBC calls: the text is cut to the caller's buffer
// and terminated, the full length is reported, and a cut queues warning 01004.
#pragma once
#include <string>

#include "base_odbc.h"
#include "qe_status.h"

// `bufferLength` counts bytes with the terminator. A null buffer only reports
// the length. Returns true when the text was cut.
bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLSMALLINT* length);
bool baseOutString(const std::string& text, SQLPOINTER buffer, SQLLEN bufferLength, SQLINTEGER* length);
